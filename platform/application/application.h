#pragma once

#include <cstdint>
#include <string>

#include "core/messages/message_target.h"
#include "platform/host/host_types.h"

namespace velka {

// The listener through which the window-controller manager has the user
// interface make and release the window of each browser window.
class ApplicationUiListener {
public:
    virtual ~ApplicationUiListener() = default;
};

// The one process-wide object of the shell that ties the user-interface
// windows together.
//
// Stand-in: the calls of the start routine and the main window. No
// user-interface windows can be made yet, so there is never a current one.
class Application : public MessageTarget, public ApplicationUiListener {
public:
    // The handle of the current window's top-level window, or null.
    host::WindowHandle GetCurrentWindowHandle() const { return nullptr; }
    // 1 when found (or cleared by null), 0 otherwise.
    int SetCurrentWindowByHandle(host::WindowHandle window) { return window ? 0 : 1; }
    void ForgetWaitingUrl() { waiting_url_.clear(); }
    const std::u16string& GetWaitingUrl() const { return waiting_url_; }
    void SetWaitingUrl(const std::u16string& url) { waiting_url_ = url; }

    // Set by the settings stage.
    std::u16string language_name;
    std::uint16_t language_id = 0;

private:
    std::u16string waiting_url_;
};

// The one static instance.
inline Application GlobalApplication;

}  // namespace velka
