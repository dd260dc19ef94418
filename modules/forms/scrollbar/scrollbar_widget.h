#pragma once

#include <cstdint>

#include "forms/widgets/widget.h"
#include "render/widgets/widget_listener.h"

namespace velka {

// The colours a page gives its scrollbars, each -1 when unset.
struct ScrollbarPageColors {
    std::int32_t face = -1;
    std::int32_t arrow = -1;
    std::int32_t base = -1;
    std::int32_t shadow = -1;
    std::int32_t dark_shadow = -1;
    std::int32_t highlight = -1;
    std::int32_t light_3d = -1;
    std::int32_t track = -1;
};

// The colours a scrollbar is drawn in (0x00BBGGRR).
struct ScrollbarPalette {
    std::uint32_t face;
    std::uint32_t arrow;
    std::uint32_t shadow;
    std::uint32_t dark_shadow;
    std::uint32_t highlight;
    std::uint32_t light_3d;
    std::uint32_t track;
};

// A colour shaded by a factor: each channel moves by factor x 255 x 2.11
// (red), 2.59 (green) or 2.3 (blue), truncated, within 0 to 255. -0.5 and
// -0.8 give black and 0.5 white for every colour.
std::uint32_t ShadeColor(std::uint32_t color, double factor);

// Shows a range, the part of it that is visible and a position, and
// reports position changes to its listener. Document views, scrollable
// containers, list boxes and text areas keep its range and steps and move
// it when they scroll; it handles no input of its own. With the preference
// "Smooth Scrolling" a notified position change glides there in steps,
// blocking until it arrives.
class ScrollbarWidget : public Widget, public ScrollbarControl {
public:
    explicit ScrollbarWidget(bool horizontal);

    // Stores the limits (repainting when one changed) and moves a position
    // outside them to the nearest limit, notifying with reason 0.
    void SetLimits(int minimum, int maximum, int visible_amount);
    void SetSteps(int small, int large) {
        small_step_ = small;
        large_step_ = large;
    }
    // Moves the position, kept within the limits; nothing for the current
    // one. The listener hears OnScroll when notify is set.
    void SetValue(int value, int reason, bool notify, bool smooth);
    int GetMinimum() const { return minimum_; }
    int GetMaximum() const { return maximum_; }
    int GetVisibleAmount() const { return visible_amount_; }
    int GetSmallStep() const { return small_step_; }
    int GetLargeStep() const { return large_step_; }
    // A range to scroll and enabled.
    bool IsActive() const;
    // The thumb of the last paint, in widget coordinates.
    PlatformRect GetThumbRect() const { return thumb_rect_; }

    void SetPageColors(const ScrollbarPageColors& colors);
    void ClearPageColors() { uses_page_colors_ = false; }
    bool UsesPageColors() const { return uses_page_colors_; }
    // The page colours where set, else derived from the page's base colour,
    // else the defaults.
    ScrollbarPalette GetPalette(const ScrollbarPalette& defaults) const;

    // ScrollbarControl.
    bool IsHorizontal() const override { return horizontal_; }
    int GetValue() const override { return value_; }

    void SetChecked(int value) override { SetValue(value, kScrollReasonProgram, true, false); }
    int IsChecked() override { return value_; }
    void GetPreferredSize(int& width, int& height, int columns, int rows) override;
    int GetType() override { return kWidgetTypeScrollbar; }

protected:
    void OnPaint(WidgetPainterRegistry* registry, const PlatformRect& rect) override;

private:
    // A piece along the bar: from position for length, across its
    // thickness.
    PlatformRect Along(int position, int length) const;
    void Glide(int target, int reason);

    int small_step_ = 10;
    int large_step_ = 50;
    int minimum_ = 0;
    int maximum_ = 0;
    int visible_amount_ = 0;
    int value_ = 0;
    bool horizontal_;
    PlatformRect thumb_rect_;
    ScrollbarPageColors page_colors_;
    bool uses_page_colors_ = false;
};

[[nodiscard]] int CreateScrollbarWidget(ScrollbarWidget*& out, bool horizontal);

}  // namespace velka
