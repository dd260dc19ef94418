#pragma once

#include <cstdint>

#include "layout/layout_allocated.h"
#include "layout/lines/vertical_layout_element.h"
#include "layout/rect.h"

namespace velka {

class MarkupElement;

// One line of inline content in a container's vertical layout list. The
// line covers the running inline positions from its inline start to the
// inline start plus its used width.
class Line : public VerticalLayoutElement, public LayoutAllocated {
public:
    // Overflow word: bits 0-11 count the pieces on the line; bit 12 the ink
    // reaches left of the start x, bit 13 right of the available width;
    // bits 14-22 how far it reaches above the top, bits 23-31 below the
    // bottom (511: without bound). A new line keeps bit 13 and 511 below
    // until it is finished.
    static constexpr std::uint32_t kOpenOverflow = 0xff802000u;
    static constexpr std::uint32_t kItemCountMask = 0xFFF;
    static constexpr std::uint32_t kInkLeftBit = 1u << 12;
    static constexpr std::uint32_t kInkRightBit = 1u << 13;
    static constexpr int kInkAboveShift = 14;
    static constexpr int kInkBelowShift = 23;
    static constexpr std::uint32_t kInkFieldMask = 0x1FF;
    static constexpr int kUnboundedInk = 511;
    static constexpr std::uint16_t kBreakBeforeFlag = 0x4000;
    static constexpr std::uint16_t kRelayoutFlag = 0x8000;
    static constexpr std::uint16_t kTrailingSpaceMask = 0x3FFF;

    bool IsLine() override { return true; }
    bool IsRelayoutLine() override { return (flags & kRelayoutFlag) != 0; }
    std::int32_t GetHeight() override { return height; }
    std::int32_t GetBaseline() override { return baseline; }
    std::int32_t GetY() override { return top; }
    int BreakAllowedBefore() override { return (flags & kBreakBeforeFlag) ? 1 : 0; }
    // Walks the boxes of the elements on the line, moved to the line's
    // place and aligned: 1 to go on, 0 when the walk stops.
    [[nodiscard]] int Traverse(BoxWalker* walker, CascadeEntry* level) override;

    // Adds a committed run: the used width grows by the extent and the gap
    // (the space before the next run, kept as the trailing white space),
    // the piece count by count; an ascent and descent that make a height,
    // or an ascent above the baseline, raise the baseline and the height.
    void AddHeights(int extent, int gap, int count, int ascent, int descent);
    int ItemCount() const { return static_cast<int>(overflow & kItemCountMask); }
    int TrailingSpace() const { return flags & kTrailingSpaceMask; }
    // The width left free on the line, trailing white space counted free.
    int FreeWidth() const { return available_width - used_width + TrailingSpace(); }
    // How far text-align moves the line's content right: all the free
    // width for right, half of it for center, nothing otherwise.
    int AlignShift(int text_align) const;
    // The rectangle the line's ink may cover, in container coordinates.
    Rect GetLineInk() const;

    std::int32_t top = 0;
    MarkupElement* start_element = nullptr;
    // The running inline position of the line's first word.
    std::int32_t inline_start = 0;
    std::int16_t start_x = 0;
    std::int16_t available_width = 0;
    std::int16_t used_width = 0;
    std::int16_t height = 0;
    std::uint32_t overflow = kOpenOverflow;
    // Bits 0-13 the trailing white space in the used width; bit 14 a page
    // may break before the line; bit 15 made while a relayout was pending.
    std::uint16_t flags = 0;
    std::int16_t baseline = 0;
};

}  // namespace velka
