// The scrollbars of the drawing device's view and the document extent that
// decides them.

#include <algorithm>

#include "render/device/document_holder_port.h"
#include "render/device/drawing_device.h"
#include "render/widgets/page_widgets.h"

namespace velka {

namespace {

// Document units the arrows scroll by, and how much of the previous page a
// page scroll keeps in view.
constexpr int kScrollLineStep = 30;
constexpr int kPageStepOverlap = 20;

}  // namespace

int DrawingDevice::VerticalScrollbarWidth() const {
    return vertical_shown_ && vertical_scrollbar_ ? vertical_scrollbar_->GetThickness() : 0;
}

int DrawingDevice::HorizontalScrollbarHeight() const {
    // Both bars take the vertical one's thickness, as they are placed.
    return horizontal_shown_ && vertical_scrollbar_ ? vertical_scrollbar_->GetThickness() : 0;
}

void DrawingDevice::SetDocumentSize(int width, int height, int x, int y, bool scroll) {
    if (!view_) return;
    SetDocumentExtent(width, height);
    if (scroll) ScrollTo(x, y, true);
    UpdateScrollbars();
    UpdateWindowSize();
}

void DrawingDevice::ResetScrollbars() {
    vertical_kept_ = false;
    vertical_shown_ = horizontal_shown_ = scrollbar_mode_ == kScrollbarsAlways;
}

void DrawingDevice::UpdateScrollbars() {
    int mode = scrollbar_mode_;
    if (holder_ && holder_->CurrentDocumentHidesScrollbars()) mode = kScrollbarsNever;
    if (!vertical_scrollbar_ || !view_) return;
    const bool vertical_was_shown = vertical_shown_;
    vertical_shown_ = horizontal_shown_ = mode == kScrollbarsAlways;
    if (mode == kScrollbarsAutomatic) {
        // The whole window decides, so that a bar does not appear only
        // because the other one took room.
        if (ToDocumentLength(window_height_) < document_height_ || vertical_kept_)
            vertical_shown_ = vertical_kept_ = true;
        if (ToDocumentLength(window_width_) < document_width_) horizontal_shown_ = true;
    }
    vertical_scrollbar_->SetVisible(vertical_shown_);
    horizontal_scrollbar_->SetVisible(horizontal_shown_);

    const int visible_width = ToDocumentLength(GetWidthWithoutScrollbar());
    const int visible_height = ToDocumentLength(GetHeightWithoutScrollbar());
    vertical_scrollbar_->SetLimits(0, std::max(RoundUpToScrollStep(document_height_ - visible_height), 0),
                                   visible_height);
    horizontal_scrollbar_->SetLimits(0, std::max(RoundUpToScrollStep(document_width_ - visible_width), 0),
                                     visible_width);
    vertical_scrollbar_->SetSteps(kScrollLineStep, visible_height - kPageStepOverlap);
    horizontal_scrollbar_->SetSteps(kScrollLineStep, visible_width - kPageStepOverlap);

    PlaceScrollbars();
    SetViewSize(window_width_, window_height_, true, true, true);
    // The document is laid out again for the width the bar leaves.
    if (vertical_shown_ != vertical_was_shown && holder_) ResizeDocumentToView();
    if (IsScrolledToEnd()) {
        holder_->ScrollCurrentDocumentToEnd();
        UpdateScrolledToEnd();
    }
}

void DrawingDevice::PlaceScrollbars() {
    if (!vertical_scrollbar_) return;
    const int thickness = vertical_scrollbar_->GetThickness();
    const int right = window_width_ - thickness;
    const int bottom = window_height_ - thickness;
    vertical_scrollbar_->SetRect({right, 0, thickness, horizontal_shown_ ? bottom : window_height_}, true);
    horizontal_scrollbar_->SetRect({0, bottom, vertical_shown_ ? right : window_width_, thickness}, true);
    vertical_scrollbar_->SetDocumentPosition(right, 0);
    horizontal_scrollbar_->SetDocumentPosition(0, bottom);
}

}  // namespace velka
