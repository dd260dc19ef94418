/*
 * Asks for the user name and password that a server's HTTP authentication wants and passes the
 * answer to the window's controller. OnInit shows who asks and fills in the suggested name.
 * OnMessage then calls either Authenticate or CancelAuthentication with the same request pointer
 * the constructor received, so the controller can tell which request is meant, and ends the dialog
 * afterwards.
 */
#include "platform/application/dialogs/password_dialog.h"

#include <string>

#include "platform/dialogs/password_prompt.h"
#include "platform/host/dialog_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/windows/menu_bar_resources.h"
#include "platform/windows/window_controller.h"

namespace velka {

namespace {

constexpr int kPasswordTemplateId = 108;
constexpr int kUserName = 1003;
constexpr int kPassword = 1005;
constexpr int kProtectionSpace = 1008;
constexpr int kDescription = 1009;
constexpr std::size_t kFieldLimit = 127;

const host::DialogItem kPasswordItems[] = {
    {host::kStaticClass, u"Username:", 1006, 2, 0, 36, 8, 0},
    {host::kStaticClass, u"Password:", 1007, 2, 26, 34, 8, 0},
    {host::kEditClass, u"", kUserName, 2, 10, 94, 12, host::kWsTabStop},
    {host::kEditClass, u"", kPassword, 2, 36, 94, 12, host::kWsTabStop | host::kEsPassword},
    {host::kStaticClass, u"", kProtectionSpace, 2, 52, 136, 8, 0},
    {host::kStaticClass, u"", kDescription, 2, 62, 136, 16, 0},
};
const host::DialogTemplate kPasswordTemplate{u"Password Dialog", 140, 101, kPasswordItems, 6};

// An 8-bit text read as Latin-1, as the header brought it.
std::u16string Latin1(const std::string& text) {
    std::u16string wide;
    // The loop variable is unsigned so that bytes above 0x7F are not sign-extended: 0xE9 becomes
    // U+00E9, not U+FFE9.
    for (unsigned char c : text) wide += static_cast<char16_t>(c);
    return wide;
}

// "host: realm".
std::u16string ProtectionSpaceText(const AuthRequestInfo& info) {
    std::u16string text = Latin1(info.host_name);
    // With no realm the host stands alone, without a colon. With no host the realm stands alone.
    if (info.realm.empty()) return text;
    if (!text.empty()) text += u": ";
    return text + Latin1(info.realm);
}

}  // namespace

PasswordDialog::PasswordDialog(WindowController* controller, void* request, const AuthRequestInfo& info)
    : Dialog(kPasswordTemplateId), controller_(controller), request_(request), info_(info) {
    RegisterDialogTemplate(kPasswordTemplateId, &kPasswordTemplate);
}

void PasswordDialog::OnInit(host::WParam, host::LResult&) {
    if (!InitFullScreen(0, kDialogMenuBar, true)) return;
    host::SetDlgItemText(GetWindow(), kProtectionSpace, ProtectionSpaceText(info_).c_str());
    // How the password travels ("Basic Authentication: Clear text", ...).
    host::SetDlgItemText(GetWindow(), kDescription, Latin1(info_.description).c_str());
    // Cut to the same 127 units as on OK, so the name shown is the name that would be sent.
    host::SetDlgItemText(GetWindow(), kUserName, info_.user_name.substr(0, kFieldLimit).c_str());
}

void PasswordDialog::OnMessage(unsigned message, host::WParam first, host::LParam, host::LResult& result) {
    if (message != host::kWmCommand || (first >> 16) != 0 || !controller_) return;
    int command = static_cast<int>(first & 0xFFFF);
    if (command == kCommandOk || command == kCommandAccept) {
        std::u16string user_name = host::GetDlgItemText(GetWindow(), kUserName).substr(0, kFieldLimit);
        std::u16string password = host::GetDlgItemText(GetWindow(), kPassword);
        std::u16string kept = password.substr(0, kFieldLimit);
        // The full text is wiped as soon as the shortened copy exists, since the two are separate
        // buffers.
        WipeText(password);
        // The field's own copy goes before the answer is given.
        host::SetDlgItemText(GetWindow(), kPassword, u"");
        // The controller is given a pointer into kept, so the wipe has to wait until the call has
        // returned.
        controller_->Authenticate(user_name.c_str(), kept.c_str(), 0, request_);
        WipeText(kept);
        EndDialog(command);
    } else if (command == kCommandCancel || command == kCommandReject) {
        // The controller is told of a refusal too, so the request gets an answer on this path as
        // well.
        controller_->CancelAuthentication(0, request_);
        EndDialog(command);
        result = 1;
    }
}

}  // namespace velka
