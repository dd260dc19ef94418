#pragma once

namespace velka {

class ApplicationUiListener;

// The manager of the window controllers, made by core start-up.
//
// Stand-in: it keeps the user-interface listener that the start message
// installs; controllers arrive with the manager itself.
class WindowControllerManager {
public:
    void SetUiListener(ApplicationUiListener* listener) { ui_listener_ = listener; }
    ApplicationUiListener* GetUiListener() const { return ui_listener_; }

private:
    ApplicationUiListener* ui_listener_ = nullptr;
};

inline WindowControllerManager* GlobalWindowControllerManager = nullptr;

}  // namespace velka
