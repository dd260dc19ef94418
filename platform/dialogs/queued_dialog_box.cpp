/*
 * Picks the message box that fits a queued dialog's kind, hands it the dialog's texts and value,
 * and passes the box's answer back.
 */
#include "platform/dialogs/queued_dialog_box.h"

#include "core/messages/queued_message_dialog.h"
#include "platform/dialogs/message_boxes.h"

namespace velka {

namespace {

// Message box with an exclamation icon, modal to the task.
constexpr unsigned kMessageBoxStyle = 0x2030;

}  // namespace

int ShowQueuedDialogBox(const QueuedMessageDialog& dialog, void* window) {
    const char16_t* text_a = dialog.text_a.Text();
    const char16_t* text_b = dialog.text_b.Text();
    switch (dialog.kind) {
        // The box's own result is dropped, so this kind answers 0, just like a kind that shows
        // nothing.
        case QueuedMessageDialog::kInformation:
            (void)ShowInfoMessageBox(nullptr, window, dialog.value_e, text_a, text_b);
            return 0;
        case QueuedMessageDialog::kMessage:
            return ShowMessageBox(nullptr, window, 0, 0, kMessageBoxStyle, text_a, text_b);
        // Only text A reaches this box; text B plays no part for this kind.
        case QueuedMessageDialog::kOkCancel:
            return AskOkCancel(nullptr, window, dialog.value_e, text_a);
        case QueuedMessageDialog::kYesNoCancel:
            return AskYesNoCancel(nullptr, window, dialog.value_e, text_a, text_b, 1);
        case QueuedMessageDialog::kOkCancelText:
            return AskOkCancelText(nullptr, window, text_a, text_b);
        default:
            return 0;
    }
}

}  // namespace velka
