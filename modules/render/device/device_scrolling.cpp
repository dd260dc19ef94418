// Zoom, scrolling and the visible area of the drawing device.

#include <algorithm>
#include <numeric>

#include "core/prefs/preference_store.h"
#include "platform/graphics/painter.h"
#include "render/device/document_holder_port.h"
#include "render/device/drawing_device.h"
#include "render/widgets/page_widgets.h"

namespace velka {

// Keeps the scroll position, zoom and document extent in step and moves the window's contents when
// the position changes. Positions and extents are in document units and window sizes in screen
// pixels, so sizes are converted with the zoom in force. ScrollTo clamps and rounds a request,
// sets the bars, tells the holder, moves the pixels and tells the scroll observer last.
// InitScrollPosition stores a position with none of these steps.
void DrawingDevice::SetZoom(int percent, bool apply) {
    if (!view_ || percent <= 0) return;
    // A document length that is a multiple of the step is a whole number of
    // screen pixels.
    scroll_step_ = 100 / std::gcd(percent, 100);
    // Fonts are fetched for a given zoom, so the next UpdateFont has to ask the cache again.
    font_description_.changed = 1;
    bool changed = percent != zoom_;
    zoom_ = percent;
    // UpdateScrollbars keeps a vertical bar once it was needed; a new zoom lets that be decided
    // afresh.
    vertical_kept_ = false;
    if (!apply || !holder_) return;
    if (changed && holder_->HasCurrentDocument()) holder_->MarkForReformat();
    UpdateWindowSize();
    ResizeDocumentToView();
    view_->Invalidate(0, 0, window_width_, window_height_);
    if (holder_->TakesDocumentSizeFromWindow()) UpdateScrollbars();
}

// Uses holder_ untested, so callers check it first.
void DrawingDevice::ResizeDocumentToView() {
    holder_->ResizeCurrentDocument(GetVisibleWidth(), GetVisibleHeight());
}

int DrawingDevice::GetWidthWithoutScrollbar() const {
    return std::max(window_width_ - VerticalScrollbarWidth(), 0);
}

int DrawingDevice::GetHeightWithoutScrollbar() const {
    return std::max(window_height_ - HorizontalScrollbarHeight(), 0);
}

// A document that takes its size from the window is as large as the window
// less its scrollbars, in document units: at a zoom other than 100 a page as
// wide as the window's pixels would overflow the window.
int DrawingDevice::GetVisibleWidth() const {
    if (holder_ && holder_->TakesDocumentSizeFromWindow()) return ToDocumentLength(GetWidthWithoutScrollbar());
    return visible_width_;
}

int DrawingDevice::GetVisibleHeight() const {
    if (holder_ && holder_->TakesDocumentSizeFromWindow()) return ToDocumentLength(GetHeightWithoutScrollbar());
    return visible_height_;
}

// The extent is stored even without scrollbars, because ScrollTo clamps against it.
void DrawingDevice::SetDocumentExtent(int width, int height) {
    document_width_ = width;
    document_height_ = height;
    if (!vertical_scrollbar_) return;
    const int visible_width = ToDocumentLength(GetWidthWithoutScrollbar());
    const int visible_height = ToDocumentLength(GetHeightWithoutScrollbar());
    vertical_scrollbar_->SetLimits(0, std::max(height - visible_height, 0), visible_height);
    horizontal_scrollbar_->SetLimits(0, std::max(width - visible_width, 0), visible_width);
}

void DrawingDevice::InitScrollPosition(int x, int y) {
    scroll_x_ = asked_scroll_x_ = x;
    scroll_y_ = asked_scroll_y_ = y;
}

void DrawingDevice::ScrollTo(int x, int y, bool force) {
    int visible_width = ToDocumentLength(GetWidthWithoutScrollbar());
    int visible_height = ToDocumentLength(GetHeightWithoutScrollbar());
    // The limit is rounded up so that the end can be reached: at 150 percent the step is 2, and
    // 1000 units with 605 visible give 396, not 395. The outer max comes last, as a document
    // smaller than the view makes the limit negative.
    x = std::max(std::min(x, RoundUpToScrollStep(document_width_ - visible_width)), 0);
    y = std::max(std::min(y, RoundUpToScrollStep(document_height_ - visible_height)), 0);
    // The asked position is kept clamped but not yet rounded down to the step.
    asked_scroll_x_ = x;
    asked_scroll_y_ = y;
    RoundDownToScrollStep(x);
    RoundDownToScrollStep(y);
    bool changed = x != scroll_x_ || y != scroll_y_;
    if (!changed && !force) return;
    int old_x = scroll_x_;
    int old_y = scroll_y_;
    scroll_x_ = x;
    scroll_y_ = y;
    if (horizontal_scrollbar_) horizontal_scrollbar_->SetValue(x, false);
    if (vertical_scrollbar_) vertical_scrollbar_->SetValue(y, false);
    if (holder_) holder_->OnViewScrolled();
    if (!changed) return;
    if (view_ && document_width_ > 0 && document_height_ > 0) {
        // Between multiples of the scroll step the division leaves no remainder: from 100 to 130
        // at 150 percent is -45 pixels.
        int dx = (old_x - x) * zoom_ / 100;
        int dy = (old_y - y) * zoom_ / 100;
        bool repaint_all = holder_ && holder_->NeedsFullRepaintOnScroll();
        bool border = ShowsActiveFrameBorder();
        // The border stays at the window's edges while the contents move.
        if (border) InvertActiveFrameEdges(dx > 0, dy > 0, dx < 0, dy < 0);
        view_->ScrollContent(dx, dy, repaint_all ? 1 : 0);
        // Scrolling down makes dy negative: the bottom line was inverted away before the move so
        // that it is not carried into the page, and now the top line, whose pixels moved out, is
        // inverted in again.
        if (border) InvertActiveFrameEdges(dx < 0, dy < 0, dx > 0, dy > 0);
    }
    if (view_ && !painter_) view_->Update();
    if (holder_) holder_->NotifyScrollObserver();
}

void DrawingDevice::ScrollToY(int y) {
    ScrollTo(scroll_x_, y, false);
    UpdateScrolledToEnd();
}

void DrawingDevice::ScrollWindowRect(const PlatformRect& screen_rect, int dx, int dy) {
    if (!view_) return;
    if (zoom_ == 100) {
        view_->Scroll(screen_rect.x, screen_rect.y, screen_rect.width, screen_rect.height, dx, dy);
        return;
    }
    // At other zooms the rectangle is scaled and repainted instead of moved, and dx and dy are not
    // used.
    PlatformRect scaled = ToScreenRect(screen_rect.x, screen_rect.y, screen_rect.width, screen_rect.height);
    view_->Invalidate(scaled.x, scaled.y, scaled.width, scaled.height);
}

// True implies that holder_ is set, which UpdateScrollbars relies on.
bool DrawingDevice::IsScrolledToEnd() const {
    return holder_ && holder_->GetWindowType() == kWindowTypeFollowsEnd && scrolled_to_end_;
}

void DrawingDevice::UpdateScrolledToEnd() {
    scrolled_to_end_ = scroll_y_ + visible_height_ == document_height_;
}

bool DrawingDevice::ShowsActiveFrameBorder() const {
    return view_ && holder_ && IntegerPrefOrDefault(kPrefFramesShowActive) && holder_->IsTopLevelHolder() &&
           holder_->IsActiveFrame();
}

// Inverting an edge twice restores it, so one method both draws and removes the border. The
// corners are left out, so no pixel is inverted by two edges.
void DrawingDevice::InvertActiveFrameEdges(bool left, bool top, bool right, bool bottom) {
    if (!ShowsActiveFrameBorder()) return;
    int width = GetWidthWithoutScrollbar();
    int height = GetHeightWithoutScrollbar();
    Painter* painter = view_->GetPainter({0, 0, width, height}, 1);
    if (!painter) return;
    if (right) painter->InvertRect({width - 1, 1, 1, height - 2});
    if (left) painter->InvertRect({0, 1, 1, height - 2});
    if (bottom) painter->InvertRect({1, height - 1, width - 2, 1});
    if (top) painter->InvertRect({1, 0, width - 2, 1});
    view_->ReleasePainter({0, 0, width, height});
}

}  // namespace velka
