// Collecting the area to repaint and painting it: at once, when updates are
// unlocked, or when the update timer fires.

#include <algorithm>
#include <memory>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/screen_info.h"
#include "platform/platform_factory.h"
#include "platform/timer.h"
#include "render/device/avoid_flicker.h"
#include "render/device/document_holder_port.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// "First Update Delay" that never shows the page before updates are
// unlocked.
constexpr int kNeverUpdate = 0x7fffffff;

// An empty rectangle adds nothing; otherwise a cleared pending area would stretch each union to
// the origin. {10, 10, 20, 20} and {50, 40, 10, 10} give {10, 10, 50, 40}.
PlatformRect UnionRect(const PlatformRect& a, const PlatformRect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    int left = std::min(a.x, b.x);
    int top = std::min(a.y, b.y);
    int right = std::max(a.x + a.width, b.x + b.width);
    int bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

void DrawingDevice::Invalidate(int x, int y, int width, int height, bool timed) {
    if (!IsVisible() || width <= 0 || height <= 0) return;
    PlatformRect rect{x, y, width, height};
    // Until the visible size is known the rectangle is taken uncut. After that, with a scroll of
    // 100, rows 50 to 150 shrink to 100 to 150.
    if (visible_width_ > 0 && visible_height_ > 0) {
        int left = std::max(x, scroll_x_);
        int top = std::max(y, scroll_y_);
        int right = std::min(x + width, scroll_x_ + visible_width_);
        int bottom = std::min(y + height, scroll_y_ + visible_height_);
        if (right <= left || bottom <= top) return;
        rect = {left, top, right - left, bottom - top};
    }
    pending_update_ = UnionRect(pending_update_, rect);
    // While locked the area is only collected; the last unlock paints it.
    if (update_lock_count_ > 0) return;
    if (timed && holder_ && holder_->IsTopLevelHolder() && holder_->GetWindowType() != kWindowTypeFollowsEnd) {
        // A running timer is not restarted, so a steady stream of changes cannot put the painting
        // off.
        if (!update_timer_) StartUpdateTimer(static_cast<std::uint32_t>(IntegerPrefOrDefault(kPrefUpdateDelay)));
        return;
    }
    PaintPending();
}

void DrawingDevice::RequestUpdate() {
    if (!IsVisible()) return;
    repaint_all_ = true;
    if (update_lock_count_ == 0) PaintPending();
}

void DrawingDevice::PaintPending() {
    // Without a view the collected area is kept for later.
    if (!view_) return;
    if (repaint_all_) {
        view_->Invalidate(0, 0, window_width_, window_height_);
    } else if (!pending_update_.IsEmpty()) {
        // The area is kept in document coordinates, so the scroll position is subtracted only now.
        PlatformRect screen = ToScreenRect(pending_update_.x - scroll_x_, pending_update_.y - scroll_y_,
                                           pending_update_.width, pending_update_.height);
        view_->Invalidate(screen.x, screen.y, screen.width, screen.height);
    }
    repaint_all_ = false;
    pending_update_ = {};
}

// Locks nest, and only the unlock that brings the count to zero paints. Taking a lock stops the
// timer but keeps the area collected so far. Each call is also passed on to the view.
void DrawingDevice::LockUpdates(bool lock) {
    if (lock) {
        ++update_lock_count_;
        StopUpdateTimer();
    } else if (update_lock_count_ > 0) {
        if (--update_lock_count_ == 0) PaintPending();
    }
    if (view_) view_->LockUpdate(lock ? 1 : 0);
}

void DrawingDevice::StartDelayedUpdate() {
    int delay = IntegerPrefOrDefault(kPrefFirstUpdateDelay);
    if (delay == 0 || update_lock_count_ > 0) return;
    if (holder_ && holder_->GetWindowType() == kWindowTypeFollowsEnd) return;
    // The lock comes before the timer, because LockUpdates stops a running one.
    LockUpdates(true);
    if (delay != kNeverUpdate) StartUpdateTimer(static_cast<std::uint32_t>(delay));
}

// One timer serves two waits: with no lock it ends the delay of Invalidate, otherwise it gives
// back one lock, such as that of StartDelayedUpdate.
void DrawingDevice::OnTimeOut(TimerPort*) {
    StopUpdateTimer();
    if (update_lock_count_ == 0)
        PaintPending();
    else
        LockUpdates(false);
}

void DrawingDevice::FireUpdateTimer() {
    OnTimeOut(update_timer_.get());
}

void DrawingDevice::BeginPaint(const PlatformRect& screen_rect, DevicePaintExtra* extra) {
    if (!holder_ || !holder_->HasCurrentDocument() || !view_) return;
    view_->SetDoubleBuffered(AvoidFlicker() ? 1 : 0);
    painter_ = view_->GetPainter(screen_rect, 0);
    // Painting goes on without a painter; the device's drawing methods then do nothing.
    if (!painter_) MemoryManager::ReportStatus(kStatusOutOfMemory);
    // UpdateFont hands the painter a font only when it fetches one, so a new painter needs a fresh
    // fetch.
    font_description_.changed = 1;
    GlobalVisibleAreaRect = {0, 0, visible_width_, visible_height_};
    ResetFontAndColor();
    PlatformRect area = ToDocumentRect(screen_rect.x, screen_rect.y, screen_rect.width, screen_rect.height);
    // PaintDocument takes inclusive corners: an area of 800 by 600 at the origin ends at 799, 599.
    int status = holder_->PaintDocument(this, area.x, area.y, area.x + area.width - 1, area.y + area.height - 1);
    if (status == kStatusOutOfMemory) ReportError(status);
    if (extra && painter_) extra->Paint(painter_);
    if (painter_) view_->ReleasePainter(screen_rect);
    // The drawing methods test this pointer, so it must not outlast the release.
    painter_ = nullptr;
}

// Succeeds without a painter, where PopClipRect does nothing either, so callers can pair the two
// calls regardless. A clip that fails must not be popped.
int DrawingDevice::PushClipRect(int x, int y, int width, int height) {
    if (!painter_) return kStatusOk;
    // A negative size gives an edge at that size itself, not moved.
    int left = width < 0 ? width : x + view_offset_x_ - scroll_x_;
    int top = height < 0 ? height : y + view_offset_y_ - scroll_y_;
    PlatformRect rect = ToScreenRect(left, top, std::abs(width), std::abs(height));
    int status = painter_->PushClip(rect);
    if (status < 0) ReportError(kStatusOutOfMemory);
    return status;
}

void DrawingDevice::PopClipRect() {
    if (painter_) painter_->PopClip();
}

PlatformRect DrawingDevice::GetClipInDocument() const {
    if (!painter_) return {};
    PlatformRect clip = painter_->GetClip();
    return ToDocumentRect(clip.x, clip.y, clip.width, clip.height);
}

void DrawingDevice::GetDpi(int& x, int& y) {
    if (painter_) {
        painter_->GetDpi(x, y);
        return;
    }
    ScreenInfo* info = nullptr;
    if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateScreenInfo(info) < 0 || !info) {
        ReportError(kStatusOutOfMemory);
        // On failure x and y keep the values the caller gave them.
        return;
    }
    std::unique_ptr<ScreenInfo> owned(info);
    owned->GetDpi(x, y);
}

}  // namespace velka
