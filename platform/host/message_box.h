#pragma once

#include <functional>
#include <string>

#include "platform/host/dialog_end_values.h"
#include "platform/host/host_types.h"

namespace host {

// Style word of a message box: the button set in the low four bits, the icon
// in bits 4 to 7, the default button in bits 8 to 11.
inline constexpr unsigned kMbOk = 0x0;
inline constexpr unsigned kMbOkCancel = 0x1;
inline constexpr unsigned kMbAbortRetryIgnore = 0x2;
inline constexpr unsigned kMbYesNoCancel = 0x3;
inline constexpr unsigned kMbYesNo = 0x4;
inline constexpr unsigned kMbRetryCancel = 0x5;
inline constexpr unsigned kMbIconStop = 0x10;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kMbIconExclamation = 0x30;
inline constexpr unsigned kMbIconInformation = 0x40;
inline constexpr unsigned kMbDefaultButtonMask = 0xF00;

// A box answers with the button of platform/host/dialog_end_values.h that
// closed it.

struct MessageBoxRequest {
    WindowHandle owner = nullptr;
    std::u16string text;
    std::u16string caption;
    unsigned style = 0;
};

// The buttons of a style's button set, left to right; an unknown set has OK only.
int MessageBoxButtonCount(unsigned style);
int MessageBoxButton(unsigned style, int index);
// The box's default button: the one bits 8 to 11 name, the first when they
// name none of its buttons.
int DefaultMessageBoxAnswer(unsigned style);

// Who answers the boxes instead of the backend, e.g. a test giving scripted
// answers; an empty function gives the boxes back to the backend.
using MessageBoxAnswerer = std::function<int(const MessageBoxRequest& request)>;
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// The box drawn by the dialog manager; without a display and without a
// dialog answerer the backend answers it.
int ShowMessageBoxWindow(const MessageBoxRequest& request);

// Shows a modal box and answers the button pressed; 0 without a window
// system. Main thread only.
int MessageBox(WindowHandle owner, const char16_t* text, const char16_t* caption, unsigned style);

}  // namespace host
