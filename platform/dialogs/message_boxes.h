#pragma once

namespace velka {

// The program's message boxes, built from texts and language-string numbers
// with fixed fallbacks. Each answers the button pressed (1 OK, 2 Cancel,
// 6 Yes, 7 No), or 0 when the box could not be shown. The context and the
// window are not used: the boxes have no owner. Main thread only.

// Caption: the caption text, else the language string of the caption id,
// "Velka" when that is empty (empty without a language table). Message: the
// message text followed by the language string of the message id (after an
// empty line when both are there); "Warning" when both are empty.
[[nodiscard]] int ShowMessageBox(void* context, void* window, int message_id, int caption_id, unsigned style,
                   const char16_t* caption_text, const char16_t* message_text);

int ShowInfoMessageBox(void* context, void* window, int message_id, const char16_t* caption_text,
                       const char16_t* message_text);
int AskYesNoText(void* context, void* window, const char16_t* caption_text, const char16_t* message_text);
// With the cancel flag clear the box offers only Yes and No.
int AskYesNoCancel(void* context, void* window, int message_id, const char16_t* caption_text,
                   const char16_t* message_text, int with_cancel);
int AskOkCancel(void* context, void* window, int message_id, const char16_t* caption_text);
int AskOkCancelText(void* context, void* window, const char16_t* caption_text, const char16_t* message_text);

}  // namespace velka
