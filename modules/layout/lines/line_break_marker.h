#pragma once

#include <cstdint>

#include "layout/layout_allocated.h"
#include "layout/lines/vertical_layout_element.h"

namespace velka {

class MarkupElement;

// The entry a forced line break (a BR element) leaves in its container's
// vertical layout list: no height, at the y where the next line starts.
// Its kind says where a page may break: 1 neither before nor after it, 2
// before only, 3 before and after, 4 after only.
class LineBreakMarker : public VerticalLayoutElement, public LayoutAllocated {
public:
    static constexpr int kNoBreak = 1;
    static constexpr int kBreakBeforeOnly = 2;
    static constexpr int kBreakEither = 3;
    static constexpr int kBreakAfterOnly = 4;

    LineBreakMarker(MarkupElement* element, std::int32_t y, int kind) : element_(element), y_(y), kind_(kind) {}

    std::int32_t GetHeight() override { return 0; }
    std::int32_t GetBaseline() override { return 0; }
    std::int32_t GetY() override { return y_; }
    int BreakAllowedBefore() override { return kind_ == kBreakBeforeOnly || kind_ == kBreakEither ? 1 : 0; }
    int BreakAllowedAfter() override { return kind_ == kBreakAfterOnly || kind_ == kBreakEither ? 1 : 0; }
    // Tells the walker of the forced break (the text collector writes a
    // line end): 1.
    [[nodiscard]] int Traverse(BoxWalker* walker, CascadeEntry* level) override;

    MarkupElement* Element() const { return element_; }
    int Kind() const { return kind_; }

private:
    MarkupElement* element_;
    std::int32_t y_;
    int kind_;
};

}  // namespace velka
