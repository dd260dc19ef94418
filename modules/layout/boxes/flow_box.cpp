/*
 * Keeps how far content reaches past each side of a box, and works out the area it may paint and
 * the area it is clipped to. AddOverflow only raises the amounts, which start at 0, so none goes
 * negative; ClampBottomOverflow can lower the bottom one again. GetOverflowExtent turns the
 * amounts back into an extent, with reserved values standing for unbounded sides.
 */
#include "layout/boxes/flow_box.h"

#include <algorithm>
#include <type_traits>

#include "style/cascade/cascaded_props.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr std::int16_t kNoClip = static_cast<std::int16_t>(0x8000);
constexpr std::int16_t kAutoClipLeft = static_cast<std::int16_t>(0x8001);
constexpr std::int32_t kAutoClipTop = static_cast<std::int32_t>(0x80000001u);

// One axis of a clip: the start and size from the clip's edges (auto: the
// box's own), keeping the size when hidden overflow already cuts shorter.
void ClipAxis(int start_edge, int end_edge, int auto_mark, int size, bool keep_shorter, int& start, int& length) {
    if (start_edge != auto_mark) start = start_edge;
    int end = end_edge == auto_mark ? size : end_edge;
    int clipped = end - start;
    // A box 100 wide with hidden overflow and a right border of 10 comes in with length 90: two
    // auto edges give 100 and leave 90, while edges 5 and 60 give 55, which is taken.
    if (!(keep_shorter && clipped >= length)) length = clipped;
}

}  // namespace

int FlowBox::AddOverflow(const OverflowExtent& extent) {
    int grew = 0;
    auto raise = [&grew](auto& field, auto value) {
        if (value > field) {
            field = static_cast<std::remove_reference_t<decltype(field)>>(value);
            grew = 1;
        }
    };
    raise(overflow_left_, std::min(-extent.x, 0x7fff));
    // The top is kept in 16 bits with 65535 as the unbounded mark, so a larger reach becomes
    // unbounded instead of wrapping.
    if (-extent.y > 65535) {
        raise(overflow_top_, static_cast<int>(kUnboundedTop));
    } else {
        raise(overflow_top_, -extent.y);
    }
    // Otherwise, in a box 100 wide, an extent at x -5 with width 120 reaches -5 + 120 - 100 = 15
    // past the right edge.
    if (extent.width == kUnboundedRight)
        raise(overflow_right_, static_cast<int>(kUnboundedRight));
    else
        raise(overflow_right_, std::min(extent.x + extent.width - static_cast<int>(GetWidth()), 0x7fff));
    if (extent.height == kUnboundedBottom)
        raise(overflow_bottom_, kUnboundedBottom);
    else
        raise(overflow_bottom_, extent.y + extent.height - GetHeight());
    return grew;
}

void FlowBox::ClampBottomOverflow(int amount, int minimum) {
    if (overflow_bottom_ == 0 || overflow_bottom_ == kUnboundedBottom) return;
    // An overflow of 30 less 20 leaves 10, which a minimum of 15 raises to 15.
    overflow_bottom_ = std::max(overflow_bottom_ - amount, 0);
    overflow_bottom_ = std::max(overflow_bottom_, minimum);
}

OverflowExtent FlowBox::GetOverflowExtent() {
    OverflowExtent extent;
    extent.x = -overflow_left_;
    bool top_unbounded = overflow_top_ == kUnboundedTop;
    extent.y = top_unbounded ? kUnboundedTopY : -static_cast<int>(overflow_top_);
    extent.width = std::min(static_cast<int>(GetWidth()) + overflow_left_ + overflow_right_, 0x7fff);
    extent.height = top_unbounded || overflow_bottom_ == kUnboundedBottom
                        ? kUnboundedBottom
                        : GetHeight() + overflow_top_ + overflow_bottom_;
    return extent;
}

OverflowExtent FlowBox::GetClipExtent(const CascadedProps& props, bool with_borders) {
    OverflowExtent extent{0, static_cast<int>(GetWidth()), 0, GetHeight()};
    bool hidden = with_borders && props.overflow == kCssKeywordHidden;
    if (hidden) {
        extent.width -= std::max<int>(props.border.right.width, 0);
        extent.height -= std::max<int>(props.border.bottom.width, 0);
    }
    // The left edge alone tells whether a clip is set at all.
    if (props.clip_left != kNoClip && IsOutOfFlow()) {
        ClipAxis(props.clip_top, props.clip_bottom, kAutoClipTop, GetHeight(), hidden, extent.y, extent.height);
        ClipAxis(props.clip_left, props.clip_right, kAutoClipLeft, static_cast<int>(GetWidth()), hidden, extent.x,
                 extent.width);
    }
    return extent;
}

}  // namespace velka
