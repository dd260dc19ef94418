/*
 * Asks for a password in a modal dialog and hands it back through the caller's string. The common
 * command handling calls ReadFields before it ends the dialog, and OnMessage then clears the edit
 * field. The local copies of the text are overwritten after use, and the caller's string ends up
 * empty unless Run reports the dialog as accepted.
 */
#include "platform/dialogs/password_prompt.h"

#include "platform/dialogs/dialog.h"
#include "platform/host/window_messages.h"
#include "platform/windows/menu_bar_resources.h"

namespace velka {

namespace {

constexpr int kPasswordPromptTemplateId = 139;
constexpr int kPrompt = 1026;
constexpr int kPasswordPromptField = 1005;
constexpr std::size_t kLongestPassword = 127;

const host::DialogItem kPasswordPromptItems[] = {
    {host::kStaticClass, u"", kPrompt, 2, 2, 136, 48, 0},
    {host::kEditClass, u"", kPasswordPromptField, 2, 52, 124, 12, host::kWsTabStop | host::kEsPassword},
};
const host::DialogTemplate kPasswordPromptTemplate{u"Security password", 140, 101, kPasswordPromptItems, 2};

class PasswordPromptDialog : public Dialog {
public:
    PasswordPromptDialog(const char16_t* prompt, std::u16string& password)
        : Dialog(kPasswordPromptTemplateId), prompt_(prompt), password_(password) {
        RegisterDialogTemplate(kPasswordPromptTemplateId, &kPasswordPromptTemplate);
    }

    void OnInit(host::WParam, host::LResult&) override {
        if (!InitFullScreen(0, kDialogMenuBar, true)) return;
        if (prompt_) host::SetDlgItemText(GetWindow(), kPrompt, prompt_);
    }

    void OnMessage(unsigned message, host::WParam first, host::LParam, host::LResult& result) override {
        // True for accepting and cancelling alike, so the field is cleared in both cases, after
        // ReadFields has taken its text.
        if (HandleCommonCommand(message, first, result)) ClearField();
    }

private:
    void ReadFields() override {
        std::u16string field = host::GetDlgItemText(GetWindow(), kPasswordPromptField);
        // The old text is overwritten before assign can move the string to a new buffer.
        WipeText(password_);
        // Longer input is cut: of 130 typed units the first 127 are kept.
        password_.assign(field, 0, kLongestPassword);
        WipeText(field);
    }

    // The field's text is overwritten in its place before it is emptied,
    // whatever the answer.
    void ClearField() {
        std::u16string field = host::GetDlgItemText(GetWindow(), kPasswordPromptField);
        // As long as the text, so eight typed units are covered by eight asterisks.
        const std::u16string filler(field.size(), u'*');
        WipeText(field);
        host::SetDlgItemText(GetWindow(), kPasswordPromptField, filler.c_str());
        host::SetDlgItemText(GetWindow(), kPasswordPromptField, u"");
    }

    const char16_t* prompt_;
    // The caller's own string, which must outlive the dialog.
    std::u16string& password_;
};

}  // namespace

void WipeText(std::u16string& text) {
    // Volatile keeps the compiler from dropping stores to text that is about to be discarded. The
    // clear must come last, because it sets the size to 0 and the loop would then overwrite
    // nothing.
    volatile char16_t* units = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) units[i] = 0;
    text.clear();
}

bool ShowPasswordPrompt(host::WindowHandle window, const char16_t* prompt, std::u16string& password) {
    WipeText(password);
    PasswordPromptDialog dialog(prompt, password);
    if (dialog.Run(window) == kRunAccepted) return true;
    WipeText(password);
    return false;
}

}  // namespace velka
