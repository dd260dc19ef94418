#pragma once

#include "platform/dialogs/dialog.h"

namespace velka {

class WindowController;

// Asks for the user name and password of an HTTP authentication of a
// window; the controller hears the answer. The password is never shown
// and the dialog's copies of it are wiped after use.
class PasswordDialog : public Dialog {
public:
    PasswordDialog(WindowController* controller, void* request);

    void OnInit(host::WParam first, host::LResult& result) override;
    void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) override;

private:
    WindowController* controller_;
    void* request_;
};

}  // namespace velka
