/*
 * Shows a script's prompt with its message and a text field, and reports the outcome to a
 * ScriptDialogReply. OK, cancel and the destructor all go through Answer, which lets only the
 * first of them reach the reply object.
 */
#include "platform/application/dialogs/script_prompt_dialog.h"

#include <string>

#include "platform/host/dialog_box.h"
#include "platform/host/window_messages.h"
#include "platform/windows/menu_bar_resources.h"
#include "platform/windows/window_listeners.h"

namespace velka {

namespace {

constexpr int kScriptPromptTemplateId = 136;
constexpr int kMessage = 1025;
constexpr int kScriptPromptField = 1024;
constexpr std::size_t kAnswerLimit = 126;

const host::DialogItem kScriptPromptItems[] = {
    {host::kStaticClass, u"", kMessage, 0, 16, 126, 52, 0},
    {host::kEditClass, u"", kScriptPromptField, 2, 70, 124, 14, host::kWsTabStop},
};
const host::DialogTemplate kScriptPromptTemplate{u"JavaScript prompt", 140, 111, kScriptPromptItems, 2};

}  // namespace

ScriptPromptDialog::ScriptPromptDialog(ScriptDialogReply* reply, const char16_t* message, const char16_t* default_text)
    : Dialog(kScriptPromptTemplateId), reply_(reply), message_(message), default_text_(default_text) {
    RegisterDialogTemplate(kScriptPromptTemplateId, &kScriptPromptTemplate);
}

// A dialog destroyed without a command still gives the script an answer, namely a refusal.
ScriptPromptDialog::~ScriptPromptDialog() {
    Answer(0, nullptr);
}

// The pointer is cleared before the call, so a further Answer finds null, even one made from
// within OnPrompted. After OK has sent 1 and the text, the destructor's 0 goes nowhere.
void ScriptPromptDialog::Answer(int accepted, const char16_t* text) {
    ScriptDialogReply* reply = reply_;
    reply_ = nullptr;
    if (reply) reply->OnPrompted(accepted, text);
}

void ScriptPromptDialog::OnInit(host::WParam, host::LResult&) {
    if (!InitFullScreen(0, kDialogMenuBar, true)) return;
    if (message_) host::SetDlgItemText(GetWindow(), kMessage, message_);
    if (default_text_) host::SetDlgItemText(GetWindow(), kScriptPromptField, default_text_);
}

void ScriptPromptDialog::OnMessage(unsigned message, host::WParam first, host::LParam, host::LResult& result) {
    if (message != host::kWmCommand || (first >> 16) != 0) return;
    int command = static_cast<int>(first & 0xFFFF);
    if (command == kCommandOk || command == kCommandAccept) {
        std::u16string text = host::GetDlgItemText(GetWindow(), kScriptPromptField).substr(0, kAnswerLimit);
        // The text belongs to a local string, so the pointer is good only for the length of the
        // call.
        Answer(1, text.c_str());
        EndDialog(command);
    } else if (command == kCommandCancel || command == kCommandReject) {
        Answer(0, nullptr);
        EndDialog(command);
        result = 1;
    }
}

}  // namespace velka
