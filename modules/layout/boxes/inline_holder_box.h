#pragma once

#include <cstdint>

#include "layout/boxes/content_holder_box.h"
#include "layout/boxes/positioned_link.h"
#include "layout/floats/float_area.h"

namespace velka {

struct InlineMetrics;

// The shift of an inline item from the baseline by its vertical-align, for
// an item reaching `above` over and `below` under its alignment point,
// against the parent's text ascent and descent: a length lifts by itself,
// sub lowers by half the ascent, super lifts by as much, text-top and
// text-bottom line up with the parent's text, middle puts the item's
// middle a third of the ascent over the baseline; baseline and the rest 0.
// Positive values lower the item.
int GetVerticalAlignOffset(const CascadedProps& props, int above, int below);

// The ascent, descent and spaces of an inline item of the height (margins
// included) on its line, from its vertical-align and the metrics of the
// enclosing inline element's box (null: none), moved down by the shift the
// plain inline elements around the item give their content's baseline;
// top and bottom aligned items are aligned to the line box instead.
// Extends the enclosing metrics to take the item in.
void ComputeLineMetrics(InlineMetrics& record, const CascadedProps& props, int content_height,
                        LayoutBox* enclosing, int inline_shift = 0);

// A content holder that sits on a line like a word: a replaced element, a
// form control or an inline block. Its content sizes it; while its element
// is laid out the holder keeps its metrics on the line in its layout
// record and reports its width to the enclosing inline element.
class InlineHolderBox : public ContentHolderBox {
public:
    using ContentHolderBox::ContentHolderBox;

    bool IsInlineHolder() override { return true; }
    bool HasLineStart() override { return true; }
    std::int32_t GetLineStart() override { return line_start_; }
    void SetLineStart(std::int32_t start) { line_start_ = start; }
    bool IsReplacedKind() override { return GetContent() && GetContent()->IsReplacedKind(); }

    // The holder's metrics record for the level, made when missing; null
    // when memory runs out.
    InlineMetrics* BeginMetrics(CascadeEntry* level);
    InlineMetrics* Metrics();
    // Computes the record's metrics from the content's height and the
    // level's properties.
    void UpdateLineMetrics();

    // Sizes the content and lays it out (unless nothing changed), and
    // records where on the enclosing container's line the holder begins.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    // When the level is popped: the holder goes onto the line as one item
    // of its margin-box width with its line metrics; the width goes to the
    // enclosing inline element. 0 without a layout record, when the content
    // fails to finish or the container fails.
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;

    int AddInlineWidth(int width) override;
    void GetLineMetrics(LineMetrics& metrics) override;
    void ExtendLineMetrics(int above, int below) override;
    void ResetLineMetrics() override;
    int GetJustifyExtra(Line* line) override;
    void UpdateAfterLayout(LayoutContext* context) override;
    int MeasureInLine(BoxWalker* walker, CascadeEntry* level, int baseline, std::int32_t line_end_x,
                      MarkupElement* element, int& top, int& bottom) override;
    // Walks the content at the holder's place on the line: 0 when the line
    // ends at the holder (or before it) or the walk stops, else 1.
    // A holder that a stacking list holds (one with a z-index) is walked
    // from its stacking context instead.
    int Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) override;
    // The walk from the holder's stacking context, with the walker at the
    // holder's border box: 0 when the walk stops, else 1.
    int TraverseStacked(BoxWalker* walker, CascadeEntry* level);
    // The top of the content below the top of a line of the baseline and
    // height, by the vertical-align of the properties: the margin box sits
    // where the holder's line metrics put it (top and bottom at the line's
    // edges).
    int GetContentTop(const CascadedProps& props, int line_baseline, int line_height);
    // Visits the boxes the holder stacks by its z-index, around its content:
    // those of negative z-index (positive false), then those of z-index 0
    // and above. 1 to go on, 0 when the walk stops. A holder without a
    // stacking list of its own stacks nothing.
    virtual int TraverseStackingList(BoxWalker* walker, CascadeEntry* level, bool positive) {
        (void)walker, (void)level, (void)positive;
        return 1;
    }

private:
    // Walks the content with the walker at the holder's border box (its
    // own level pushed), as wide as the content with the extra width a
    // justified line gives it: 0 when the walk stops, else 1. A positioned
    // holder is the containing box of the absolute boxes inside it: the
    // walker's stacking origin stands at it meanwhile.
    int WalkContent(BoxWalker* walker, CascadeEntry* own, int justify_extra);
    // On a small screen a replaced element's level takes the horizontal
    // extras its line-fit hint shrinks, as its layout measured them.
    void FitToSizeRange(BoxWalker* walker, CascadeEntry* level);
    // The break rules of the holder's item on the line.
    int BreakRules(CascadeEntry* level, LayoutContext* context);

    std::int32_t line_start_ = 0;
};

// A relatively positioned holder.
class RelativeInlineHolderBox : public InlineHolderBox {
public:
    using InlineHolderBox::InlineHolderBox;
    bool IsPositioned() override { return true; }
};

// A relatively positioned holder with a z-index: the box joins the
// positioned boxes of its stacking context.
class StackingInlineHolderBox : public LinkedBox<RelativeInlineHolderBox> {
public:
    using LinkedBox::LinkedBox;
};

// inline-block: an inline holder whose content is a block container that
// starts its own block formatting context.
class InlineBlockBox : public InlineHolderBox {
public:
    using InlineHolderBox::InlineHolderBox;
    bool IsInlineBlock() override { return true; }
    FloatArea* GetFloatArea() override { return &area_; }

private:
    FloatArea area_;
};

class RelativeInlineBlockBox : public InlineBlockBox {
public:
    using InlineBlockBox::InlineBlockBox;
    bool IsPositioned() override { return true; }
};

// Relative position with a z-index: the box joins the positioned boxes of
// its stacking context, and the positioned boxes inside it stack in its
// own list, walked with its content.
class StackingInlineBlockBox : public StackingBox<RelativeInlineBlockBox> {
public:
    using StackingBox::StackingBox;
    int TraverseStackingList(BoxWalker* walker, CascadeEntry* level, bool positive) override;
};

}  // namespace velka
