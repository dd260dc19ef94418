/*
 * Queues message boxes on a dispatcher and shows them one by one from its message loop.
 * QueueDialog stores a numbered record and posts MSG_SHOW_MESSAGE_DIALOGS with that number;
 * ShowQueuedDialogs looks the number up, and ShowDialog shows the box and posts the answer back
 * under the same number. A shown record stays in the list until a later walk at depth 1 deletes
 * it.
 */
#include "core/messages/queued_message_dialog.h"

#include <new>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"

namespace velka {

bool QueuedMessageDialog::Show(void* window, int& answer) {
    answer = 0;
    switch (kind) {
        case kInformation:
        case kMessage:
        case kOkCancel:
        case kYesNoCancel:
        case kOkCancelText:
            // Set before the box opens: if the box runs a nested message loop, a walk in there
            // must not show the same record again.
            shown = true;
            if (GlobalShowDialogBox) answer = GlobalShowDialogBox(*this, window);
            return true;
        case kObjectEntry:
            shown = true;
            return true;
        default:
            return false;
    }
}

std::uint32_t MessageDispatcher::QueueDialog(int kind, const char16_t* text_a, const char16_t* text_b,
                                             std::int32_t value_e, unsigned reply_message, void* object,
                                             bool& posted) {
    posted = false;
    // Taken before the allocation, so a dialog that fails for lack of memory still uses up a
    // number.
    std::uint32_t number = ++dialog_counter_;
    auto* dialog = new (std::nothrow) QueuedMessageDialog();
    if (!dialog || dialog->text_a.SetText(text_a) < 0 || dialog->text_b.SetText(text_b) < 0) {
        delete dialog;
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return number;
    }
    dialog->kind = kind;
    dialog->object = object;
    dialog->reply_message = reply_message;
    dialog->sequence_number = number;
    dialog->value_e = value_e;
    // In the list before the message is posted, so that delivery can find the record by its
    // number.
    dialog->AppendTo(&dialogs_);
    posted = PostMessage(MSG_SHOW_MESSAGE_DIALOGS, number, 0) != 0;
    return number;
}

std::uint32_t MessageDispatcher::QueueMessageDialog(int kind, const char16_t* text_a, const char16_t* text_b,
                                                    std::int32_t value_e, unsigned reply_message) {
    bool posted;
    return QueueDialog(kind, text_a, text_b, value_e, reply_message, nullptr, posted);
}

int MessageDispatcher::QueueMessageDialogForObject(void* object, const char16_t* text_a,
                                                   const char16_t* text_b, unsigned reply_message) {
    bool posted;
    (void)QueueDialog(QueuedMessageDialog::kObjectEntry, text_a, text_b, 0, reply_message, object, posted);
    return posted ? 1 : 0;
}

void MessageDispatcher::ShowDialog(QueuedMessageDialog* dialog) {
    int answer;
    // An unknown kind gets no reply, as no box was answered.
    if (!dialog->Show(owner_, answer) || !dialog->reply_message) return;
    MessageDispatcher* reply_to = owner_ ? owner_->GetMessageDispatcher() : GlobalDispatcher;
    if (reply_to) (void)reply_to->PostMessage(dialog->reply_message, dialog->sequence_number, answer);
}

int MessageDispatcher::ShowQueuedDialogs(std::uint32_t sequence_number) {
    // The depth is shared with subscriber delivery: a dialog whose message
    // arrives in a nested loop waits for the next top-level delivery.
    ++depth_;
    for (ListLink* link = dialogs_.First(); link;) {
        auto* dialog = static_cast<QueuedMessageDialog*>(link);
        // Read ahead because the record may be deleted below. Nested walks run at depth 2 or more
        // and delete nothing, so the saved link stays valid while a box is open.
        link = link->Next();
        if (dialog->shown) {
            if (depth_ == 1) {
                dialog->Unlink();
                delete dialog;
            }
        } else if (dialog->sequence_number == sequence_number) {
            if (depth_ == 1)
                ShowDialog(dialog);
            else
                dialog->deferred = true;
        } else if (depth_ == 1 && dialog->deferred) {
            // With box 5 open, a nested message for a queued dialog 6 only marks it deferred; once
            // 5 closes, the outer walk reaches 6 and shows it here.
            ShowDialog(dialog);
        }
    }
    --depth_;
    return 0;
}

}  // namespace velka
