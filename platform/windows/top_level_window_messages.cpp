// The top-level window's procedure.

#include "platform/host/device_context.h"
#include "platform/host/region.h"
#include "platform/host/system_metrics.h"
#include "platform/host/window_device_context.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/platform_message_queue.h"
#include "platform/shell_windows.h"
#include "platform/application/menu_commands.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/top_level_window_listener.h"
#include "platform/windows/view_window.h"
#include "platform/windows/window_attention.h"

namespace velka {

namespace {

// Turns the window messages of a top-level window into state changes and listener calls.
// WindowProc finds the object through the window's user data and HandleMessage picks the case;
// what a case does not finish goes to DefaultHandling, which asks the hook or, without one, the
// system. Size and position messages refresh the cached client size and placement, and a container
// also fits its child frames to its new size. On destruction the object and its window are parted
// before the listener hears of it.
constexpr unsigned kWmActivateFocus = 0x0120;

// A sunken edge around the client area and the workspace colour inside.
void PaintContainer(host::WindowHandle window) {
    host::Region update;
    host::System().BeginPaint(window, update);
    host::Rect client;
    if (update.IsEmpty() || !host::System().GetClientRect(window, client)) return;
    for (const host::Rect& part : update.Rects()) {
        std::unique_ptr<host::DeviceContext> context = host::GetWindowDeviceContext(window);
        if (!context) return;
        // The complete edge is drawn for each part, and this restriction keeps it to the part. In
        // a client area of 100 by 50 the workspace fill is {2, 2, 98, 48}, which leaves two lines
        // on each side. The highlights come after the shadows and so own the corners (99, 0) and
        // (0, 49).
        context->RestrictArea(part);
        int right = client.right;
        int bottom = client.bottom;
        context->FillRect({0, 0, right, 1}, host::GetSysColor(host::kColorButtonShadow));
        context->FillRect({0, 0, 1, bottom}, host::GetSysColor(host::kColorButtonShadow));
        context->FillRect({1, 1, right - 1, 2}, host::GetSysColor(host::kColorDarkShadow3d));
        context->FillRect({1, 1, 2, bottom - 1}, host::GetSysColor(host::kColorDarkShadow3d));
        context->FillRect({0, bottom - 1, right, bottom}, host::GetSysColor(host::kColorButtonHighlight));
        context->FillRect({right - 1, 0, right, bottom}, host::GetSysColor(host::kColorButtonHighlight));
        context->FillRect({1, bottom - 2, right - 1, bottom - 1}, host::GetSysColor(host::kColorLight3d));
        context->FillRect({right - 2, 1, right - 1, bottom - 1}, host::GetSysColor(host::kColorLight3d));
        context->FillRect({2, 2, right - 2, bottom - 2}, host::GetSysColor(host::kColorAppWorkspace));
    }
}

}  // namespace

host::LResult TopLevelWindow::WindowProc(host::WindowHandle window, unsigned message, host::WParam wparam,
                                         host::LParam lparam) {
    auto* object = reinterpret_cast<TopLevelWindow*>(host::GetWindowUserData(window));
    // OnDestroy clears the user data, so messages that arrive after it end here and cannot reach
    // an object its listener may have deleted.
    if (!object) return host::DefWindowProc(window, message, wparam, lparam);
    return object->HandleMessage(message, wparam, lparam);
}

host::LResult TopLevelWindow::DefaultHandling(unsigned message, host::WParam wparam, host::LParam lparam) {
    // With a hook set the system's handling is not run here; a hook that wants it must call it
    // itself.
    if (hook_) return hook_->OnWindowMessage(message, wparam, lparam);
    return host::DefWindowProc(window_, message, wparam, lparam);
}

host::LResult TopLevelWindow::HandleMessage(unsigned message, host::WParam wparam, host::LParam lparam) {
    switch (message) {
        case host::kWmDestroy:
            OnDestroy();
            return 0;
        case host::kWmMove:
            if (listener_) listener_->OnMoved();
            return DefaultHandling(message, wparam, lparam);
        case host::kWmSize:
            OnSize(false);
            return DefaultHandling(message, wparam, lparam);
        case host::kWmActivate: {
            // Only the low word tells the activation; the high word tells whether the window is
            // minimised. Without the mask, 0x00010000 (deactivated while minimised) would count as
            // active.
            bool active = (wparam & 0xFFFF) != 0;
            CloseCurrentTransientPopup(this);
            WindowAttention::Leave(this);
            if (destroyed_) return 0;
            if (listener_) {
                // The focus set on the frame does not stay there when there is a view: the
                // kWmSetFocus case hands it on.
                if (active) host::SetFocus(window_);
                listener_->OnActivate(active);
            }
            if (activation_listener_) activation_listener_->OnWindowActivated(this, active);
            return 0;
        }
        case host::kWmSetFocus:
        case kWmActivateFocus: {
            ViewWindow* view = GetFocusedView();
            // The first child view is preferred, then the owner view; with neither, the focus is
            // left alone.
            host::WindowHandle target = view ? view->GetWindow() : owner_view_ ? owner_view_->GetWindow() : nullptr;
            if (target) host::SetFocus(target);
            return DefaultHandling(message, wparam, lparam);
        }
        case host::kWmPaint:
            // Other types go straight to the system here, past the hook.
            if (type_ != kWindowTypeContainer) return host::DefWindowProc(window_, message, wparam, lparam);
            PaintContainer(window_);
            return 0;
        // Answering 0 without the default handling matters: DefWindowProc would destroy this
        // window at once.
        case host::kWmClose:
            // Closing any top-level window asks the application to quit.
            if (GlobalMainWindowHandle) host::PostMessage(GlobalMainWindowHandle, host::kWmClose, 0, 0);
            return 0;
        case kWmClosePopup:
            Close(0);
            return 0;
        case host::kWmWindowPosChanged:
            // The system's default handling of this message sends the move and size messages, so
            // the placement is recorded before the listener hears of either. A hook that keeps
            // this message to itself stops them.
            OnWindowPosChanged();
            return DefaultHandling(message, wparam, lparam);
        case host::kWmCommand:
            return HandleMenuCommand(this, static_cast<int>(wparam & 0xFFFF));
        case host::kWmMouseMove:
            if (type_ == kWindowTypeContainer && owner_view_) {
                // The halves are signed: 0xFFFB is -5, a point left of the client area, and
                // without the cast it would read as 65531.
                host::Point point{static_cast<std::int16_t>(lparam & 0xFFFF),
                                  static_cast<std::int16_t>((lparam >> 16) & 0xFFFF)};
                host::System().ClientToScreen(window_, point);
                host::System().ScreenToClient(owner_view_->GetWindow(), point);
                // Both halves are masked before they are packed again, or the sign bits of a
                // negative x would overwrite the y half.
                host::SendMessage(owner_view_->GetWindow(), message, wparam,
                                  (point.y & 0xFFFF) << 16 | (point.x & 0xFFFF));
            }
            return 0;
        case host::kWmHotKey:
            if (HandleBackKey(window_, wparam, lparam)) return 1;
            return DefaultHandling(message, wparam, lparam);
        case host::kWmEraseBkgnd:
            // Nonzero says the background is done, so the system does not fill it before the
            // paint.
            return 1;
        default:
            return DefaultHandling(message, wparam, lparam);
    }
}

void TopLevelWindow::OnDestroy() {
    // Kept in a local because window_ is cleared below while the handle is still needed.
    host::WindowHandle window = window_;
    if (GlobalMainWindowHandle) host::SendMessage(GlobalMainWindowHandle, WM_WINDOW_GONE, 0, reinterpret_cast<host::LParam>(window));
    if (host::WindowHandle parent = host::System().GetParent(window)) host::SetFocus(parent);
    destroyed_ = true;
    host::SetWindowUserData(window, 0);
    window_ = nullptr;
    if (current_transient_ == this) current_transient_ = nullptr;
    // The nested loop run for this window ends; the listener may delete
    // the object, so nothing follows it.
    if (GlobalMessageQueue) GlobalMessageQueue->RemoveModal(this);
    if (listener_) listener_->OnDestroyed(close_value_);
}

void TopLevelWindow::OnWindowPosChanged() {
    host::Rect rect;
    // In full screen the rectangle is not taken over, so placement_ keeps the last one from
    // outside full screen.
    if (!full_screen_ && host::System().GetWindowRect(window_, rect))
        placement_ = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    // Hidden is never remembered as the previous state. Leaving full screen gives previous 3 and
    // current 0; coming from hidden leaves the previous state as it was.
    if (placement_state_ != kPlacementHidden) previous_state_ = placement_state_;
    placement_state_ = full_screen_ ? kPlacementFullScreen : kPlacementNormal;
}

void TopLevelWindow::OnSize(bool forced) {
    host::Rect client;
    if (!host::System().GetClientRect(window_, client)) return;
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    // The last size starts at -1, so the first message always passes; later ones pass only with a
    // new size or when forced.
    if (!forced && width == last_width_ && height == last_height_) return;
    if (type_ == kWindowTypeContainer) {
        for (host::WindowHandle child : host::System().GetChildren(window_)) {
            TopLevelWindow* frame = FromWindowHandle(child);
            if (!frame) continue;
            // The frame is made larger than the container by its margins, which fall outside and
            // are cut off. With a client area of 800 by 600 and margins 4, 23, 4, 4 it goes to
            // (-4, -23) with size 808 by 627.
            host::System().SetWindowPos(child, nullptr, -frame->margins_[0], -frame->margins_[1],
                                  width + frame->margins_[0] + frame->margins_[2],
                                  height + frame->margins_[1] + frame->margins_[3],
                                  host::kSwpNoZOrder | host::kSwpNoActivate);
        }
        // The strips the size change uncovered are painted again.
        int strip_width = width - last_width_ + 2;
        // The extra 2 covers the old edge, which now lies inside. Growing from 600 to 650 gives a
        // strip of 52, from 598 down: 50 new lines and the two edge lines.
        int strip_height = height - last_height_ + 2;
        host::Rect right{width - strip_width, 0, width, height};
        host::Rect bottom{0, height - strip_height, width, height};
        host::System().InvalidateRect(window_, &right);
        host::System().InvalidateRect(window_, &bottom);
    }
    // Stored after the strips, which need the old size, and before the listener, so that a size
    // message caused by its answer is compared with the current size.
    last_width_ = width;
    last_height_ = height;
    if (listener_) listener_->OnResize(width, height);
}

}  // namespace velka
