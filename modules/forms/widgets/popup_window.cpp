/*
 * Ties a platform window, the widget container inside it and the popup's lifetime together. Create
 * builds them in that order and subscribes to the close message. A deferred close is posted and
 * comes back through OnMessage as an immediate one, and the window's destruction notice then
 * deletes the popup, so it must be allocated with new.
 */
#include "forms/widgets/popup_window.h"

#include <new>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "forms/widgets/widget_container.h"
#include "forms/widgets/widget_messages.h"
#include "platform/platform_factory.h"
#include "platform/windows/top_level_window.h"

namespace velka {

namespace {

// The window style word of popups.
constexpr int kPopupStyle = 68;

}  // namespace

PopupWindow::PopupWindow() = default;

PopupWindow::~PopupWindow() {
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
    // Without the listener, destroying the window below can't call OnDestroyed and delete this
    // object a second time.
    if (window_) window_->SetListener(nullptr);
    // The container was created inside the window, so it goes first; the members' default
    // destruction order would free the window before it.
    container_.reset();
    window_.reset();
}

int PopupWindow::Create(int window_type, TopLevelWindow* owner_window) {
    TopLevelWindow* window = nullptr;
    int status = GlobalPlatformFactory ? GlobalPlatformFactory->CreateTopLevelWindow(window) : kStatusOutOfMemory;
    if (status < 0 || !window) return status < 0 ? status : kStatusOutOfMemory;
    // Owned before Init, so a failure from here on leaves the cleanup to the destructor.
    window_.reset(window);
    status = window_->Init(window_type, kPopupStyle, owner_window, nullptr, nullptr);
    if (status < 0) return status;
    window_->SetListener(this);
    container_.reset(new (std::nothrow) WidgetContainer);
    if (!container_) return kStatusOutOfMemory;
    status = container_->Create({}, window_.get(), nullptr);
    if (status < 0) return status;
    if (!GlobalDispatcher) return kStatusOutOfMemory;
    // The popup's own address is the key, matching the one Close posts with.
    status = GlobalDispatcher->Subscribe(this, MSG_CLOSE_POPUP, reinterpret_cast<std::uintptr_t>(this));
    if (status < 0) return status;
    container_->SetParentContext(this);
    return kStatusOk;
}

void PopupWindow::Show(bool show, const PlatformRect* rect) {
    if (!window_) return;
    if (!show) {
        window_->SetVisible(0);
        return;
    }
    if (rect) {
        window_->SetOuterPosition(rect->x, rect->y);
        window_->SetOuterSize(rect->width, rect->height);
        if (container_) container_->SetSize(rect->width, rect->height);
    }
    window_->SetVisible(1);
}

void PopupWindow::Close(bool now, bool ask) {
    if (!now) {
        if (GlobalDispatcher)
            GlobalDispatcher->PostMessage(MSG_CLOSE_POPUP, reinterpret_cast<std::uintptr_t>(this), ask ? 1 : 0);
        return;
    }
    // Closing may destroy the window and with it this object, so no member is touched afterwards.
    if (window_) window_->Close(ask ? 1 : 0);
}

int PopupWindow::OnMessage(unsigned message, std::uintptr_t, std::intptr_t second) {
    if (message == MSG_CLOSE_POPUP) Close(true, second != 0);
    return 0;
}

void PopupWindow::OnResize(int width, int height) {
    if (container_) container_->SetSize(width, height);
}

void PopupWindow::OnDestroyed(int) {
    delete this;
}

}  // namespace velka
