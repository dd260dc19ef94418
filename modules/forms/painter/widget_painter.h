#pragma once

#include "platform/graphics/platform_rect.h"

namespace velka {

class DrawingDevice;
class OptionItem;
class Widget;

// Arrow directions.
inline constexpr int kArrowUp = 0;
inline constexpr int kArrowDown = 1;
inline constexpr int kArrowLeft = 2;
inline constexpr int kArrowRight = 3;

// A look of the standard widget parts. A paint begins with BeginPaint for
// the widget being painted; each drawing call draws in a rectangle of the
// widget's coordinates (document units) and answers 1 when it drew, 0 to
// leave the part to the registry's other painter.
class WidgetPainter {
public:
    virtual ~WidgetPainter() = default;
    virtual void BeginPaint(DrawingDevice* device, Widget* widget) = 0;
    // Whether the look also serves widgets a page has styled.
    virtual int SupportsStyledWidgets() = 0;
    virtual int DrawScrollbarArrow(const PlatformRect& rect, int direction, bool pressed) = 0;
    virtual int DrawScrollbarTrack(const PlatformRect& rect) = 0;
    virtual int DrawScrollbarThumb(const PlatformRect& rect) = 0;
    // Nonzero when the look drew the whole scrollbar itself.
    virtual int PaintWholeScrollbar() = 0;
    // A drop-down: frame, displayed item and drop button; the button alone,
    // pressed while the list is open.
    virtual int DrawDropdown(const PlatformRect& rect) = 0;
    virtual int DrawDropdownButton(const PlatformRect& rect, bool pressed) = 0;
    // The background and frame of a list box.
    virtual int DrawListBox(const PlatformRect& rect) = 0;
    // One row of a list box (in_list) or the face of a drop-down, with the
    // focus rectangle when focus_rect is set and the widget is focused.
    virtual int DrawListItem(const PlatformRect& rect, OptionItem* item, bool in_list, bool focus_rect) = 0;
    virtual int DrawButton(const PlatformRect& rect, bool pressed, bool is_default) = 0;
    // Frame, background and text of an edit field or a text area.
    virtual int DrawEdit(const PlatformRect& rect) = 0;
    virtual int DrawTextArea(const PlatformRect& rect) = 0;
    virtual int DrawRadioButton(const PlatformRect& rect, bool on) = 0;
    virtual int DrawCheckBox(const PlatformRect& rect, bool on) = 0;
};

}  // namespace velka
