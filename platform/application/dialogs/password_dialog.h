#pragma once

#include "core/messages/auth_request_info.h"
#include "platform/dialogs/dialog.h"

namespace velka {

class WindowController;

// Asks for the user name and password of an HTTP authentication of a
// window; the controller hears the answer. It shows who asks (the host and
// the realm) and how the password travels, and starts with the suggested
// user name. The password is
// never shown and the dialog's copies of it are wiped after use. The
// information must outlive the dialog's run.
class PasswordDialog : public Dialog {
public:
    PasswordDialog(WindowController* controller, void* request, const AuthRequestInfo& info);

    void OnInit(host::WParam first, host::LResult& result) override;
    void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) override;

private:
    WindowController* controller_;
    void* request_;
    const AuthRequestInfo& info_;
};

}  // namespace velka
