/*
 * Creates the child window a view draws in and manages its place, its invalidations and its
 * painter. Invalidate passes a rectangle to the window system or, while this view or a view around
 * it is locked, merges it into pending_ for FlushPending to hand over. Drawing is a bracket:
 * GetPainter chooses the off-screen surface or a window context, and ReleasePainter, given the
 * same rectangle, copies the surface to the window and lets go of it. Brackets may nest;
 * offscreen_depth_ lets the outermost pair begin and end the surface. Init must have succeeded
 * first, since it makes both window and painter.
 */
#include "platform/windows/view_window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "core/status.h"
#include "platform/graphics/dib_bitmap.h"
#include "platform/graphics/painter.h"
#include "platform/host/window_device_context.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/system/system_info.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/view_paint_listener.h"
#include "platform/windows/window_class_names.h"

namespace velka {

namespace {

// The clip styles keep this view's drawing off its child windows and its overlapping siblings.
constexpr unsigned kViewStyle = host::kWsChild | host::kWsClipSiblings | host::kWsClipChildren | host::kWsTabStop;
constexpr unsigned kMoveFlags = host::kSwpNoSize | host::kSwpNoZOrder | host::kSwpNoActivate;

}  // namespace

ViewWindow::ViewWindow(TopLevelWindow* parent_window, ViewWindow* parent_view)
    : parent_window_(parent_window), parent_view_(parent_view) {}

ViewWindow::~ViewWindow() {
    Unlink();
    EndOffscreenSurface();
    painter_.reset();
    if (window_) {
        // The procedure must not reach the object while it goes.
        host::SetWindowUserData(window_, 0);
        host::DestroyWindow(window_);
    }
}

int ViewWindow::Init() {
    if (!host::WindowSystem::Current()) return kStatusOutOfMemory;
    // A parent view wins over the parent window when both are given; such a nested view is not
    // entered in the window's Views().
    host::WindowHandle parent = parent_view_ ? parent_view_->GetWindow() : parent_window_ ? parent_window_->GetWindow() : nullptr;
    // The class is registered with the first view of a window system; later
    // registrations are refused and change nothing.
    host::WindowClass window_class{0, &ViewWindow::WindowProc, kViewWindowClass};
    host::RegisterWindowClass(window_class);
    window_ = host::CreateWindow(0, kViewWindowClass, u"", kViewStyle, 0, 0, 0, 0, parent, nullptr);
    if (!window_) return kStatusOutOfMemory;
    host::SetWindowUserData(window_, reinterpret_cast<host::LParam>(this));
    SetDoubleBuffered(0);
    if (parent_window_ && !parent_view_) AppendTo(&parent_window_->Views());
    painter_.reset(new (std::nothrow) Painter());
    if (!painter_) {
        host::SetWindowUserData(window_, 0);
        host::DestroyWindow(window_);
        // Null keeps the destructor from destroying the window a second time.
        window_ = nullptr;
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

ViewWindow* ViewWindow::FromWindowHandle(host::WindowHandle window) {
    if (!window || !host::IsWindow(window)) return nullptr;
    // The class is checked before the user data is read, because in a window of another class that
    // value need not be a ViewWindow pointer.
    if (host::GetClassName(window).substr(0, 64) != kViewWindowClass) return nullptr;
    return reinterpret_cast<ViewWindow*>(host::GetWindowUserData(window));
}

void ViewWindow::SetDoubleBuffered(int double_buffered) {
    double_buffered_ = double_buffered;
}

bool ViewWindow::IsUpdateLocked() const {
    // A lock on an outer view holds for the views nested in it, so the walk climbs to the
    // outermost view.
    for (const ViewWindow* view = this; view; view = view->parent_view_)
        if (view->lock_count_ > 0) return true;
    return false;
}

void ViewWindow::Scroll(int x, int y, int width, int height, int dx, int dy) {
    if (IsUpdateLocked()) {
        // While locked no pixels are moved; the area is marked for repainting instead, so its
        // content is drawn anew at its scrolled place.
        Invalidate(x, y, width, height);
        return;
    }
    host::Rect area{x, y, x + width, y + height};
    host::System().ScrollWindowEx(window_, dx, dy, &area, host::kSwInvalidate);
}

void ViewWindow::ScrollContent(int dx, int dy, int force) {
    bool locked = IsUpdateLocked();
    if (!force && !locked) {
        // The system shifts the pixels and the child windows together and invalidates only what
        // the shift uncovers: with dy -10, the bottom ten rows.
        host::System().ScrollWindowEx(window_, dx, dy, nullptr, host::kSwScrollChildren | host::kSwInvalidate);
        return;
    }
    for (host::WindowHandle child : host::System().GetChildren(window_)) {
        if (ViewWindow* view = FromWindowHandle(child)) {
            int child_x = 0;
            int child_y = 0;
            view->GetPosition(child_x, child_y);
            // Going through SetPosition keeps the child's recorded position in step: a child at
            // (10, 40) moved by dy -15 is recorded at (10, 25).
            view->SetPosition(child_x + dx, child_y + dy);
            continue;
        }
        host::Rect rect;
        if (host::System().GetWindowRect(child, rect))
            host::System().SetWindowPos(child, nullptr, rect.left + dx, rect.top + dy, 0, 0, kMoveFlags);
    }
    // While locked the redraw is left to the unlock, which invalidates the whole window and its
    // children.
    if (!locked) host::System().RedrawWindow(window_, nullptr, host::kRdwInvalidate | host::kRdwAllChildren);
}

void ViewWindow::Update() {
    host::System().UpdateWindow(window_);
}

int ViewWindow::LockUpdate(int lock) {
    if (lock) return lock_count_++;
    if (lock_count_ <= 0) return 0;
    --lock_count_;
    // The own count may be 0 while an outer view is still locked. No redraw is needed then, since
    // the outer view's last unlock redraws its children too.
    if (IsUpdateLocked()) return 1;
    return host::System().RedrawWindow(window_, nullptr, host::kRdwInvalidate | host::kRdwAllChildren) ? 1 : 0;
}

void ViewWindow::SetPosition(int x, int y) {
    x_ = x;
    y_ = y;
    host::System().SetWindowPos(window_, nullptr, x, y, 0, 0, kMoveFlags);
}

void ViewWindow::GetPosition(int& x, int& y) {
    x = x_;
    y = y_;
}

void ViewWindow::SetSize(int width, int height) {
    // The recorded size starts at 0 by 0, the size Init creates the window with, so setting that
    // size on a new view changes nothing.
    if (width_ >= 0 && width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    host::System().SetWindowPos(window_, nullptr, 0, 0, width, height,
                          host::kSwpNoMove | host::kSwpNoZOrder | host::kSwpNoActivate | host::kSwpFrameChanged);
}

void ViewWindow::GetSize(int& width, int& height) {
    width = width_;
    height = height_;
}

void ViewWindow::Show(int show) {
    host::System().SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                          host::kSwpNoMove | host::kSwpNoSize | host::kSwpNoZOrder | host::kSwpNoActivate |
                              (show ? host::kSwpShowWindow : host::kSwpHideWindow));
}

bool ViewWindow::IsVisible() {
    return host::System().IsWindowVisible(window_);
}

int ViewWindow::GetModifierKeys() {
    return GlobalSystemInfo ? GlobalSystemInfo->GetModifierKeys() & 0xFF : 0;
}

PlatformPoint ViewWindow::ClientToScreen(PlatformPoint point) {
    host::Point converted{point.x, point.y};
    host::System().ClientToScreen(window_, converted);
    return {converted.x, converted.y};
}

void ViewWindow::SetInputMode(int mode) {
    host::System().SetImeOpen(mode == 0 || mode == 1);
}

void ViewWindow::Invalidate(int x, int y, int width, int height) {
    // Without a paint listener nobody could draw the area, so the request is dropped, not kept for
    // later.
    if (!paint_listener_) return;
    host::Rect client;
    host::System().GetClientRect(window_, client);
    host::Rect rect = host::IntersectRects({x, y, x + width, y + height}, client);
    if (rect.IsEmpty()) return;
    if (IsUpdateLocked()) {
        // An empty pending_ is replaced, not merged: merging {50, 50, 60, 60} with all zeros would
        // stretch it to {0, 0, 60, 60}.
        if (pending_.IsEmpty()) {
            pending_ = rect;
        } else {
            // One bounding rectangle is kept, so more may be repainted than was asked for: {0, 0,
            // 10, 10} and {90, 90, 100, 100} become {0, 0, 100, 100}.
            pending_ = {std::min(pending_.left, rect.left), std::min(pending_.top, rect.top),
                        std::max(pending_.right, rect.right), std::max(pending_.bottom, rect.bottom)};
        }
        return;
    }
    host::System().InvalidateRect(window_, &rect);
}

void ViewWindow::FlushPending() {
    // The caller must have a paint listener set. It is told first, so that what it invalidates
    // under a lock still joins pending_ and goes out below.
    paint_listener_->OnBeforeUpdate();
    if (pending_.IsEmpty()) return;
    // Goes straight to the system, since Invalidate would put the rectangle back into pending_
    // while the view is locked.
    host::System().InvalidateRect(window_, &pending_);
    pending_ = {};
}

std::unique_ptr<host::DeviceContext> ViewWindow::WindowContext() {
    std::unique_ptr<host::DeviceContext> context = host::GetWindowDeviceContext(window_);
    if (!context) return nullptr;
    // Inside a paint drawing stays in the band being painted.
    if (painting_) context->RestrictArea(paint_clip_);
    context->SetBkMode(host::BackgroundMode::kTransparent);
    return context;
}

Painter* ViewWindow::GetPainter(const PlatformRect& rect, int direct) {
    // Only a pass that is neither direct nor single-buffered is counted. The first call takes the
    // depth from 0 to 1 and begins the surface; a nested one goes from 1 to 2 and draws on the
    // same surface.
    if (!direct && double_buffered_ && offscreen_depth_++ == 0) BeginOffscreenSurface(rect);
    if (double_buffered_ && offscreen_depth_ != 0 && offscreen_) {
        painter_->SetDeviceContext(offscreen_);
        painter_->SetTarget(offscreen_dib_.get());
        painter_->SetPaintRect(rect);
    } else {
        // Also taken when no surface could be made; the drawing then goes directly to the window.
        window_context_ = WindowContext();
        painter_->SetDeviceContext(window_context_.get());
        painter_->SetTarget(nullptr);
    }
    painter_->ResetState();
    return painter_.get();
}

void ViewWindow::ReleasePainter(const PlatformRect& rect) {
    if (offscreen_depth_ == 0) {
        painter_->Release();
        painter_->SetDeviceContext(nullptr);
        // The painter only borrows this context, so it is destroyed after the painter has let go
        // of it.
        window_context_.reset();
    }
    if (!double_buffered_ || offscreen_depth_ == 0) return;
    // An inner release, 2 to 1, stops here and leaves the painter on the surface; only the step
    // from 1 to 0 copies to the window.
    if (--offscreen_depth_ != 0) return;
    painter_->Release();
    painter_->SetDeviceContext(nullptr);
    painter_->SetTarget(nullptr);
    if (offscreen_) {
        if (std::unique_ptr<host::DeviceContext> context = WindowContext()) {
            // Source and target are the same rectangle because the surface's origin is shifted:
            // both sides speak in view coordinates.
            host::Rect area{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
            context->StretchBlt(area, *offscreen_, area, host::kSrcCopy);
        }
    }
    EndOffscreenSurface();
}

void ViewWindow::BeginOffscreenSurface(const PlatformRect& rect) {
    // A bitmap like the screen's pixels, of the view's size so that every
    // band fits, kept from pass to pass until the view is resized (a paint
    // would otherwise allocate a screenful each time); the band's part is
    // cleared as a new bitmap is, and each pass draws through a context of
    // its own. Without memory for it, a DibBitmap of the band.
    host::Rect client;
    host::System().GetClientRect(window_, client);
    // The rectangle may be larger than the client area; taking the larger value keeps the band,
    // and the clearing below, inside the bitmap.
    const int width = std::max(client.right - client.left, rect.width);
    const int height = std::max(client.bottom - client.top, rect.height);
    if (offscreen_bitmap_ && (offscreen_bitmap_->Width() != width || offscreen_bitmap_->Height() != height))
        offscreen_bitmap_.reset();
    if (offscreen_bitmap_ && !rect.IsEmpty()) {
        // The band lies in the first rows whatever its place in the view, so only those are
        // cleared: 100 rows of 3200 bytes are 320000 bytes.
        std::memset(offscreen_bitmap_->Pixels(), 0, static_cast<std::size_t>(offscreen_bitmap_->Stride()) * rect.height);
    } else if (!rect.IsEmpty()) {
        offscreen_bitmap_ = host::Bitmap::Create(width, height, 32);
    }
    if (offscreen_bitmap_ && !rect.IsEmpty()) {
        offscreen_context_ = std::make_unique<host::DeviceContext>();
        offscreen_context_->SelectBitmap(offscreen_bitmap_.get());
        offscreen_ = offscreen_context_.get();
    } else {
        offscreen_dib_.reset(new (std::nothrow) DibBitmap(rect.width, rect.height, 0, 0, 0, 0));
        if (offscreen_dib_ && offscreen_dib_->GetInitStatus() >= 0) offscreen_ = offscreen_dib_->AcquireContext();
        // With no context the bitmap is of no use; offscreen_ stays null, which GetPainter reads
        // as drawing on the window.
        if (!offscreen_) offscreen_dib_.reset();
    }
    if (!offscreen_) return;
    offscreen_->SetBkMode(host::BackgroundMode::kTransparent);
    // Maps the band's corner to the bitmap's: for a band at y 300, drawing at y 320 lands in row
    // 20.
    offscreen_->SetViewportOrigin({-rect.x, -rect.y});
}

void ViewWindow::EndOffscreenSurface() {
    // Only the fallback's context is borrowed and must be handed back, with its origin restored,
    // before its bitmap goes. With no surface open, as may be the case in the destructor, this is
    // skipped and the resets change nothing.
    if (offscreen_dib_ && offscreen_) {
        offscreen_->SetViewportOrigin({0, 0});
        offscreen_dib_->ReleaseContext();
    }
    offscreen_ = nullptr;
    offscreen_dib_.reset();
    offscreen_context_.reset();
}

host::LResult ViewWindow::WindowProc(host::WindowHandle window, unsigned message, host::WParam wparam,
                                     host::LParam lparam) {
    auto* view = reinterpret_cast<ViewWindow*>(host::GetWindowUserData(window));
    // The user data is null while CreateWindow runs in Init and again once the destructor has
    // cleared it; the messages of both times get the default handling.
    if (!view) return host::DefWindowProc(window, message, wparam, lparam);
    return view->HandleMessage(message, wparam, lparam);
}

}  // namespace velka
