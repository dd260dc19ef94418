#pragma once

#include <cstdint>

#include "layout/boxes/content_holder_box.h"
#include "layout/boxes/positioned_link.h"
#include "layout/rect.h"

namespace velka {

// How far the inline elements from the level up to the block that holds
// their lines move the baseline of their text by their vertical-align
// (sub, super, text-top, middle, text-bottom, a length or a percentage):
// positive values lower the text. Levels of other boxes end the sum.
int InlineBaselineShift(const CascadeEntry* level);

// Walks the boxes of the parent's children on a line that resumes inside
// the parent at the element `from` (a descendant): from the child that
// holds it to the last child. An inline element on the way to `from` began
// on an earlier line and is walked from there too; the others are passed
// through. 0 when a box ends the walk of the line.
int TraverseChildrenFrom(BoxWalker* walker, CascadeEntry* level, Line* line, int offset, MarkupElement* parent,
                         MarkupElement* from);

// The box of an inline element, and of every display without a class of
// its own: its content is an InlineContent. It keeps where the line layout
// placed it in the flow (its pen position).
class InlineBox : public ContentHolderBox {
public:
    using ContentHolderBox::ContentHolderBox;

    bool IsInlineBox() override { return true; }
    // Takes the element's pending change and lays the children out into the
    // enclosing container's lines, from the resume element when the pass
    // resumes inside the element. A fresh pass first makes the element's
    // before content when it has before rules and none yet.
    // A fresh pass also notes where on the enclosing container's lines the
    // element begins, and FinishLayout where it ends.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;
    // Enters the element's level below the line's, offers the walker the
    // element's piece of the line (its background and borders: the text
    // height with the vertical paddings and borders, the left edge on the
    // first piece, the right edge on the last), and walks the children's
    // boxes on the line: 0 when one of them ends the walk of the line.
    int Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) override;
    // The same walk at the level of the element's parent, also for a
    // run-in walked on the lines of the block it merged into. With `from`
    // the line resumes inside the element at that descendant, after a block
    // the element holds: the piece has no left edge and the children are
    // walked from the one that holds `from`.
    int TraversePiece(BoxWalker* walker, CascadeEntry* level, Line* line, int offset,
                      MarkupElement* from = nullptr);
    bool HasLineStart() override { return true; }
    std::int32_t GetLineStart() override { return line_start_; }
    void SetLineStart(std::int32_t position) { line_start_ = position; }
    // Where the element's inline content ends, kNoLineStart while unknown.
    std::int32_t LineEnd() const { return line_end_; }

private:
    // The element's piece of the line in line coordinates, false when it
    // has none there.
    // The piece moves down by the shift of its text's baseline.
    // A resumed piece is never the element's first.
    bool PieceOnLine(const Line& line, const CascadedProps& props, int shift, bool resumed, Rect& piece,
                     bool& first, bool& last);

    std::int32_t line_start_ = 0;
    std::int32_t line_end_ = kNoLineStart;
};

// Relative position, z-index auto.
class RelativeInlineBox : public InlineBox {
public:
    using InlineBox::InlineBox;
    bool IsPositioned() override { return true; }
};

// Relative position with a z-index: the box joins the positioned boxes of
// its stacking context.
class StackingInlineBox : public LinkedBox<RelativeInlineBox> {
public:
    using LinkedBox::LinkedBox;
};

// A run-in element merged into the block that follows it: its content
// goes onto that block's lines. The merge lays it out through InlineBox's
// Layout; a pass over its own parent's children meets it first, and there
// it becomes a block again (the block after it takes it in once more).
class InsertedInlineBox : public InlineBox {
public:
    using InlineBox::InlineBox;
    bool IsInserted() override { return true; }
    bool IsRunInHolder() override { return true; }
    // Replaces itself with a block box and lays that out: the box is
    // deleted on the way.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
};

// A compact element placed in the margin of the block that follows it.
class InsertedCompactInlineBox : public InsertedInlineBox {
public:
    using InsertedInlineBox::InsertedInlineBox;
    bool IsCompactHolder() override { return true; }
};

}  // namespace velka
