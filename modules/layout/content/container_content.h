#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "layout/content/box_content.h"

namespace velka {

class BlockBox;
class FloatArea;
class FloatBox;
class Line;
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
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;
    void UpdateBoxSize(LayoutContext* context) override;
    int GetWidth() override;
    std::int32_t GetHeight() override { return height_; }
    // The bottom of the last entry, 0 when the list is empty.
    std::int32_t GetContentHeight() override;
    std::int32_t AddHeight(std::int32_t delta) override;
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) override;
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
    bool IsEmpty() override { return entries_.IsEmpty(); }
    int GetLineClass() override { return static_cast<int>(width_word1_ >> kLineClassShift); }
    int GetMinimumPercent() override { return GetSmallestChildValue(); }
    // The smallest value, from 100, that the boxes of the block entries
    // report (lines are passed over).
    int GetSmallestChildValue();

    virtual int ShowsVerticalScrollbar() { return 0; }
    // How wide the content wants to be, with the borders and paddings: its
    // widest line, its block children's wants from where they stand;
    // measured when the pass finishes (the preferred width).
    void MeasurePreferredWidth(const CascadedProps& props);
    // The least width and the width without line breaks of the content,
    // with the borders and paddings, measured when the pass finishes from
    // its runs and its block children.
    void MeasureContentWidths(const CascadedProps& props);
    // After the measure: a container whose width shrinks to its content
    // takes it.
    virtual void FitToContent(const CascadedProps& props, LayoutContext* context) { (void)props, (void)context; }
    virtual void ApplyShrunkWidth(int minimum, int limit) { (void)minimum, (void)limit; }
    // The width less the left and right borders and paddings.
    virtual std::int16_t GetInnerWidth(const CascadedProps& props);

    // The height bookkeeping after an entry: bottom measured from the
    // content top, the collapsed bottom margins (positive and the negative
    // magnitude), the pending bottom and an overflow rectangle to pass to
    // the owner box (or null).
    virtual void UpdateHeight(const CascadedProps& props, int bottom, int top_margin, int negative_margin,
                              int pending_bottom, const Rect* overflow);
    // UpdateHeight with the bottom of the current entry.
    void UpdateHeightFromLastEntry(LayoutContext* context, int top_margin, int negative_margin, int pending_bottom,
                                   const Rect* overflow);

    // Line building (statuses: 1 go on, 2 restart or line committed, 3
    // failure, also without a line-building state).
    //
    // Commits the pending run to the current line, opening a new line when
    // it does not fit; with keep, held widths are folded in as well.
    [[nodiscard]] int CommitLine(LayoutContext* context, bool keep);
    // Commits with keep, but the trailing and extra widths stay pending.
    [[nodiscard]] int CommitLineKeepTrailing(LayoutContext* context);
    // Places a word or an inline object of the element: width, its part
    // counted for minimum widths (trailing), ascent, descent and height on
    // the line, ink above and below the baseline, extra outline space
    // (shift) and its break rules.
    [[nodiscard]] int PlaceItem(MarkupElement* element, LayoutContext* context, int width, int trailing, int ascent, int descent,
                  int height, int above, int below, int shift, int flags);
    // The edge (border, padding, margin) of an inline box: 1.
    [[nodiscard]] int AddInlineEdge(MarkupElement* element, int edge_width, int trailing, int shift);
    // A space after which the break rules apply: 1.
    [[nodiscard]] int AddSpace(int width, int flags, MarkupElement* element);
    // Width of the last item that may shrink away when words are split;
    // on a small screen a replaced object's element joins the run's
    // tracked objects.
    void AddExtraWidth(MarkupElement* element, int width, bool keep);
    // The pending run's replaced objects forget their line-fit hints (a
    // width in the run changed under them): committing the run writes
    // them afresh.
    void DropLineFitRun();
    // The width still free on the line, or the whole line width when the
    // break rules allow a break before an item.
    int GetRemainingWidth(int flags);
    // The running inline position where the entry's element begins: 1, 0
    // without a line-building state.
    [[nodiscard]] int GetPenX(CascadeEntry* level, LayoutContext* context, std::int32_t& x);
    // The first line whose inline span holds the position (the last line
    // is open-ended), or null.
    Line* FindLineAtPenPosition(std::int32_t position);
    // A forced break in text: commits the pending run and ends the line;
    // a break on an empty line leaves a line of the element's line height.
    [[nodiscard]] int BreakLine(LayoutContext* context, MarkupElement* element);
    // A BR element of the level: commits and finishes the line it ends
    // (an empty line takes the line height), moves below the floats its
    // clear value clears and appends a marker where the next line starts,
    // with the page-break keywords before and after it. 1, 2 restart (the
    // BR becomes the restart element), 3 failure.
    [[nodiscard]] int BreakLine(LayoutContext* context, CascadeEntry* level, int clear, int break_before, int break_after,
                  int line_height);
    // The advance from the current position on the line to the next tab
    // stop.
    int NextTabStop(const CascadedProps& props);

    // Page breaks of paged layout.
    //
    // A forced page break (the keywords always, left and right; others do
    // nothing): the document closes its current page at the current y, a
    // page-break marker stays there and the current y moves to the next
    // page's top. 1, 0 when there is no next page or no memory.
    [[nodiscard]] int InsertPageBreak(LayoutContext* context, int keyword);
    // Goes over the page-break markers that follow the current entry: a
    // pass over the kept breaks starts a new page at each one the layout
    // has reached, any other pass drops them. 1.
    int ApplyPageMarkers(LayoutContext* context);
    // Searches the entries from the last one up for a place where the page
    // from top to bottom (device coordinates) may break, at a strictness
    // from 0 (the break rules as they stand, none inside an element that
    // avoids it) to 3 (anywhere). 0 found, 1 nothing to break here, 2 not
    // found (search further out).
    int FindBreak(LayoutContext* context, int strictness, int force, int top, int bottom) override;
    // The break search against the document's current page; not found
    // with force, the owner box searches the container it sits in.
    [[nodiscard]] int TryBreak(LayoutContext* context, int strictness, int force);

    // Block children.
    //
    // Before a block child's own layout: commits and finishes what is
    // open and appends the block's entry at the current y, x inside the
    // left border and padding.
    [[nodiscard]] int BeginBlock(LayoutContext* context, CascadeEntry* level, BlockBox* block);
    // A block's top margin is known: the pending margins grow to it and
    // the current block moves down, or, at the top of a container that
    // lets margins through, they pass to the container's own box.
    void ApplyPendingMargins(LayoutContext* context, int positive, int negative);
    // After the block's size is known: its left margin, or auto margins
    // sharing the free width.
    void PlaceBlockHorizontally(LayoutContext* context, CascadeEntry* level, BlockBox* block);

    // Floats and positioned children.
    //
    // Before a float's own layout: commits the open line (not final) and
    // gives the float its top (the open line's, else below the last entry
    // with the pending margins) and its x inside the left border and
    // padding. 1, or a status of committing or opening a line.
    [[nodiscard]] int BeginFloat(LayoutContext* context, FloatBox* box, int clear);
    // After the float's size is known: the float area gives it room at its
    // side, no higher than the last float and below the floats its clear
    // value clears; a float beside the open line narrows the line.
    void PlaceFloat(LayoutContext* context, CascadeEntry* level, FloatBox* box, bool left);
    // An absolutely or fixed positioned child: on an open line it records
    // where it would have stood (its static position), otherwise its entry
    // follows the last one. 1, or a status of opening or finishing a line.
    [[nodiscard]] int BeginPositioned(LayoutContext* context, const CascadedProps& props, BlockBox* box);
    // The x where a positioned child would have started: inside the left
    // border and padding, with with_line on the open line where the pieces
    // placed so far end.
    int GetStaticX(bool with_line);
    // A run-in or compact box merges into the block after it: the current
    // block moves up to the top of the entry before it.
    void JoinPreviousEntry(LayoutContext* context);
    // At the start of this container's pass (level: its owner's level):
    // the block box of a run-in element laid out just before the owner
    // block becomes an inline box whose content opens this container's
    // first line, and the owner block moves up into its place. A run-in
    // that cannot merge (a block inside it, no parent level, a float or
    // positioned owner) stays a block. A compact element merges only when
    // its one line fits into this block's left margin, and then stands in
    // that margin. 1 merged or left as it was, 0 when memory ran out.
    [[nodiscard]] int MergeRunIn(LayoutContext* context, CascadeEntry* level, LayoutBox* box);
    // After a compact element's content was placed on the first line:
    // commits it and moves the line's start left into the margin, with a
    // space that keeps the block's own content where it starts. 1, or 0
    // when the commit ran out of memory.
    [[nodiscard]] int MoveLineIntoMargin(LayoutContext* context, int margin);
    // A float or positioned child reaches down to bottom (container
    // coordinates): the container keeps the bottom for its height, or the
    // owner box passes it on.
    void ReportChildBottom(LayoutContext* context, int bottom, int overflow, int flag);
    // The bottom of the band floats placed beside the open line reach to
    // becomes at least the value; answers the previous value.
    std::int32_t RaiseFloatBand(std::int32_t bottom);
    // The justification extras of the owner element's children's boxes,
    // from the first child on until a box answers none.
    int SumJustifyExtra(BoxWalker* walker);

    // The vertical layout list during a pass.
    //
    // Finishes the current entry and appends a new line for pieces of the
    // needed width starting at the element.
    [[nodiscard]] int OpenLine(LayoutContext* context, MarkupElement* start, int needed_width);
    // The float area lines of this container are placed beside: the owner
    // box's own, else that of the owner's level; null for none.
    FloatArea* LineFloatArea();
    // Completes the current entry: mode 0 a line follows, 1 the end of the
    // content, 2 a block follows. 2 asks for a restart after a first line.
    [[nodiscard]] int FinishLine(LayoutContext* context, int mode);
    // Links the entry after the current entry and makes it current.
    void AppendEntry(VerticalLayoutElement* entry);
    // The current entry when it is a line of a running pass, else null.
    Line* GetOpenLine();
    // 1 when the only entry is a line with room for the width.
    int FirstLineHasRoom(int width);
    // The bottom of the current entry: below a block, after the margins
    // pending there (with top_only, the top of a line that still has room
    // for the pending widths).
    std::int32_t GetCurrentBottom(bool top_only);

    ListHead& Entries() { return entries_; }
    LineLayoutState* GetState() const { return state_; }
    // Takes a line-building state from the pool for a pass: false when
    // memory runs out (the list stays as it is).
    bool TakeLayoutState();
    std::uint32_t WidthWord1() const { return width_word1_; }
    std::uint32_t WidthWord2() const { return width_word2_; }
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

public:
    // Whether the margins above the content and below it collapse into one
    // through it: a content without entries in the flow of a block of no
    // height (auto, no minimum) that margins pass at its top and its
    // bottom.
    bool CollapsesThroughWhole(const CascadedProps& props);

protected:
    // Layout start: a fresh pass resets the state, the height and the list.
    [[nodiscard]] int StartPass(CascadeEntry* level, LayoutContext* context);
    // Lays the children out, again from the restart element while the
    // first line runs with first-line properties.
    [[nodiscard]] int LayoutChildrenWithRestart(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart);
    // Deletes the old entries (unlinking the blocks), repainting lines that
    // held content.
    void ClearEntries(LayoutContext* context);
    // A run committed: the least width grows to its width counted for
    // minimum widths.
    void RecordMinimumRun(int width);
    // A run committed on a small screen: the line-fit hint of each tracked
    // replaced object grows to the run's widths (the other content, low
    // half; the part that may shrink, high half), and an object whose hint
    // grew is laid out again with it when the hint makes it narrower.
    void RaiseLineFitHints(LayoutContext* context);
    // Folds the pending run's ink into the open line's.
    void FoldPendingInk(Line* line);
    // The part of FinishLine that a line adds before the common tail.
    void FinishLineInk(LayoutContext* context, Line* line, const CascadedProps& props);
    // In the first paged pass, an entry that does not fit on the current
    // page starts the break search (forced at the end of the content): 1,
    // or 3 on failure.
    [[nodiscard]] int SearchBreakIfOverPage(LayoutContext* context, VerticalLayoutElement* entry, bool at_end);
    // Whether the level's container lays its first line out with
    // first-line properties.
    static bool UsesFirstLineRules(const CascadeEntry* level);
    // Walks the first line with the level's first-line properties in
    // force: 1 go on, 0 stop.
    [[nodiscard]] int TraverseFirstLine(BoxWalker* walker, CascadeEntry* level, Line* line);

private:
    ListHead entries_;
    std::uint32_t width_word1_ = 0;
    std::uint32_t width_word2_ = 0;
    LineLayoutState* state_ = nullptr;
    std::int32_t height_ = 0;
    // The content's width without line breaks (with its edges once the
    // pass is measured).
    std::int32_t unbroken_width_ = 0;
};

// A container with a used width of its own: blocks, list items, run-in and
// compact boxes that do not scroll.
class BlockContainer : public ContainerContent {
public:
    explicit BlockContainer(LayoutBox* owner) : ContainerContent(owner) {}
    // The used width from the width the enclosing container offers (or the
    // layout width at the root), the given width and its limits, with the
    // borders and paddings: kSizeUnchanged or kSizeChanged.
    [[nodiscard]] int ComputeSize(CascadeEntry* level, LayoutContext* context) override;
    int GetWidth() override { return used_width_; }
    bool HasOwnWidth() override { return true; }
    void SetUsedWidth(int width) { used_width_ = width; }

protected:
    // The width (with borders and paddings) an automatic width offers the
    // container; it answers the width it takes.
    virtual int TakeOfferedWidth(int offered) { return offered; }
    // The base width of a block with an automatic width less the floats
    // beside its top, when it starts a formatting context of its own.
    int NarrowBesideFloats(CascadeEntry* level, LayoutContext* context, int base);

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
    // Narrower content than the width offered: the element is laid out
    // again at the content's width (once per width offered).
    void FitToContent(const CascadedProps& props, LayoutContext* context) override;
    std::uint32_t ResetWidths() override;
    std::uint32_t ShrinkState() const { return shrink_state_; }
    void SetShrinkState(std::uint32_t state) { shrink_state_ = state; }

protected:
    // The width offered, or the content's width when a pass at the offered
    // width measured it.
    int TakeOfferedWidth(int offered) override;

private:
    std::uint32_t shrink_state_ = 0;
    // The width the content wants (with borders and paddings).
    int shrunk_width_ = 0;
};

// Every replaced object of the tree below the root forgets its line-fit
// hint: the hints were written for another layout width.
void ClearLineFitHints(MarkupElement* root);

// A width above a non-negative max-width becomes max-width, a width below
// min-width becomes min-width (min-width wins over max-width).
int ClampWidth(int width, const CascadedProps& props);

// The width percentages of a box refer to: its containing block's, else the
// view's visible width (0 without a device).
int ContainingWidth(const CascadedProps& props, LayoutContext* context);

// A percentage height in pixels: that part (percent) of the height given to
// the nearest enclosing container from the one given (less the edges of the
// containers passed on the way), the view's height at the page's root;
// CascadedProps::kAuto32 when none has one. A table cell lets the question
// through, and outside standards mode so do BODY and HTML; any other
// container without a height ends it.
int ResolvePercentageHeight(ContainerContent* enclosing, int percent, LayoutContext* context);

// The widest a line is laid out: line widths are kept in 16 bits.
inline constexpr int kMaxLineWidth = 0x7fff;

// Moves the drawing device's layout origin (its view offset) while boxes
// are placed; nothing without a device.
void MoveDeviceOrigin(LayoutContext* context, int dx, int dy);
// The drawing device's layout origin; 0 without a device.
[[nodiscard]] int DeviceX(const LayoutContext* context);
[[nodiscard]] int DeviceY(const LayoutContext* context);

}  // namespace velka
