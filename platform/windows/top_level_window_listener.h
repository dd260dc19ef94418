#pragma once

#include "platform/host/host_types.h"

namespace velka {

// Told what happens to a top-level window; set by its owner.
class TopLevelWindowListener {
public:
    virtual ~TopLevelWindowListener() = default;
    virtual void OnResize(int width, int height) = 0;
    virtual void OnMoved() = 0;
    virtual void OnActivate(int active) = 0;
    // Nonzero allows the window to close.
    virtual int CanClose() = 0;
    virtual void OnDestroyed(int value) = 0;
    virtual void OnVisibilityChanged(int shown) = 0;
};

// Sees every message the top-level window's procedure does not finish; its
// answer is the message's result.
class TopLevelWindowMessageHook {
public:
    virtual ~TopLevelWindowMessageHook() = default;
    virtual host::LResult OnWindowMessage(unsigned message, host::WParam wparam, host::LParam lparam) = 0;
};

class TopLevelWindow;

// Told when a top-level window is activated or deactivated (the
// application, for browser windows).
class WindowActivationListener {
public:
    virtual ~WindowActivationListener() = default;
    virtual void OnWindowActivated(TopLevelWindow* window, int active) = 0;
};

}  // namespace velka
