#pragma once

#include "forms/painter/default_widget_painter.h"
#include "forms/painter/widget_painter.h"

namespace velka {

// Draws the standard parts of every widget: it holds a primary and a
// fallback painter (both the default look unless another look is
// installed) and asks the first of them for each part, then the second when
// the first declines. A widget the page styled (frameless, transparent,
// with a background colour, or a scrollbar in page colours) goes to the
// fallback first when the primary does not serve styled widgets.
class WidgetPainterRegistry {
public:
    WidgetPainterRegistry();
    ~WidgetPainterRegistry();
    WidgetPainterRegistry(const WidgetPainterRegistry&) = delete;
    WidgetPainterRegistry& operator=(const WidgetPainterRegistry&) = delete;

    void BeginPaint(DrawingDevice* device, Widget* widget);
    int DrawScrollbarArrow(const PlatformRect& rect, int direction, bool pressed);
    int DrawScrollbarTrack(const PlatformRect& rect);
    int DrawScrollbarThumb(const PlatformRect& rect);
    // The first painter's answer only.
    int PaintWholeScrollbar();
    int DrawDropdown(const PlatformRect& rect);
    int DrawDropdownButton(const PlatformRect& rect, bool pressed);
    int DrawListBox(const PlatformRect& rect);
    int DrawListItem(const PlatformRect& rect, OptionItem* item, bool in_list, bool focus_rect);
    int DrawButton(const PlatformRect& rect, bool pressed, bool is_default);
    int DrawEdit(const PlatformRect& rect);
    int DrawTextArea(const PlatformRect& rect);
    int DrawRadioButton(const PlatformRect& rect, bool on);
    int DrawCheckBox(const PlatformRect& rect, bool on);

private:
    template <typename Draw>
    int Ask(Draw draw);

    DefaultWidgetPainter default_painter_;
    WidgetPainter* primary_;
    WidgetPainter* fallback_;
    WidgetPainter* first_;
    WidgetPainter* second_;
};

// Made by core start-up after the input-method listener, deleted at
// shut-down; widgets take it when they are constructed.
inline WidgetPainterRegistry* GlobalWidgetPainterRegistry = nullptr;

}  // namespace velka
