#pragma once

#include "platform/dialogs/dialog.h"

namespace velka {

class ScriptDialogReply;

// A page script's prompt: its message above a field holding the default
// text. The reply hears the answer exactly once, also when the dialog
// could not be shown (then as cancelled).
class ScriptPromptDialog : public Dialog {
public:
    ScriptPromptDialog(ScriptDialogReply* reply, const char16_t* message, const char16_t* default_text);
    // Answers the reply as cancelled when nothing answered it.
    ~ScriptPromptDialog() override;

    void OnInit(host::WParam first, host::LResult& result) override;
    void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) override;

private:
    void Answer(int accepted, const char16_t* text);

    ScriptDialogReply* reply_;
    const char16_t* message_;
    const char16_t* default_text_;
};

}  // namespace velka
