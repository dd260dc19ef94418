/*
 * Builds the caption and message of a message box from given texts and language strings, then
 * shows it without an owner window. The short functions only choose a style and ids and go through
 * ShowMessageBox, which wraps ShowBox so that a thrown status or a failed allocation is reported
 * and answered with 0.
 */
#include "platform/dialogs/message_boxes.h"

#include <new>
#include <string>

#include "core/language/language_table.h"
#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "platform/host/message_box.h"

namespace velka {

namespace {

constexpr unsigned kStyleInformation = 0x50;
constexpr unsigned kStyleYesNo = host::kMbYesNo | host::kMbIconQuestion;
constexpr unsigned kStyleYesNoCancel = host::kMbYesNoCancel | host::kMbIconQuestion;
constexpr unsigned kStyleOkCancel = host::kMbOkCancel | host::kMbIconQuestion;

std::u16string LanguageString(int id) {
    UniString text;
    if (!GlobalLanguageTable || !GlobalLanguageTable->GetString(id, text)) return {};
    return text.Text();
}

int ShowBox(int message_id, int caption_id, unsigned style, const char16_t* caption_text,
            const char16_t* message_text) {
    std::u16string caption;
    // An empty caption text counts as none. Without a table the caption stays empty, so the fixed
    // name is used only when a loaded table yields no string.
    if (caption_text && *caption_text) {
        caption = caption_text;
    } else if (GlobalLanguageTable) {
        caption = LanguageString(caption_id);
        if (caption.empty()) caption = u"Velka";
    }
    std::u16string message = message_text ? message_text : u"";
    // "Disk full" with the string "Retry?" becomes "Disk full", an empty line and "Retry?"; a
    // missing string adds no line breaks.
    if (std::u16string extra = LanguageString(message_id); !extra.empty()) {
        if (!message.empty()) message += u"\r\n\r\n";
        message += extra;
    }
    if (message.empty()) message = u"Warning";
    return host::MessageBox(nullptr, message.c_str(), caption.c_str(), style);
}

}  // namespace

int ShowMessageBox(void* context, void* window, int message_id, int caption_id, unsigned style,
                   const char16_t* caption_text, const char16_t* message_text) {
    (void)context, (void)window;
    // Int status codes and failed allocations end here; other exceptions go on to the caller. 0
    // differs from the button values, so callers can tell a failure from a choice.
    try {
        return ShowBox(message_id, caption_id, style, caption_text, message_text);
    } catch (int status) {
        MemoryManager::ReportStatus(status);
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
    return 0;
}

int ShowInfoMessageBox(void* context, void* window, int message_id, const char16_t* caption_text,
                       const char16_t* message_text) {
    return ShowMessageBox(context, window, message_id, 0, kStyleInformation, caption_text, message_text);
}

int AskYesNoText(void* context, void* window, const char16_t* caption_text, const char16_t* message_text) {
    return ShowMessageBox(context, window, 0, 0, kStyleYesNo, caption_text, message_text);
}

int AskYesNoCancel(void* context, void* window, int message_id, const char16_t* caption_text,
                   const char16_t* message_text, int with_cancel) {
    // Any non-zero flag adds the Cancel button.
    return ShowMessageBox(context, window, message_id, 0, with_cancel ? kStyleYesNoCancel : kStyleYesNo,
                          caption_text, message_text);
}

int AskOkCancel(void* context, void* window, int message_id, const char16_t* caption_text) {
    // With no message text, the language string is the whole message, or "Warning" if it is
    // missing.
    return ShowMessageBox(context, window, message_id, 0, kStyleOkCancel, caption_text, nullptr);
}

int AskOkCancelText(void* context, void* window, const char16_t* caption_text, const char16_t* message_text) {
    return ShowMessageBox(context, window, 0, 0, kStyleOkCancel, caption_text, message_text);
}

}  // namespace velka
