#pragma once

#include <cstdint>

#include "layout/layout_allocated.h"
#include "layout/lines/vertical_layout_element.h"

namespace velka {

class MarkupElement;

// One line of inline content in a container's vertical layout list.
class Line : public VerticalLayoutElement, public LayoutAllocated {
public:
    // Ink bounds: bit 13 set (the ink may reach right of the line) and
    // unbounded below, until the line is finished.
    static constexpr std::uint32_t kOpenOverflow = 0xff802000u;
    static constexpr std::uint16_t kBreakBeforeFlag = 0x4000;
    static constexpr std::uint16_t kRelayoutFlag = 0x8000;
    static constexpr std::uint16_t kTrailingSpaceMask = 0x3FFF;

    int IsLine() override { return 1; }
    int IsRelayoutLine() override { return (flags & kRelayoutFlag) ? 1 : 0; }
    std::int32_t GetHeight() override { return height; }
    std::int32_t GetBaseline() override { return baseline; }
    std::int32_t GetY() override { return top; }
    int BreakAllowedBefore() override { return (flags & kBreakBeforeFlag) ? 1 : 0; }
    // Walks the boxes of the elements on the line, moved to the line's
    // place and aligned: 1 to go on, 0 when the walk stops.
    int Traverse(BoxWalker* walker, CascadeEntry* level) override;

    std::int32_t top = 0;
    MarkupElement* start_element = nullptr;
    std::int32_t inline_start = 0;
    std::int16_t start_x = 0;
    std::int16_t available_width = 0;
    std::int16_t used_width = 0;
    std::int16_t height = 0;
    std::uint32_t overflow = kOpenOverflow;
    std::uint16_t flags = 0;
    std::int16_t baseline = 0;
};

}  // namespace velka
