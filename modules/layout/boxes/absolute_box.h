#pragma once

#include <cstdint>

#include "layout/boxes/block_box.h"
#include "layout/boxes/positioned_link.h"
#include "layout/floats/float_area.h"

namespace velka {

// An absolutely or fixed positioned block with z-index auto. Its position
// word's sign bit marks a fixed box; it keeps where it would have stood in
// the flow (its static pen position, unset until the line layout passes
// it).
//
// Not built yet: the positioned layout (containing-block offsets, the
// stacking lists of positioned boxes). Until then the box is laid out as a
// plain block where the flow reaches it; its offsets stay static, so every
// walk finds it at its place in the flow.
class AbsoluteBox : public BlockBox {
public:
    // The offsets from the containing block that mark the box as standing
    // where the flow put it.
    static constexpr int kStaticHorizontal = 0x8000;
    static constexpr std::int32_t kStaticVertical = static_cast<std::int32_t>(0x80000000u);

    AbsoluteBox(MarkupElement* element, BoxContent* content) : BlockBox(element, content), link_(element) {}

    int IsPositioned() override { return 1; }
    int IsOutOfFlow() override { return 1; }
    int IsFixed() override { return position_word_ < 0 ? 1 : 0; }
    PositionedLink* GetPositionedLink() override { return &link_; }
    FloatArea* GetFloatArea() override { return &area_; }
    // Walked in the foreground phase (or a walk of one phase), except the
    // document's root box, which every walk starts with; the content is
    // walked in both phases of its own. The box's x and y count from its
    // containing block: a box with stored offsets is moved from where the
    // walk reaches it (its container's place) to the walker's stacking
    // origin plus its offsets (the view's origin for a fixed box), and
    // while its content is walked the stacking origin is the box's place.
    int TraverseEntry(BoxWalker* walker, CascadeEntry* level) override;
    int HasLineStart() override { return 1; }
    std::int32_t GetLineStart() override { return static_position_; }
    void SetLineStart(std::int32_t position) { static_position_ = position; }
    std::int32_t PositionWord() const { return position_word_; }
    void SetPositionWord(std::int32_t word) { position_word_ = word; }
    // The offsets from the containing block the positioned layout stores
    // (static until it stores them).
    bool HasHorizontalOffset() const { return horizontal_offset_ != kStaticHorizontal; }
    bool HasVerticalOffset() const { return vertical_offset_ != kStaticVertical; }
    void SetOffsets(int horizontal, std::int32_t vertical) {
        horizontal_offset_ = horizontal;
        vertical_offset_ = vertical;
    }

private:
    PositionedLink link_;
    FloatArea area_;
    std::int32_t position_word_ = 0;
    int horizontal_offset_ = kStaticHorizontal;
    std::int32_t vertical_offset_ = kStaticVertical;
    std::int32_t static_position_ = kNoLineStart;
};

// An absolutely or fixed positioned block with a z-index, and the root box
// of the document.
class StackingAbsoluteBox : public AbsoluteBox {
public:
    using AbsoluteBox::AbsoluteBox;
};

}  // namespace velka
