#pragma once

#include <cstdint>
#include <optional>

#include "layout/boxes/flow_box.h"
#include "layout/lines/vertical_layout_element.h"

namespace velka {

class BlockBox;

// The entry through which a block box sits in its container's vertical
// layout list, between lines.
class BlockFace final : public VerticalLayoutElement {
public:
    explicit BlockFace(BlockBox* box) : box_(box) {}
    bool IsBlock() override { return true; }
    int TakesPart(int flag) override;
    LayoutBox* GetBlockBox() override;
    std::int32_t GetHeight() override;
    std::int32_t GetBaseline() override;
    std::int32_t GetY() override;
    int BreakAllowedBefore() override;
    int BreakAllowedAfter() override;
    int GetLineClass() override;
    // Margins collapse through the block's content with its own level
    // pushed for its properties; the levels below the container's are
    // cleared after. 0 when the level cannot be had.
    int CollapseBottomMargin(CascadeEntry* level, CollapsedMargins& margins, int flag) override;
    int CollapseTopMargin(CascadeEntry* level, CollapsedMargins& margins) override;
    // The walk through the container's list: the box's own entry walk.
    int Traverse(BoxWalker* walker, CascadeEntry* level) override;
    // The break search of the box's content, in the box's coordinates.
    int FindBreak(LayoutContext* context, int strictness, int force, int top, int bottom) override;

private:
    BlockBox* box_;
};

// A block-level box: a flow box that is also an entry of its container's
// vertical layout list, at x and y inside the container.
class BlockBox : public FlowBox {
public:
    // Flags: a page may break before, after the box; the width was given as
    // a length; the top margin of a float (bits 4-15).
    static constexpr std::uint32_t kBreakBefore = 1u << 0;
    static constexpr std::uint32_t kBreakAfter = 1u << 1;
    static constexpr std::uint32_t kFixedWidth = 1u << 2;
    // The left offset depends on no percentage: the x stays when only the
    // container's width changes.
    static constexpr std::uint32_t kFixedLeftOffset = 1u << 3;

    BlockBox(MarkupElement* element, BoxContent* content) : FlowBox(element, content), face_(this) {}

    bool IsBlockBox() override { return true; }
    // Whether the box's entry counts in a walk of its container's list
    // (flag 1: the break search and repaints after collapsed margins, 0:
    // margin collapsing and finishing): an in-flow block always.
    virtual int EntryTakesPart(int flag) {
        (void)flag;
        return 1;
    }
    bool HasFixedWidth() override { return (flags_ & kFixedWidth) != 0; }

    // Block layout: a snapshot of the old geometry, the place its container
    // gives it, margins collapsed through its content, and the content laid
    // out again only when something changed.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    // When the level is popped: the content finishes, what moved is
    // repainted, the per-pass state goes. 0 without a snapshot or when the
    // content fails.
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;
    void UpdateAfterLayout(LayoutContext* context) override;
    void InvalidateArea(LayoutContext* context) override;
    // The collapsed top margin: the container takes it, or, outside any
    // container, it becomes the box's y.
    void ApplyCollapsedMargins(LayoutContext* context, int positive, int negative) override;
    // The collapsed bottom margins and the box's extent go to the
    // container.
    void UpdateContainerExtent(LayoutContext* context, int positive, int negative) override;
    // A float or positioned descendant reaches down to bottom (the box's
    // coordinates): the box's overflow grows to it and the report goes on
    // to the container the box sits in.
    void AddChildOverflow(LayoutContext* context, int bottom, int extent, int flag) override;
    // The break search of the container the box is laid out in, forced,
    // against its current page: 1 outside a running container.
    int FindBreakInContainer(LayoutContext* context, int strictness) override;
    // Walks the box as an entry of its container's list, below the
    // container's level: the walker moves to the box, enters its element,
    // walks the content and leaves. 1 to go on, 0 when the walk stops.
    [[nodiscard]] virtual int TraverseEntry(BoxWalker* walker, CascadeEntry* level);
    // Walks the part of a line of an outer container that lies inside the
    // box's element: the content after the element a mis-nested end tag
    // linked the block to. 1 to go on with the line, 0 when it ends here.
    [[nodiscard]] int Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) override;

    BlockFace* Face() { return &face_; }
    int X() const { return x_; }
    void SetX(int x) { x_ = static_cast<std::int16_t>(x); }
    std::int32_t Y() const { return y_; }
    // The horizontal margins the box was last placed with (an auto margin
    // counts 0): a container that shrinks to its content counts them in
    // the width its child wants.
    int MarginLeft() const { return margin_left_; }
    int MarginRight() const { return margin_right_; }
    void SetHorizontalMargins(std::int16_t left, std::int16_t right) { margin_left_ = left, margin_right_ = right; }
    // The part of the box's x that auto margins gave it (its share of the
    // free width it was placed in): a container that shrinks to its content
    // leaves it out, since the share shrinks with the container.
    int AutoMarginShare() const { return auto_margin_share_; }
    void SetAutoMarginShare(int share) { auto_margin_share_ = static_cast<std::int16_t>(share); }
    // Relatively positioned classes add their stored offset.
    virtual void SetY(std::int32_t y) { y_ = y; }
    virtual void SetRelativeOffsetY(int offset) { (void)offset; }
    // How far a relative position moves the box down from its place in
    // the flow.
    virtual std::int32_t GetRelativeOffsetY() const { return 0; }
    std::uint32_t Flags() const { return flags_; }
    void SetFlags(std::uint32_t flags) { flags_ = flags; }
    // 1 when the element is this box's element or laid out inside it.
    int ContainsElement(const MarkupElement* element);

protected:
    BlockSnapshot* Snapshot() { return static_cast<BlockSnapshot*>(GetElementReference().Record()); }
    // The container of the running layout's level with its line-building
    // state, else null.
    ContainerContent* RunningContainer();
    // The container that takes the box's reports: the running one, else
    // (outside the box's own layout) that of the element around it.
    ContainerContent* ReportingContainer();
    // The kept layout of the content: its levels popped, its margins
    // collapsed, its extent reported. 1 when kept, 2 when the box moved
    // and must lay out after all, 3 on failure.
    [[nodiscard]] int KeepContent(CascadeEntry* level, LayoutContext* context, BlockSnapshot* snapshot);

    // The box's place, size and overflow amounts into the snapshot.
    void FillSnapshot(BlockSnapshot* snapshot);
    // Overflow amounts start at the outline width on every side.
    void StartOverflow(const CascadedProps& props);
    // A box laid out again: the placed floats of its float area become
    // pending, and its overflow starts from its outline.
    void BeginLayoutAgain(const CascadedProps& props);
    // The start of a float's and a positioned box's layout, once their
    // snapshot is begun: a pass resuming inside the element goes on in the
    // content from the box's place (its answer is returned, as is a
    // failure); otherwise changed takes the element's pending change, the
    // box's own step runs, the snapshot keeps the last pass's place and the
    // box notes whether its width is fixed, and nothing is returned.
    [[nodiscard]] std::optional<int> BeginOutOfFlowLayout(CascadeEntry* level, LayoutContext* context,
                                                          MarkupElement* resume, int resume_offset, bool& changed);
    // Their end: an unchanged content that no pass must walk is kept (the
    // element finished, with its floats moved when move_floats is set, and
    // its extent reported), else laid out again.
    [[nodiscard]] int LayOutContentUnlessKept(CascadeEntry* level, LayoutContext* context, bool changed,
                                              bool move_floats);

private:
    // Marks whether the box's width was given as a length (a box of its
    // own width wants that width in its container's measure).
    void NoteFixedWidth(const CascadedProps& props);

    BlockFace face_;
    std::int16_t x_ = 0;
    std::int16_t margin_left_ = 0;
    std::int16_t margin_right_ = 0;
    std::int16_t auto_margin_share_ = 0;
    std::uint32_t flags_ = 0;
    std::int32_t y_ = 0;
};

}  // namespace velka
