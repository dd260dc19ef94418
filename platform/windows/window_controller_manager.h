#pragma once

#include "core/messages/auth_request_info.h"

namespace velka {

class WindowController;

// The user interface's side of making windows: it makes the user-interface
// window of each new core window and lets it go again.
class ApplicationUiListener {
public:
    virtual ~ApplicationUiListener() = default;
    // Makes the window for the new controller, which it binds with
    // WindowController::SetUiWindow: 0, or a negative status when no window
    // was made.
    [[nodiscard]] virtual int CreateUiWindow(WindowController* controller, WindowController* opener, int flags) = 0;
    // The controller's core window is being destroyed.
    virtual void ReleaseUiWindow(WindowController* controller) = 0;
};

// Asked when a server wants credentials for a URL that no window loads.
class AuthenticationListener {
public:
    virtual ~AuthenticationListener() = default;
    // Nonzero when the user interface will ask; 0 gives the request up.
    virtual int AskCredentials(void* request, const char16_t* url, const AuthRequestInfo& info) = 0;
};

// Makes and releases the window controllers and holds the application's
// user-interface listener; one global manager from core start-up to
// shut-down. Its defaults make no window and ask nothing.
class WindowControllerManager {
public:
    WindowControllerManager();
    virtual ~WindowControllerManager() = default;
    WindowControllerManager(const WindowControllerManager&) = delete;
    WindowControllerManager& operator=(const WindowControllerManager&) = delete;

    // A new initialised controller: 0, else the status (out of memory is
    // reported) and null.
    [[nodiscard]] virtual int CreateController(WindowController*& out);
    virtual void ReleaseController(WindowController* controller);
    virtual void SetUiListener(ApplicationUiListener* listener);
    virtual ApplicationUiListener* GetUiListener() const { return ui_listener_; }
    virtual void SetAuthenticationListener(AuthenticationListener* listener);
    virtual AuthenticationListener* GetAuthenticationListener() const { return authentication_listener_; }
    virtual void Authenticate(const char16_t* user_name, const char16_t* password, void* request);
    // The URL layer discards a waiting request: nothing to do here.
    virtual void AuthenticationEnded(void*, int) {}

private:
    struct DefaultUiListener : ApplicationUiListener {
        [[nodiscard]] int CreateUiWindow(WindowController*, WindowController*, int) override { return -1; }
        void ReleaseUiWindow(WindowController*) override {}
    };
    struct DefaultAuthenticationListener : AuthenticationListener {
        int AskCredentials(void*, const char16_t*, const AuthRequestInfo&) override { return 0; }
    };

    ApplicationUiListener* ui_listener_;
    DefaultUiListener default_ui_listener_;
    DefaultAuthenticationListener default_authentication_listener_;
    AuthenticationListener* authentication_listener_;
};

inline WindowControllerManager* GlobalWindowControllerManager = nullptr;

}  // namespace velka
