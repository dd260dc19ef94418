// Invalidating and painting a widget tree through its drawing device.

#include <algorithm>
#include <memory>
#include <numeric>
#include <optional>

#include "forms/painter/widget_painter_registry.h"
#include "forms/widgets/rect_overlap.h"
#include "forms/widgets/widget.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/platform_bitmap.h"
#include "platform/platform_factory.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The largest multiple of the step at or below the value.
int AlignDown(int value, int step) {
    return value - ((value % step) + step) % step;
}

// While it lives, the device draws into an off-screen bitmap standing for
// the screen area of a part (in the device's current document units); at
// its end that area of the bitmap is copied to the screen in one piece.
// The bitmap begins at a document point that the zoom maps to a whole
// pixel, so every shape lands on the pixels a direct paint gives it. When
// no bitmap can be made or drawn into, the device goes on drawing on the
// screen.
class OffscreenPaint {
public:
    OffscreenPaint(DrawingDevice* device, const PlatformRect& part) : device_(device) {
        if (!device->GetPainter() || !GlobalPlatformFactory) return;
        PlatformPoint from = device->DocumentToScreen(part.x, part.y);
        PlatformPoint to = device->DocumentToScreen(part.x + part.width, part.y + part.height);
        screen_ = {from.x, from.y, to.x - from.x, to.y - from.y};
        if (screen_.IsEmpty()) return;
        int zoom = device->GetZoom() > 0 ? device->GetZoom() : 100;
        int step = 100 / std::gcd(zoom, 100);
        int left = part.x + device->GetViewOffsetX() - device->GetScrollX();
        int top = part.y + device->GetViewOffsetY() - device->GetScrollY();
        PlatformPoint corner{left - AlignDown(left, step), top - AlignDown(top, step)};
        PlatformPoint start = device->ToScreenPoint(AlignDown(left, step), AlignDown(top, step));
        source_ = {from.x - start.x, from.y - start.y, screen_.width, screen_.height};
        // 32-bit pixels, as the view's own off-screen surface keeps them, so
        // that colours reach the screen unchanged; drawing marks no alpha,
        // so the bitmap is copied plainly.
        PlatformBitmap* made = nullptr;
        int status = GlobalPlatformFactory->CreateBitmap(made, source_.x + source_.width, source_.y + source_.height,
                                                         0, 1, 0, 0, 0);
        bitmap_.reset(made);
        Painter* painter = status >= 0 && bitmap_ && bitmap_->GetInitStatus() == 0 ? bitmap_->AcquirePainter()
                                                                                     : nullptr;
        if (!painter) {
            bitmap_.reset();
            return;
        }
        origin_ = {device->GetViewOffsetX(), device->GetViewOffsetY()};
        screen_painter_ = device->ExchangePainter(painter);
        // The part's corner lands at its place in the bitmap.
        device->SetViewOffset(device->GetScrollX() - part.x + corner.x, device->GetScrollY() - part.y + corner.y);
    }
    ~OffscreenPaint() {
        if (!bitmap_) return;
        device_->SetViewOffset(origin_.x, origin_.y);
        device_->ExchangePainter(screen_painter_);
        bitmap_->ReleasePainter();
        (void)device_->BlitBitmap(bitmap_.get(), source_, screen_);
    }
    OffscreenPaint(const OffscreenPaint&) = delete;
    OffscreenPaint& operator=(const OffscreenPaint&) = delete;

private:
    DrawingDevice* device_;
    std::unique_ptr<PlatformBitmap> bitmap_;
    Painter* screen_painter_ = nullptr;
    PlatformRect screen_;
    PlatformRect source_;
    PlatformPoint origin_;
};

}  // namespace

void Widget::InvalidateRect(const PlatformRect& rect, bool clip_to_widget, bool force) {
    if (!device_ || (!IsVisible() && !force)) return;
    if (parent_) {
        parent_->InvalidateRect({rect.x + rect_.x, rect.y + rect_.y, rect.width, rect.height}, true, false);
        return;
    }
    int scroll_x = device_->GetScrollX();
    int scroll_y = device_->GetScrollY();
    PlatformRect view{rect.x + document_x_ - scroll_x, rect.y + document_y_ - scroll_y, rect.width, rect.height};
    if (clip_to_widget) view = IntersectRects(view, rect_);
    device_->Invalidate(view.x + scroll_x, view.y + scroll_y, view.width, view.height, false);
}

void Widget::Invalidate() {
    InvalidateRect(GetBounds(), true, false);
    SetFlag(kWidgetNeedsRepaint, true);
}

void Widget::MarkTreeDirty() {
    if (NeedsRepaint()) return;
    SetFlag(kWidgetNeedsRepaint, true);
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->MarkTreeDirty();
}

void Widget::UpdateNow() {
    ViewWindow* view = device_ ? device_->GetViewWindow() : nullptr;
    if (view) view->Update();
}

void Widget::ValidateTree() {
    if (!IsVisible()) return;
    SetFlag(kWidgetNeedsRepaint, false);
    OnValidate();
    for (Widget* child = FirstChild(); child; child = child->NextSibling()) child->ValidateTree();
}

void Widget::PushClip(const PlatformRect& rect) {
    if (device_) (void)device_->PushClipRect(rect.x, rect.y, rect.width, rect.height);
}

void Widget::PopClip() {
    if (device_) device_->PopClipRect();
}

void Widget::Paint(const PlatformRect& rect) {
    if (rect.width <= 0 || rect.height <= 0 || !IsVisible() || !device_ || !registry_) return;
    bool clip = rect_.width > 0 && rect_.height > 0;
    int origin_x = device_->GetViewOffsetX();
    int origin_y = device_->GetViewOffsetY();
    if (parent_) device_->SetViewOffset(origin_x + rect_.x, origin_y + rect_.y);
    {
        std::optional<OffscreenPaint> offscreen;
        if (IsBuffered()) offscreen.emplace(device_, rect);
        registry_->BeginPaint(device_, this);
        if (!form_owner_) ApplyFont();
        if (clip) PushClip(GetBounds());
        OnPaint(registry_, rect);
        for (Widget* child = LastChild(); child; child = static_cast<Widget*>(child->Prev())) {
            PlatformRect part = IntersectRects(child->rect_, rect);
            if (part.IsEmpty()) continue;
            part.x -= child->rect_.x;
            part.y -= child->rect_.y;
            child->device_ = device_;
            child->Paint(part);
        }
        if (clip) PopClip();
    }
    if (parent_) device_->SetViewOffset(origin_x, origin_y);
}

}  // namespace velka
