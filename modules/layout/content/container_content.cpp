/*
 * Closes the layout pass of a flow and answers questions about its result. FinishLayout commits
 * the pending run, laying children out again when the first line asks for a restart, then finishes
 * the last entry, measures the widths and reports the size to the owner box. The line-building
 * state is held only for a pass, while the entry list, the height and the packed width words
 * outlast it. Size, baseline and margin queries read those lasting fields.
 */
#include "layout/content/container_content.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/boxes/positioned_link.h"
#include "layout/lines/line_layout_state.h"
#include "layout/lines/vertical_layout_element.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

namespace {

// Line statistics classes.
constexpr int kNoLines = 0;
constexpr int kMostlyLongLines = 1;
constexpr int kUncountedLines = 3;

// The entry's box when it is the face of a block child.
LayoutBox* BlockBoxOf(ListLink* link) {
    return link ? static_cast<VerticalLayoutElement*>(link)->GetBlockBox() : nullptr;
}

}  // namespace

ContainerContent::~ContainerContent() {
    while (ListLink* link = entries_.First()) {
        auto* entry = static_cast<VerticalLayoutElement*>(link);
        // Unlinking comes before the ownership test: a block's face is not deleted here, and if it
        // stayed linked, First would keep returning it and the loop would not end.
        entry->Unlink();
        if (!entry->IsBlock()) delete entry;
    }
    ReleaseLayoutState();
}

void ContainerContent::ReleaseLayoutState() {
    LineLayoutState::Give(state_);
    // A null state marks the pass as over: FinishLayout and UpdateBoxSize then return early, and
    // TakeLayoutState fetches a new one.
    state_ = nullptr;
}

bool ContainerContent::TakeLayoutState() {
    if (!state_) state_ = LineLayoutState::Take();
    return state_ != nullptr;
}

int ContainerContent::FinishLayout(LayoutContext* context) {
    if (!state_) return 1;
    // The commit is repeated after a restart because laying the children out again can leave a new
    // pending run. The failure returns in here keep the state, which ReleaseLayoutState or the
    // destructor gives back later.
    for (;;) {
        int status = CommitLine(context, true);
        if (status == kLayoutDone) break;
        if (status != kLayoutRestart) return 0;
        // The first line ended here: the children are laid out again
        // from where it ended.
        CascadeEntry* level = Owner()->GetLayoutLevel();
        if (!level || !state_) return 0;
        level->ResetChain();
        status = level->LayoutChildren(context, state_->restart_element, state_->line_start_inline);
        if (status != kLayoutDone) return 0;
    }
    if (FinishLine(context, 1) != kLayoutDone) return 0;
    if (CascadedProps* props = Owner()->GetLayoutProperties()) {
        ClassifyLines(*props);
        MeasurePreferredWidth(*props);
        MeasureContentWidths(*props);
        FitToContent(*props, context);
    }
    UpdateBoxSize(context);
    // The heights are known now: boxes placed from a bottom edge take their
    // places.
    if (StackingList* list = Owner()->GetStackingList()) {
        for (ListLink* link = list->Entries().First(); link; link = link->Next()) {
            MarkupElement* element = static_cast<PositionedLink*>(link)->Element();
            if (LayoutBox* box = element ? element->GetLayoutBox() : nullptr) box->RepositionVertically(context);
        }
    }
    // This must follow UpdateBoxSize, which reads the state and does nothing without it.
    ReleaseLayoutState();
    return 1;
}

// Negative long_lines means the lines were not counted. Otherwise 3 long and 2 short lines give
// kMostlyLongLines, while 2 and 2 match no case and leave the class as it was. A single short line
// resets the class only when the content is narrow: with a font size of 16, a maximum width of 31
// does so and 32 does not.
void ContainerContent::ClassifyLines(const CascadedProps& props) {
    if (entries_.IsEmpty()) {
        SetLineClass(kNoLines);
        return;
    }
    int long_lines = state_->long_lines;
    int short_lines = state_->short_lines;
    if (long_lines < 0) {
        SetLineClass(kUncountedLines);
    } else if (short_lines == 0 || long_lines > short_lines) {
        SetLineClass(kMostlyLongLines);
    } else if (short_lines == 1 && static_cast<VerticalLayoutElement*>(entries_.First())->IsLine()) {
        if (static_cast<int>(width_word2_ & kMaximumMask) < 2 * props.font_size) SetLineClass(kNoLines);
    }
}

bool ContainerContent::CollapsesThroughTop(const CascadedProps& props) {
    return !Owner()->GetFloatArea() && props.padding_top == 0 && props.border.top.width <= 0;
}

bool ContainerContent::CollapsesThroughBottom(const CascadedProps& props) {
    return !Owner()->GetFloatArea() && props.padding_bottom == 0 && props.border.bottom.width <= 0;
}

bool ContainerContent::CollapsesThroughWhole(const CascadedProps& props) {
    // Boxes out of the flow (floats, positioned boxes) keep entries that
    // take no part: they leave the block empty.
    for (ListLink* link = entries_.First(); link; link = link->Next())
        if (static_cast<VerticalLayoutElement*>(link)->TakesPart(0)) return false;
    return props.height == CascadedProps::kAuto32 && props.min_height <= 0 && CollapsesThroughTop(props) &&
           CollapsesThroughBottom(props);
}

void ContainerContent::UpdateBoxSize(LayoutContext* context) {
    if (!state_) return;
    CascadedProps* props = Owner()->GetLayoutProperties();
    if (props && state_->current_entry && state_->current_entry->IsLine()) {
        VerticalLayoutElement* line = state_->current_entry;
        // The entry's y counts from the box's top edge, the height from the content top: y 12 and
        // height 20 with a border of 2 and padding of 5 give 25.
        int bottom = line->GetY() + line->GetHeight() - props->border.top.width - props->padding_top;
        UpdateHeight(*props, bottom, state_->collapsed_bottom_positive, state_->collapsed_bottom_negative,
                     state_->pending_bottom, nullptr);
    }
    // The collapsed margins go on to the owner only when no float area, padding or border holds
    // them in at the bottom.
    if (props && CollapsesThroughBottom(*props))
        Owner()->UpdateContainerExtent(context, state_->collapsed_bottom_positive, state_->collapsed_bottom_negative);
    else
        Owner()->UpdateContainerExtent(context, 0, 0);
}

// The content can exist before its box is set, and its width is 0 until then.
int ContainerContent::GetWidth() { return Owner() ? Owner()->GetWidth() : 0; }

std::int32_t ContainerContent::GetContentHeight() {
    auto* last = static_cast<VerticalLayoutElement*>(entries_.Last());
    return last ? last->GetY() + last->GetHeight() : 0;
}

std::int32_t ContainerContent::AddHeight(std::int32_t delta) {
    std::int32_t previous = height_;
    height_ += delta;
    return previous;
}

std::int32_t ContainerContent::GetBaseline() {
    auto* first = static_cast<VerticalLayoutElement*>(entries_.First());
    return first ? first->GetY() + first->GetBaseline() : 0;
}

LayoutBox* ContainerContent::GetFirstBlockBox() { return BlockBoxOf(entries_.First()); }

int ContainerContent::CollapseTopMargin(CascadeEntry* level, CollapsedMargins& margins) {
    BoxContent::CollapseTopMargin(level, margins);
    if (!CollapsesThroughTop(level->properties)) return 1;
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        auto* entry = static_cast<VerticalLayoutElement*>(link);
        // Floats and other entries that take no part are passed over; the first one that does is
        // the only one whose margin can meet the container's top.
        if (!entry->TakesPart(0)) continue;
        entry->CollapseTopMargin(level, margins);
        break;
    }
    return 1;
}

int ContainerContent::CollapseBottomMargin(CascadeEntry* level, CollapsedMargins& margins, int flag) {
    BoxContent::CollapseBottomMargin(level, margins, flag);
    if (!CollapsesThroughBottom(level->properties)) return 1;
    for (ListLink* link = entries_.Last(); link; link = link->Prev()) {
        auto* entry = static_cast<VerticalLayoutElement*>(link);
        if (!entry->TakesPart(0)) continue;
        // The flag is 1 whatever this call was given, so a child's bottom margin counts even where
        // the container's own was left out.
        entry->CollapseBottomMargin(level, margins, 1);
        break;
    }
    return 1;
}

int ContainerContent::GetMinMaxWidths(int& minimum, int& maximum) {
    minimum = static_cast<int>(width_word1_ & kMinimumMask);
    maximum = unbroken_width_;
    return 1;
}

int ContainerContent::GetPreferredWidth() {
    // After the shift the line class sits just above the preferred width, and the mask drops it.
    return static_cast<int>((width_word1_ >> kPreferredShift) & kMinimumMask);
}

// Clears the measured widths but keeps the line class and the break-inside bit. The answer is the
// whole earlier word, class bits included.
std::uint32_t ContainerContent::ResetWidths() {
    std::uint32_t previous = width_word1_;
    width_word1_ &= ~((kMinimumMask << kPreferredShift) | kMinimumMask);
    width_word2_ &= kBreakInsideBit;
    unbroken_width_ = 0;
    return previous;
}

int ContainerContent::GetSmallestChildValue() {
    int percent = 100;
    for (ListLink* link = entries_.First(); link; link = link->Next())
        if (LayoutBox* box = BlockBoxOf(link)) percent = std::min(percent, box->GetMinimumPercent());
    // A list that is empty or holds only lines answers 100.
    return percent;
}

std::int16_t ContainerContent::GetInnerWidth(const CascadedProps& props) {
    // The result is not clamped: a width of 100 with borders of 5 and paddings of 10 leaves 70,
    // and edges wider than the box give a negative width.
    int inner = GetWidth() - props.border.left.width - props.border.right.width - props.padding_left -
                props.padding_right;
    return static_cast<std::int16_t>(inner);
}

void ContainerContent::SetLineClass(int line_class) {
    width_word1_ = (width_word1_ & ~(3u << kLineClassShift)) | (static_cast<std::uint32_t>(line_class & 3) << kLineClassShift);
}

// Packs a minimum of 100 and a preferred width of 300 as 100 + 300 * 32768, leaving the class and
// break-inside bits alone. The values are masked, not limited, so the first two must not exceed
// 32767: 32768 would be stored as 0. The maximum is also kept unpacked, where GetMinMaxWidths
// reads it.
void ContainerContent::SetWidths(int minimum, int preferred, int maximum) {
    width_word1_ = (width_word1_ & (3u << kLineClassShift)) | (static_cast<std::uint32_t>(minimum) & kMinimumMask) |
                   ((static_cast<std::uint32_t>(preferred) & kMinimumMask) << kPreferredShift);
    width_word2_ = (width_word2_ & kBreakInsideBit) | (static_cast<std::uint32_t>(maximum) & kMaximumMask);
    unbroken_width_ = maximum;
}

std::uint32_t ShrinkToFitContainer::ResetWidths() {
    // The changed and second-pass bits go with the shrunk width, so the next pass measures the
    // content afresh.
    shrink_state_ = 0;
    shrunk_width_ = 0;
    return ContainerContent::ResetWidths();
}

}  // namespace velka
