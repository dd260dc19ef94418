#pragma once

#include <cstdint>

#include "layout/content/box_content.h"

namespace velka {

// The content of an inline box: its children are laid out on the lines of
// the enclosing container (its layout lays them out from the start element
// on), so the content keeps only the width it has produced on the current
// line.
class InlineContent : public BoxContent {
public:
    using BoxContent::BoxContent;

    std::int32_t GetHeight() override { return 0; }
    std::int32_t GetContentHeight() override { return 0; }
    std::int32_t GetBaseline() override { return 0; }
    int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) override;

    // Adds to the width; answers the width before.
    std::int32_t AddWidth(std::int32_t width) {
        std::int32_t previous = width_;
        width_ += width;
        return previous;
    }
    std::int32_t Width() const { return width_; }

private:
    std::int32_t width_ = 0;
};

}  // namespace velka
