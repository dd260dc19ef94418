/*
 * Routes each part of a widget to one of two painters and falls back to the other when the first
 * declines. BeginPaint hands the device and widget to both and settles the order for that widget;
 * the drawing calls then go through Ask in that order. The order is shared state that lasts until
 * the next BeginPaint, so a paint must begin with that call for its own widget.
 */
#include "forms/painter/widget_painter_registry.h"

#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/widgets/widget.h"

namespace velka {

namespace {

bool IsStyled(Widget* widget) {
    if (widget->IsFrameless() || widget->IsTransparent() || !widget->GetColors().background_is_default) return true;
    // The type is tested first because the cast is only valid for a scrollbar.
    return widget->GetType() == kWidgetTypeScrollbar && static_cast<ScrollbarWidget*>(widget)->UsesPageColors();
}

}  // namespace

// The pointers refer to a member of this same object, so a copied registry would point into the
// one it was copied from.
WidgetPainterRegistry::WidgetPainterRegistry()
    : primary_(&default_painter_), fallback_(&default_painter_), first_(&default_painter_),
      second_(&default_painter_) {}

// The painters are held by plain pointers and not deleted here; only the built-in default one goes
// with the registry.
WidgetPainterRegistry::~WidgetPainterRegistry() = default;

void WidgetPainterRegistry::BeginPaint(DrawingDevice* device, Widget* widget) {
    primary_->BeginPaint(device, widget);
    // Both painters are begun, since either may be asked during the paint, but one filling both
    // roles is begun only once.
    if (fallback_ != primary_) fallback_->BeginPaint(device, widget);
    first_ = primary_;
    second_ = fallback_;
    // The order is swapped only if the fallback does serve styled widgets; otherwise the primary
    // stays first.
    if (widget && IsStyled(widget) && !primary_->SupportsStyledWidgets() && fallback_->SupportsStyledWidgets()) {
        first_ = fallback_;
        second_ = primary_;
    }
}

// Answers 1 whatever the painters said; the second one's answer is dropped, and it is not asked if
// it is the same painter.
template <typename Draw>
int WidgetPainterRegistry::Ask(Draw draw) {
    if (!draw(first_) && second_ != first_) (void)draw(second_);
    return 1;
}

int WidgetPainterRegistry::DrawScrollbarArrow(const PlatformRect& rect, int direction, bool pressed) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawScrollbarArrow(rect, direction, pressed); });
}

int WidgetPainterRegistry::DrawScrollbarTrack(const PlatformRect& rect) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawScrollbarTrack(rect); });
}

int WidgetPainterRegistry::DrawScrollbarThumb(const PlatformRect& rect) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawScrollbarThumb(rect); });
}

int WidgetPainterRegistry::PaintWholeScrollbar() {
    // Does not go through Ask, whose constant 1 would tell the caller that the whole bar had been
    // drawn.
    return first_->PaintWholeScrollbar();
}

// The default painter draws the face and button with its own methods, so those parts do not come
// back through this registry.
int WidgetPainterRegistry::DrawDropdown(const PlatformRect& rect) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawDropdown(rect); });
}

int WidgetPainterRegistry::DrawDropdownButton(const PlatformRect& rect, bool pressed) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawDropdownButton(rect, pressed); });
}

int WidgetPainterRegistry::DrawListBox(const PlatformRect& rect) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawListBox(rect); });
}

int WidgetPainterRegistry::DrawListItem(const PlatformRect& rect, OptionItem* item, bool in_list, bool focus_rect) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawListItem(rect, item, in_list, focus_rect); });
}

int WidgetPainterRegistry::DrawButton(const PlatformRect& rect, bool pressed, bool is_default) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawButton(rect, pressed, is_default); });
}

int WidgetPainterRegistry::DrawEdit(const PlatformRect& rect) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawEdit(rect); });
}

int WidgetPainterRegistry::DrawTextArea(const PlatformRect& rect) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawTextArea(rect); });
}

int WidgetPainterRegistry::DrawRadioButton(const PlatformRect& rect, bool on) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawRadioButton(rect, on); });
}

int WidgetPainterRegistry::DrawCheckBox(const PlatformRect& rect, bool on) {
    return Ask([&](WidgetPainter* painter) { return painter->DrawCheckBox(rect, on); });
}

}  // namespace velka
