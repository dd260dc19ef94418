#pragma once

#include "platform/dialogs/dialog.h"

namespace velka {

class ListHead;
class UiDocumentWindow;

// The titles of the open browser windows, to pick one. After Run answered 3
// the caller reads the chosen window.
class WindowListDialog : public Dialog {
public:
    WindowListDialog();

    // The application's list of user-interface windows and the window to
    // select first.
    void SetWindows(ListHead* windows, UiDocumentWindow* active);

    void OnInit(host::WParam first, host::LResult& result) override;
    void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) override;

    UiDocumentWindow* Chosen() const { return chosen_; }

protected:
    void ReadFields() override;

private:
    ListHead* windows_ = nullptr;
    UiDocumentWindow* chosen_ = nullptr;
};

}  // namespace velka
