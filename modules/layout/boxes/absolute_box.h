#pragma once

#include <cstdint>

#include "layout/boxes/block_box.h"
#include "layout/boxes/positioned_link.h"
#include "layout/floats/float_area.h"

namespace velka {

// An absolutely or fixed positioned block with z-index auto, out of the
// flow. It is placed by the constraint equations against its containing
// block: the padding box of the nearest positioned ancestor, the view for a
// fixed box. An axis whose two offsets are auto keeps the box where the
// flow would have put it (its static position): x and y then count from
// the container the box sits in; otherwise they count from the containing
// box's origin (the view's for a fixed box). The box starts a formatting
// context and joins the stacking list of its stacking context with z-index
// 0.
class AbsoluteBox : public BlockBox {
public:
    // The offsets from the containing block that mark the box as standing
    // where the flow put it.
    static constexpr int kStaticHorizontal = 0x8000;
    static constexpr std::int32_t kStaticVertical = static_cast<std::int32_t>(0x80000000u);
    // The placement word: placed from its right edge, the containing box's
    // right border width, placed from its bottom edge, the containing box's
    // bottom border width, position: fixed.
    static constexpr std::uint32_t kRightPlaced = 1u << 0;
    static constexpr int kRightBorderShift = 1;
    static constexpr std::uint32_t kRightBorderMask = 0x3fffu << kRightBorderShift;
    static constexpr std::uint32_t kBottomPlaced = 1u << 15;
    static constexpr int kBottomBorderShift = 16;
    static constexpr std::uint32_t kBottomBorderMask = 0x7fffu << kBottomBorderShift;
    static constexpr std::uint32_t kFixed = 1u << 31;

    AbsoluteBox(MarkupElement* element, BoxContent* content) : BlockBox(element, content), link_(element) {}

    bool IsPositioned() override { return true; }
    bool IsOutOfFlow() override { return true; }
    bool IsFixed() override { return (placement_ & kFixed) != 0; }
    // Out of the flow: the entry counts in no walk of its container.
    int EntryTakesPart(int flag) override {
        (void)flag;
        return 0;
    }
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
    // A box placed from a line is reached on the line that holds its
    // place there by the walks that do not visit it from its stacking list
    // (walks towards a target), and walked from its container's origin.
    [[nodiscard]] int Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) override;
    bool HasLineStart() override { return !Face()->Head(); }
    std::int32_t GetLineStart() override { return static_position_; }
    void SetLineStart(std::int32_t position) { static_position_ = position; }
    std::uint32_t Placement() const { return placement_; }
    // The offsets from the containing block the positioned layout stores
    // (static until it stores them).
    bool HasHorizontalOffset() const { return horizontal_offset_ != kStaticHorizontal; }
    bool HasVerticalOffset() const { return vertical_offset_ != kStaticVertical; }

    // Positioned layout: the box takes its static position from its
    // container, solves its width and place against the containing block,
    // joins its stacking list and lays its content out from its place.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    // The width of the constraint equation (the content's computed width
    // comes in; the shrink-to-fit width where the equation leaves it).
    void ResolveWidth(CascadeEntry* level, int& width, LayoutDocument* document) override;
    // The height the equation gives (auto where the content decides it).
    void ResolveHeight(CascadeEntry* level, int& height, LayoutContext* context) override;
    // The containing block less the given horizontal offsets (or the static
    // one) while the box is laid out.
    int GetAvailableWidth(const CascadedProps& props, int offered) override;
    // Moves the device origin back to where the box's container stands and
    // the positioning origin back to the containing box's.
    void UpdateAfterLayout(LayoutContext* context) override;
    // The box's extent, with what overflows it when that shows, goes to
    // its container, counted from the container, as the bottom of an
    // out-of-flow child.
    void UpdateContainerExtent(LayoutContext* context, int positive, int negative) override;
    // A positioned descendant's bottom is the box's overflow only: it
    // reaches the container with the box's own extent.
    void AddChildOverflow(LayoutContext* context, int bottom, int extent, int flag) override;
    // A box placed from its bottom edge takes its place once its own height
    // and the containing block's are known.
    void RepositionVertically(LayoutContext* context) override;
    // A box placed from its right edge whose layout was kept (the element
    // around it kept its own) follows the containing block's width.
    void RepositionHorizontally(LayoutContext* context) override;

private:
    // One axis of the constraint equation.
    struct Axis;
    // The constraint equation's horizontal axis before it is solved, the
    // static position put in for two auto offsets.
    [[nodiscard]] Axis HorizontalAxis(const CascadedProps& props) const;
    // The vertical axis, likewise.
    [[nodiscard]] Axis VerticalAxis(const CascadedProps& props) const;
    // The containing block: the origin of its padding box from the
    // containing box's origin and its size; whether its height is known.
    struct ContainingBlock {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool height_known = true;
    };
    // The containing box's right and bottom borders are read from its
    // properties while it is laid out and kept in the placement word for a
    // re-placement after its layout, when they are no longer at hand.
    ContainingBlock FindContainingBlock(LayoutContext* context);
    [[nodiscard]] int KeepBorder(int width, std::uint32_t mask, int shift);
    // Whether the box stands among the parts of a table (a child of a
    // table, row group, row or column), which lay out no flow of their own:
    // it is placed against its containing block all the same.
    bool AmongTableParts();
    // Reports the bottom of a box among table parts to the container of
    // its containing block (fixed boxes extend no page).
    void ReportBelowTableParts(LayoutContext* context);
    // Whether the box is placed against a containing block this pass: it
    // has a container laying it out, or stands among table parts (the
    // root's box is neither, a block at the top of the view).
    bool IsPlaced();
    // Solves the vertical equation: y, and the height for the content.
    void PlaceVertically(const CascadedProps& props, LayoutContext* context);

    PositionedLink link_;
    FloatArea area_;
    std::uint32_t placement_ = 0;
    int horizontal_offset_ = kStaticHorizontal;
    std::int32_t vertical_offset_ = kStaticVertical;
    std::int32_t static_position_ = kNoLineStart;
    // Per pass: where the box would stand in the flow (container
    // coordinates), the device origins of its container and of the
    // containing box, the containing block and the height for the content.
    int static_x_ = 0;
    std::int32_t static_y_ = 0;
    int container_x_ = 0;
    std::int32_t container_y_ = 0;
    int positioning_x_ = 0;
    std::int32_t positioning_y_ = 0;
    ContainingBlock block_;
    std::int32_t resolved_height_ = 0;
    // The right offset and margin of a box placed from its right edge, the
    // bottom ones of a box placed from its bottom edge.
    int right_offset_ = 0;
    int bottom_offset_ = 0;
};

// An absolutely or fixed positioned block with a z-index, and the root box
// of the document: a stacking context with a list of its own.
class StackingAbsoluteBox : public AbsoluteBox {
public:
    using AbsoluteBox::AbsoluteBox;
    StackingList* GetStackingList() override { return &list_; }
    void BeginContentLayout() override { list_.BeginPass(); }

private:
    StackingList list_;
};

}  // namespace velka
