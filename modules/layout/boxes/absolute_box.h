#pragma once

#include <cstdint>

#include "layout/boxes/block_box.h"
#include "layout/boxes/positioned_link.h"

namespace velka {

// An absolutely or fixed positioned block with z-index auto. Its position
// word's sign bit marks a fixed box; it keeps where it would have stood in
// the flow (its static pen position, unset until the line layout passes
// it).
class AbsoluteBox : public BlockBox {
public:
    AbsoluteBox(MarkupElement* element, BoxContent* content) : BlockBox(element, content), link_(element) {}

    int IsPositioned() override { return 1; }
    int IsOutOfFlow() override { return 1; }
    int IsFixed() override { return position_word_ < 0 ? 1 : 0; }
    PositionedLink* GetPositionedLink() override { return &link_; }
    // Walked in the foreground phase (or a walk of one phase), except the
    // document's root box, which every walk starts with; the content is
    // walked in both phases of its own.
    int TraverseEntry(BoxWalker* walker, CascadeEntry* level) override;
    int HasLineStart() override { return 1; }
    std::int32_t GetLineStart() override { return static_position_; }
    void SetLineStart(std::int32_t position) { static_position_ = position; }
    std::int32_t position_word() const { return position_word_; }
    void SetPositionWord(std::int32_t word) { position_word_ = word; }

private:
    PositionedLink link_;
    std::int32_t position_word_ = 0;
    std::int32_t static_position_ = kNoLineStart;
};

// An absolutely or fixed positioned block with a z-index, and the root box
// of the document.
class StackingAbsoluteBox : public AbsoluteBox {
public:
    using AbsoluteBox::AbsoluteBox;
};

}  // namespace velka
