// Invalidating and painting a widget tree through its drawing device.

#include <algorithm>

#include "forms/painter/widget_painter_registry.h"
#include "forms/widgets/widget.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The overlap of two rectangles; the zero rectangle when they do not meet.
PlatformRect Intersection(const PlatformRect& a, const PlatformRect& b) {
    int left = std::max(a.x, b.x);
    int top = std::max(a.y, b.y);
    int right = std::min(a.x + a.width, b.x + b.width);
    int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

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
    if (clip_to_widget) view = Intersection(view, rect_);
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
    registry_->BeginPaint(device_, this);
    if (!form_owner_) ApplyFont();
    if (clip) PushClip(GetBounds());
    OnPaint(registry_, rect);
    for (Widget* child = LastChild(); child; child = static_cast<Widget*>(child->Prev())) {
        PlatformRect part = Intersection(child->rect_, rect);
        if (part.IsEmpty()) continue;
        part.x -= child->rect_.x;
        part.y -= child->rect_.y;
        child->device_ = device_;
        child->Paint(part);
    }
    if (clip) PopClip();
    if (parent_) device_->SetViewOffset(origin_x, origin_y);
}

}  // namespace velka
