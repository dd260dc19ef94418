/*
 * Keeps a scrollbar's limits and position, moves the position at once or in timed steps, and
 * paints the arrows, track and thumb. Changes of position go through SetValue, which clamps them
 * and then either stores, notifies and repaints, or hands over to Glide. Glide blocks on the
 * current ScrollClock and calls the listener at each step. OnPaint works out the geometry anew
 * from the limits and leaves the thumb's rectangle behind for GetThumbRect.
 */
#include "forms/scrollbar/scrollbar_widget.h"

#include <algorithm>
#include <cstdlib>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "forms/painter/widget_metrics.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/scrollbar/scrollbar_clock.h"
#include "forms/widgets/widget_factory.h"

namespace velka {

namespace {

// Steps of a smooth scroll: a tenth of the way, 1 to 60 units, doubled
// after a scroll of more than 20 ms; a scroll under 10 ms is padded to 5 ms.
constexpr int kMaxFirstStep = 60;
constexpr std::uint32_t kQuickScroll = 10;
constexpr std::uint32_t kSlowScroll = 20;
constexpr std::uint32_t kStepPause = 5;
// A thumb is never shorter.
constexpr double kMinThumb = 15;

// The byte at shift is changed and put back in the same place, so the caller can join the channels
// with OR. With factor 0.2 and weight 2.11 a channel of 64 becomes 64 + 107.61, cut to 171; one of
// 200 would be 307.61 and is held at 255.
std::uint32_t Channel(std::uint32_t color, int shift, double factor, double weight) {
    double value = static_cast<double>(color >> shift & 0xFF) + factor * 255 * weight;
    int channel = std::clamp(static_cast<int>(value), 0, 255);
    return static_cast<std::uint32_t>(channel) << shift;
}

// Zero is a set colour (black); only negative values fall back.
std::uint32_t Pick(std::int32_t page, std::uint32_t fallback) {
    return page >= 0 ? static_cast<std::uint32_t>(page) : fallback;
}

}  // namespace

std::uint32_t ShadeColor(std::uint32_t color, double factor) {
    return Channel(color, 0, factor, 2.11) | Channel(color, 8, factor, 2.59) | Channel(color, 16, factor, 2.3);
}

int CreateScrollbarWidget(ScrollbarWidget*& out, bool horizontal) {
    return CreateConstructedWidget<ScrollbarWidget>(out, horizontal);
}

ScrollbarWidget::ScrollbarWidget(bool horizontal) : horizontal_(horizontal) {}

void ScrollbarWidget::SetLimits(int minimum, int maximum, int visible_amount) {
    if (minimum != minimum_ || maximum != maximum_ || visible_amount != visible_amount_) Invalidate();
    minimum_ = minimum;
    maximum_ = maximum;
    visible_amount_ = visible_amount;
    // The new limits must be stored by now, because SetValue clamps against them. With crossed
    // limits such as 10 and 5, a position of 10 asks for 5, is clamped back to 10 and stays.
    if (value_ < minimum_)
        SetValue(minimum_, kScrollReasonProgram, true, false);
    else if (value_ > maximum_)
        SetValue(maximum_, kScrollReasonProgram, true, false);
}

bool ScrollbarWidget::IsActive() const {
    // Widened first, since the difference of two int limits can overflow an int.
    long long range = static_cast<long long>(maximum_) - minimum_;
    return range > 0 && range + visible_amount_ > 0 && IsEnabled();
}

void ScrollbarWidget::SetValue(int value, int reason, bool notify, bool smooth) {
    // The lower limit wins when the limits cross.
    value = std::max(std::min(value, maximum_), minimum_);
    if (value == value_) return;
    // Gliding only makes sense with a listener to hear the steps; without one, or without notify,
    // the position jumps.
    if (smooth && notify && GetListener() && IntegerPrefOrDefault(kPrefSmoothScrolling)) {
        Glide(value, reason);
        return;
    }
    int old = value_;
    value_ = value;
    // The position is stored before the call, so a listener that reads GetValue sees the new one,
    // and setting that same value again from inside OnScroll returns early.
    if (notify && GetListener()) GetListener()->OnScroll(this, old, value, reason);
    Invalidate();
}

void ScrollbarWidget::Glide(int target, int reason) {
    ScrollClock& clock = GetScrollClock();
    long long distance = std::llabs(static_cast<long long>(target) - value_);
    // A distance of 250 gives steps of 25, one of 5 is raised from 0 to 1 so that the loop
    // advances, and one of 2000 is held at 60.
    long long step = std::clamp(distance / 10, 1LL, static_cast<long long>(kMaxFirstStep));
    while (value_ != target) {
        // Fetched again in each round, because the listener can go away during the callback or the
        // repaint.
        WidgetListener* listener = GetListener();
        int previous = value_;
        // The last step is cut short at the target: 255 units in steps of 25 take ten full steps
        // and one of 5.
        value_ = static_cast<int>(target > value_ ? std::min<long long>(value_ + step, target)
                                                  : std::max<long long>(value_ - step, target));
        if (!listener) {
            // Deleted meanwhile: the position arrives without the glide.
            value_ = target;
            break;
        }
        std::uint32_t before = clock.Now();
        listener->OnScroll(this, previous, value_, reason);
        std::uint32_t after = clock.Now();
        // Unsigned subtraction stays right when the tick counter wraps to 0 between the two
        // readings.
        std::uint32_t elapsed = after - before;
        // No pause follows the final step. A slow listener doubles the step instead, from 25 to 50
        // to 100, with no upper bound but the target.
        if (value_ != target && elapsed < kQuickScroll)
            clock.WaitUntil(after + kStepPause);
        else if (elapsed > kSlowScroll)
            step *= 2;
        UpdateNow();
        Invalidate();
        UpdateNow();
    }
}

void ScrollbarWidget::SetPageColors(const ScrollbarPageColors& colors) {
    page_colors_ = colors;
    uses_page_colors_ = true;
    Invalidate();
}

ScrollbarPalette ScrollbarWidget::GetPalette(const ScrollbarPalette& defaults) const {
    if (!uses_page_colors_) return defaults;
    const ScrollbarPageColors& page = page_colors_;
    bool has_base = page.base >= 0;
    // Holds 0xFFFFFFFF when the base is unset, so each use below is guarded by has_base.
    auto base = static_cast<std::uint32_t>(page.base);
    ScrollbarPalette palette;
    palette.face = Pick(page.face, has_base ? base : defaults.face);
    palette.arrow = Pick(page.arrow, defaults.arrow);
    palette.shadow = Pick(page.shadow, has_base ? ShadeColor(base, -0.5) : defaults.shadow);
    palette.dark_shadow = Pick(page.dark_shadow, has_base ? ShadeColor(base, -0.8) : defaults.dark_shadow);
    palette.highlight = Pick(page.highlight, has_base ? ShadeColor(base, 0.2) : defaults.highlight);
    palette.light_3d = Pick(page.light_3d, has_base ? base : defaults.light_3d);
    // The track has one more source than the others: its own colour, then the base, then the
    // page's highlight, which a factor of 0.5 turns white, then the default.
    if (page.track >= 0)
        palette.track = static_cast<std::uint32_t>(page.track);
    else if (has_base)
        palette.track = ShadeColor(base, 0.2);
    else if (page.highlight >= 0)
        palette.track = ShadeColor(static_cast<std::uint32_t>(page.highlight), 0.5);
    else
        palette.track = defaults.track;
    return palette;
}

void ScrollbarWidget::GetPreferredSize(int& width, int& height, int columns, int rows) {
    WidgetMetrics::GetPreferredSize(this, kWidgetTypeScrollbar, width, height, columns, rows);
}

PlatformRect ScrollbarWidget::Along(int position, int length) const {
    PlatformRect bounds = GetBounds();
    if (horizontal_) return {position, 0, length, bounds.height};
    return {0, position, bounds.width, length};
}

void ScrollbarWidget::OnPaint(WidgetPainterRegistry* registry, const PlatformRect&) {
    // On this path thumb_rect_ keeps its earlier value.
    if (registry->PaintWholeScrollbar()) return;
    PlatformRect bounds = GetBounds();
    int length = horizontal_ ? bounds.width : bounds.height;
    int start = WidgetMetrics::GetScrollbarStartArrowLength(this);
    int end = WidgetMetrics::GetScrollbarEndArrowLength(this);
    // A bar too short for both arrows is split between them: a length of 15 gives 7 each.
    if (length < start + end) start = end = length / 2;
    double track = static_cast<double>(length) - start - end + 1;
    double range = std::max(static_cast<double>(maximum_) - minimum_, 0.0);
    double total = range + visible_amount_;
    // For length 200, arrows of 16, limits 0 to 300 and 100 visible, track is 169 and thumb 100 /
    // 400 * 169 = 42.25. Position 150 then gives an offset of 63.375, so the thumb starts at 79
    // and is 42 long. A total of 0 must not be divided by.
    double thumb = total == 0 ? track : visible_amount_ / total * track;
    thumb = std::max(thumb, kMinThumb);
    double offset = 0;
    if (range == 0)
        thumb = track - 1;
    else
        offset = std::clamp((track - thumb) / range * (static_cast<double>(value_) - minimum_), 0.0, track);
    bool fits = thumb < track;
    int thumb_start = start + static_cast<int>(offset);
    int thumb_length = static_cast<int>(std::clamp(thumb, 0.0, track));
    int track_end = length - end;

    registry->DrawScrollbarArrow(Along(0, start), horizontal_ ? kArrowLeft : kArrowUp, false);
    thumb_rect_ = Along(thumb_start, thumb_length);
    if (fits) {
        registry->DrawScrollbarTrack(Along(start, thumb_start - start));
        registry->DrawScrollbarThumb(thumb_rect_);
        registry->DrawScrollbarTrack(Along(thumb_start + thumb_length, track_end - thumb_start - thumb_length));
    } else {
        // No room for a thumb: the whole track shows, nothing stale.
        registry->DrawScrollbarTrack(Along(start, track_end - start));
    }
    registry->DrawScrollbarArrow(Along(track_end, end), horizontal_ ? kArrowRight : kArrowDown, false);
}

}  // namespace velka
