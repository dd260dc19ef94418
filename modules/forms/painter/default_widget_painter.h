#pragma once

#include <cstdint>

#include "forms/painter/widget_painter.h"
#include "forms/widgets/widget.h"

namespace velka {

class ButtonWidget;
struct ScrollbarPalette;

// The classic three-dimensional look in the system colours: frames and
// fills in document units through the drawing device, so they zoom with
// it, and arrow heads and check marks in screen pixels, so they stay crisp.
class DefaultWidgetPainter : public WidgetPainter {
public:
    void BeginPaint(DrawingDevice* device, Widget* widget) override;
    int SupportsStyledWidgets() override { return 1; }
    int DrawScrollbarArrow(const PlatformRect& rect, int direction, bool pressed) override;
    int DrawScrollbarTrack(const PlatformRect& rect) override;
    int DrawScrollbarThumb(const PlatformRect& rect) override;
    int PaintWholeScrollbar() override { return 0; }
    int DrawDropdown(const PlatformRect& rect) override;
    int DrawDropdownButton(const PlatformRect& rect, bool pressed) override;
    int DrawListBox(const PlatformRect& rect) override;
    int DrawListItem(const PlatformRect& rect, OptionItem* item, bool in_list, bool focus_rect) override;
    int DrawButton(const PlatformRect& rect, bool pressed, bool is_default) override;
    int DrawEdit(const PlatformRect& rect) override;
    int DrawTextArea(const PlatformRect& rect) override;
    int DrawRadioButton(const PlatformRect& rect, bool on) override;
    int DrawCheckBox(const PlatformRect& rect, bool on) override;

    // The rows of an arrow head in a square of that many screen pixels.
    static int ArrowRows(int smaller_side);

private:
    // Lines of one unit: top and left in one colour, bottom and right in
    // the other.
    void Frame(const PlatformRect& rect, std::uint32_t top_left, std::uint32_t bottom_right);
    void SunkenFrame(const PlatformRect& rect);
    void RaisedFrame(const PlatformRect& rect, std::uint32_t outer_top_left, std::uint32_t outer_bottom_right,
                     std::uint32_t inner_top_left, std::uint32_t inner_bottom_right);
    // Every other unit along the edges inverted.
    void FocusRect(const PlatformRect& rect);
    void ArrowHead(const PlatformRect& rect, int direction, std::uint32_t color);
    // A button with an arrow head: a scrollbar's arrows and a drop-down's
    // button.
    void ArrowButton(const PlatformRect& rect, int direction, bool pressed, const ScrollbarPalette& palette,
                     bool active);
    void CheckMark(const PlatformRect& whole, const PlatformRect& box, std::uint32_t color);
    // A one-pixel line of the screen in a colour.
    void ScreenLine(int x, int y, int width, int height, std::uint32_t color);
    ScrollbarPalette Palette() const;
    std::uint32_t TextColor() const;
    std::uint32_t BackgroundColor() const;
    // The mark and inner colours of a radio button or check box.
    void MarkColors(std::uint32_t& mark, std::uint32_t& inner) const;
    // The label of a radio button or check box beside its box; answers the
    // label's rectangle, empty without a label.
    PlatformRect MarkLabel(const PlatformRect& rect, const PlatformRect& box, std::uint32_t color);
    // A 13 x 13 box, vertically centred; at the left with a label.
    PlatformRect MarkBox(const PlatformRect& rect, bool with_label) const;
    ButtonWidget* Button() const;

    DrawingDevice* device_ = nullptr;
    Widget* widget_ = nullptr;
    std::uint32_t face_ = 0;
    std::uint32_t light_ = 0;
    std::uint32_t shadow_ = 0;
    std::uint32_t dark_shadow_ = 0;
    std::uint32_t text_ = 0;
    std::uint32_t window_ = 0;
    WidgetColors colors_;
};

}  // namespace velka
