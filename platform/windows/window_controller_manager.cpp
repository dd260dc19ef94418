/*
 * Creates and deletes window controllers and keeps both listener pointers non-null by falling back
 * to default listeners that live inside the manager. Creation allocates without exceptions and
 * then runs Init, so the caller gets either an initialised controller or null with a status.
 */
#include "platform/windows/window_controller_manager.h"

#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "platform/windows/window_controller.h"

namespace velka {

WindowControllerManager::WindowControllerManager()
    : ui_listener_(&default_ui_listener_), authentication_listener_(&default_authentication_listener_) {}

int WindowControllerManager::CreateController(WindowController*& out) {
    out = new (std::nothrow) WindowController();
    if (!out) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return kStatusOutOfMemory;
    }
    int status = out->Init();
    if (status < 0) {
        // Other negative statuses go back to the caller unreported; zero or a positive status
        // leaves the controller with the caller, who gives it back through ReleaseController.
        if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        delete out;
        out = nullptr;
    }
    return status;
}

void WindowControllerManager::ReleaseController(WindowController* controller) {
    delete controller;
}

void WindowControllerManager::SetUiListener(ApplicationUiListener* listener) {
    ui_listener_ = listener ? listener : &default_ui_listener_;
}

void WindowControllerManager::SetAuthenticationListener(AuthenticationListener* listener) {
    authentication_listener_ = listener ? listener : &default_authentication_listener_;
}

void WindowControllerManager::Authenticate(const char16_t* user_name, const char16_t* password, void* request) {
    WindowController controller;
    controller.Authenticate(user_name, password, 0, request);
}

}  // namespace velka
