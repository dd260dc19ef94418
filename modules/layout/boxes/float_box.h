#pragma once

#include <cstdint>

#include "layout/boxes/block_box.h"
#include "layout/floats/float_area.h"

namespace velka {

// A block floated left or right, out of the flow: its container places it
// at its side of the float area of its formatting context, where lines
// and blocks that follow narrow beside it. A float starts a formatting
// context of its own. It keeps its place in document coordinates for the
// float area's search: the top of its margin box, its inner margin edge
// (the right edge of a left float, the left edge of a right float) and its
// vertical margins.
class FloatBox : public BlockBox {
public:
    FloatBox(MarkupElement* element, BoxContent* content) : BlockBox(element, content), link_(this) {}

    bool IsFloat() override { return true; }
    // A float counts only in the walks that ask with 1.
    int EntryTakesPart(int flag) override { return flag; }
    FloatArea* GetFloatArea() override { return &area_; }
    // A float breaks no page of its container.
    int FindBreakInContainer(LayoutContext* context, int strictness) override {
        (void)context, (void)strictness;
        return 1;
    }
    // A float placed from within a line is reached through the line.
    bool HasLineStart() override { return !Face()->Head(); }
    // Float layout: the container gives the float its top and side, the
    // float area its room; the content is laid out again only when
    // something changed.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    // The float's extent goes to its container, which keeps it for its
    // height (or passes it on); the float band of the open line reaches
    // down to the float's bottom.
    void UpdateContainerExtent(LayoutContext* context, int positive, int negative) override;
    // Floats are walked in the foreground phase (or a walk of one phase),
    // with both phases of their own content there.
    int TraverseEntry(BoxWalker* walker, CascadeEntry* level) override;
    // A float placed beside a line is reached through the line: it is
    // walked from the container's place.
    int Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) override;

    FloatLink* Link() { return &link_; }
    // Document y of the top of the margin box, and of its bottom.
    std::int32_t FloatTop() const { return top_; }
    std::int32_t FloatBottom() { return top_ + top_margin_ + GetHeight() + bottom_margin_; }
    // Document x of the inner margin edge.
    int InnerEdge() const { return inner_edge_; }
    // The float comes from an ALIGN attribute (never in the small-screen
    // layout modes).
    bool IsAttributeFloat() const { return attribute_float_; }
    // Floated right (else left).
    bool IsRightFloat() const { return right_; }
    int TopMargin() const { return top_margin_; }
    int BottomMargin() const { return bottom_margin_; }
    // Sets the place directly (tests of the float area).
    void SetFloatPlace(std::int32_t top, int inner_edge, int top_margin, int bottom_margin, bool attribute) {
        top_ = top, inner_edge_ = inner_edge, top_margin_ = top_margin, bottom_margin_ = bottom_margin;
        attribute_float_ = attribute;
    }

protected:
    // A relatively positioned float moves by its offset after it is placed.
    virtual void ApplyRelativeOffset(CascadeEntry* level, LayoutContext* context) { (void)level, (void)context; }

private:
    // The float area the float is placed in: that of the level it is laid
    // out at, else null.
    FloatArea* PlacingArea();

    FloatArea area_;
    FloatLink link_;
    std::int32_t top_ = 0;
    int inner_edge_ = 0;
    int top_margin_ = 0;
    int bottom_margin_ = 0;
    bool attribute_float_ = false;
    bool right_ = false;
};

// A float with relative position: placed as a float, then moved by its
// offset; positioned descendants are placed against it.
class RelativeFloatBox : public FloatBox {
public:
    using FloatBox::FloatBox;
    bool IsPositioned() override { return true; }

protected:
    void ApplyRelativeOffset(CascadeEntry* level, LayoutContext* context) override;
};

}  // namespace velka
