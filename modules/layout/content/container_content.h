#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "layout/content/box_content.h"

namespace velka {

class LineLayoutState;
class VerticalLayoutElement;
struct CascadedProps;
struct Rect;

// The content of a flow: its lines and block children top to bottom in the
// vertical layout list, its measured widths, and while a layout pass runs
// its line-building state. Used as it is for table cells and captions.
//
// The first width word holds the minimum content width (bits 0-14), the
// preferred width (bits 15-29) and the line statistics class (bits 30-31);
// the second the maximum content width (bits 0-30) and whether a page may
// break inside the element (bit 31).
class ContainerContent : public BoxContent {
public:
    static constexpr std::uint32_t kMinimumMask = 0x7FFF;
    static constexpr int kPreferredShift = 15;
    static constexpr int kLineClassShift = 30;
    static constexpr std::uint32_t kMaximumMask = 0x7FFFFFFF;
    static constexpr std::uint32_t kBreakInsideBit = 0x80000000u;

    explicit ContainerContent(LayoutBox* owner) : BoxContent(owner) {}
    // Deletes its lines and markers, unlinks the block faces (their boxes
    // own them) and gives the line-building state back.
    ~ContainerContent() override;

    void ReleaseLayoutState() override;
    // Commits and finishes the last line, sets the line statistics class,
    // updates the box size and gives the state back; 1, or 0 on failure.
    int FinishLayout(LayoutContext* context) override;
    void UpdateBoxSize(LayoutContext* context) override;
    int GetWidth() override;
    std::int32_t GetHeight() override { return height_; }
    // The bottom of the last entry, 0 when the list is empty.
    std::int32_t GetContentHeight() override;
    std::int32_t AddHeight(std::int32_t delta) override;
    int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) override;
    ContainerContent* GetContainer() override { return this; }
    // Walks the lines and blocks top to bottom until the walker stops.
    int Traverse(BoxWalker* walker, CascadeEntry* level) override;
    // y of the first entry plus its baseline, 0 when the list is empty.
    std::int32_t GetBaseline() override;
    LayoutBox* GetFirstBlockBox() override;
    int CollapseBottomMargin(CascadeEntry* level, CollapsedMargins& margins, int flag) override;
    int CollapseTopMargin(CascadeEntry* level, CollapsedMargins& margins) override;
    int GetMinMaxWidths(int& minimum, int& maximum) override;
    int GetPreferredWidth() override;
    std::uint32_t ResetWidths() override;
    int IsEmpty() override { return entries_.IsEmpty() ? 1 : 0; }
    int GetLineClass() override { return static_cast<int>(width_word1_ >> kLineClassShift); }
    int GetMinimumPercent() override;

    virtual int ShowsVerticalScrollbar() { return 0; }
    virtual void ApplyShrunkWidth(int minimum, int limit) { (void)minimum, (void)limit; }
    // The width less the left and right borders and paddings.
    virtual std::int16_t GetInnerWidth(const CascadedProps& props);

    // Closes the pending line of the line-building state: 1, 2 (restart)
    // or 3 (failure, also without a state).
    int CommitLine(LayoutContext* context, bool final_line);

    ListHead& entries() { return entries_; }
    LineLayoutState* state() const { return state_; }
    // Takes a line-building state from the pool for a pass: false when
    // memory runs out (the list stays as it is).
    bool TakeLayoutState();
    std::uint32_t width_word1() const { return width_word1_; }
    std::uint32_t width_word2() const { return width_word2_; }
    void SetLineClass(int line_class);
    void SetWidths(int minimum, int preferred, int maximum);

protected:
    // Sets the line statistics class from the state's counts of long and
    // short lines.
    void ClassifyLines(const CascadedProps& props);
    // Whether margins collapse through the top (bottom) of the content: no
    // float area of its own, no padding and no border there.
    bool CollapsesThroughTop(const CascadedProps& props);
    bool CollapsesThroughBottom(const CascadedProps& props);

private:
    ListHead entries_;
    std::uint32_t width_word1_ = 0;
    std::uint32_t width_word2_ = 0;
    LineLayoutState* state_ = nullptr;
    std::int32_t height_ = 0;
};

// A container with a used width of its own: blocks, list items, run-in and
// compact boxes that do not scroll.
class BlockContainer : public ContainerContent {
public:
    explicit BlockContainer(LayoutBox* owner) : ContainerContent(owner) {}
    int GetWidth() override { return used_width_; }
    int HasOwnWidth() override { return 1; }
    void SetUsedWidth(int width) { used_width_ = width; }

private:
    std::int32_t used_width_ = -1;
};

// A block container whose width shrinks to its content: automatic widths of
// inline blocks, floats and absolutely positioned boxes. Shrink state: the
// shrunk width (bits 0-15), the width changed in this pass (bit 16), the
// second pass is done (bit 17).
class ShrinkToFitContainer : public BlockContainer {
public:
    static constexpr std::uint32_t kWidthMask = 0xFFFF;
    static constexpr std::uint32_t kWidthChanged = 1u << 16;
    static constexpr std::uint32_t kSecondPassDone = 1u << 17;

    explicit ShrinkToFitContainer(LayoutBox* owner) : BlockContainer(owner) {}
    int CanTakeShrunkWidth(int flag) override {
        return flag ? ((shrink_state_ & kWidthChanged) ? 1 : 0) : 1;
    }
    std::uint32_t ResetWidths() override;
    std::uint32_t shrink_state() const { return shrink_state_; }
    void SetShrinkState(std::uint32_t state) { shrink_state_ = state; }

private:
    std::uint32_t shrink_state_ = 0;
};

}  // namespace velka
