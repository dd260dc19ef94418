#pragma once

#include <string>

#include "platform/host/host_types.h"

namespace velka {

// The security password prompt: the prompt text above a field that hides
// what is typed, over the whole screen, modal over the window (null: over
// the window in front). True with the entered text when the user accepts;
// false, with the text empty, when the user cancels or no prompt can be
// shown. The dialog's own copies of the text are wiped before it returns.
[[nodiscard]] bool ShowPasswordPrompt(host::WindowHandle window, const char16_t* prompt, std::u16string& password);

// Overwrites the text and empties it, so that no copy of a secret lingers.
void WipeText(std::u16string& text);

}  // namespace velka
