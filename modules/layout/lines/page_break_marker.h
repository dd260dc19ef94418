#pragma once

#include <cstdint>

#include "layout/layout_allocated.h"
#include "layout/lines/vertical_layout_element.h"

namespace velka {

// The entry a forced page break leaves in its container's vertical layout
// list in paged layout: no height, at the y where the page was closed. It
// is the one entry a pass over the kept page breaks keeps; it counts only
// in the break search and the repaint walk, so that finishing it leaves
// the current y at the next page's top.
class PageBreakMarker : public VerticalLayoutElement, public LayoutAllocated {
public:
    explicit PageBreakMarker(std::int32_t y) : y_(y) {}

    bool IsKeptOnRelayout() override { return true; }
    int TakesPart(int flag) override { return flag; }
    std::int32_t GetHeight() override { return 0; }
    std::int32_t GetBaseline() override { return 0; }
    std::int32_t GetY() override { return y_; }

private:
    std::int32_t y_;
};

}  // namespace velka
