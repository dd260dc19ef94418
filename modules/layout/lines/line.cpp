/*
 * Accumulates committed runs into a line's width, baseline and height, then derives the alignment
 * shift and ink rectangle from those totals. Each run's gap enters the used width but is also kept
 * as trailing space, so the free width can discount whichever gap came last.
 */
#include "layout/lines/line.h"

#include <algorithm>

#include "style/vocabulary/css_vocabulary.h"

namespace velka {

void Line::AddHeights(int extent, int gap, int count, int ascent, int descent) {
    used_width = static_cast<std::int16_t>(used_width + extent + gap);
    flags = static_cast<std::uint16_t>((flags & ~kTrailingSpaceMask) | (gap & kTrailingSpaceMask));
    overflow = (overflow & ~kItemCountMask) | ((overflow + static_cast<std::uint32_t>(count)) & kItemCountMask);
    // A run of no height still sets the baseline when it reaches above it
    // (text of line-height 0 stands half its font's height above the line).
    if (ascent + descent < 1 && ascent < 1) return;
    if (height == 0 && baseline == 0) {
        baseline = static_cast<std::int16_t>(ascent);
    } else if (ascent > baseline) {
        // A higher ascent pushes the baseline down and the height grows by the same amount,
        // keeping the depth below it. After a run of 12 over 4 (height 16), one of 15 over 2 gives
        // baseline 15, height 19.
        height = static_cast<std::int16_t>(height + ascent - baseline);
        baseline = static_cast<std::int16_t>(ascent);
    }
    height = static_cast<std::int16_t>(std::max(static_cast<int>(height), baseline + descent));
}

int Line::AlignShift(int text_align) const {
    int free = FreeWidth();
    if (free <= 0) return 0;
    if (text_align == kCssKeywordRight) return free;
    if (text_align == kCssKeywordCenter) return free / 2;
    return 0;
}

Rect Line::GetLineInk() const {
    Rect ink{start_x, top, available_width, height};
    if (overflow & kInkLeftBit) {
        // Widening by the distance moved keeps the right edge: x 10 and width 100 still end at
        // 110.
        ink.width += ink.x + 32768;
        ink.x = -32768;
    }
    if (overflow & kInkRightBit) ink.width = 32767;
    int above = static_cast<int>((overflow >> kInkAboveShift) & kInkFieldMask);
    if (above == kUnboundedInk) {
        ink.height += ink.y + 32768;
        ink.y = -32768;
    } else {
        ink.y -= above;
        ink.height += above;
    }
    int below = static_cast<int>((overflow >> kInkBelowShift) & kInkFieldMask);
    ink.height = below == kUnboundedInk ? 32767 : ink.height + below;
    return ink;
}

}  // namespace velka
