// Positioned children in a container's flow, the merge of a run-in box
// into the block after it, and the reports of children that reach below
// the flow.

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/boxes/absolute_box.h"
#include "layout/content/container_content.h"
#include "layout/factory/box_factory.h"
#include "layout/lines/line.h"
#include "layout/lines/line_layout_state.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "doctree/document/document_tree.h"
#include "style/stack/element_style_reads.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// A block in the flow of the element's children: a run-in holding one
// stays a block.
bool HoldsBlock(const MarkupElement* element) {
    for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        LayoutBox* box = child->GetLayoutBox();
        if (box && box->IsBlockBox() && !box->IsFloat() && !box->IsOutOfFlow()) return true;
    }
    return false;
}

// The nearest level at or above the given one that holds the element.
CascadeEntry* LevelOf(CascadeEntry* level, const MarkupElement* element) {
    for (CascadeEntry* at = level; at; at = at->Shallower())
        if (at->element == element) return at;
    return nullptr;
}

void ReleaseScratchChain(ListHead& chain) {
    while (ListLink* link = chain.First()) {
        link->Unlink();
        ReleaseCascadeEntry(static_cast<CascadeEntry*>(link));
    }
}

}  // namespace

int ContainerContent::BeginPositioned(LayoutContext* context, const CascadedProps& props, BlockBox* box) {
    if (!state_) return kLayoutFailed;
    LineLayoutState& state = *state_;
    // An element that was inline stands where the text before it stopped:
    // the words waiting for a line go onto it first.
    if ((props.specified_flags & kSpecifiedWasInline) && state.HasPendingPieces()) {
        int status = CommitLine(context, false);
        if (status != kLayoutDone) return status;
    }
    Line* line = GetOpenLine();
    if (!line && state.restart_element) {
        int status = OpenLine(context, state.restart_element, 0);
        if (status != kLayoutDone) return status;
        line = GetOpenLine();
    }
    if (!line) {
        if (state.current_entry) {
            int status = FinishLine(context, 1);
            if (status != kLayoutDone) return status;
        }
        AppendEntry(box->Face());
        return kLayoutDone;
    }
    if (box->IsOutOfFlow())
        static_cast<AbsoluteBox*>(box)->SetLineStart(state.pen_origin + state.PendingLineWidth() - 1);
    return kLayoutDone;
}

int ContainerContent::GetStaticX(bool with_line) {
    // A line's start already lies inside the left border and padding.
    Line* line = with_line && state_ ? GetOpenLine() : nullptr;
    if (line) return line->start_x + state_->PendingLineWidth() + (state_->pen_origin - line->inline_start);
    CascadedProps* props = Owner()->GetLayoutProperties();
    return props ? props->border.left.width + props->padding_left : 0;
}

void ContainerContent::JoinPreviousEntry(LayoutContext* context) {
    VerticalLayoutElement* entry = state_ ? state_->current_entry : nullptr;
    LayoutBox* box = entry ? entry->GetBlockBox() : nullptr;
    ListLink* before = entry ? entry->Prev() : nullptr;
    if (!box || !box->IsBlockBox() || !before) return;
    auto* block = static_cast<BlockBox*>(box);
    int y = static_cast<VerticalLayoutElement*>(before)->GetY();
    MoveDeviceOrigin(context, 0, y - block->Y());
    block->SetY(y);
}

int ContainerContent::MergeRunIn(LayoutContext* context, CascadeEntry* level, LayoutBox* box) {
    if (state_) state_->pending_run_in = nullptr;
    MarkupElement* element = box ? box->GetElement() : nullptr;
    MarkupElement* parent = element ? element->ParentElement() : nullptr;
    LayoutBox* owner_box = Owner();
    // Only a run-in or compact block standing directly before a block in
    // the flow merges.
    if (!parent || !level || !context || !state_ || !box->IsBlockBox() || !owner_box->IsBlockBox() ||
        owner_box->IsFloat() || owner_box->IsOutOfFlow() || NextSiblingWithBox(element) != OwnerElement() ||
        HoldsBlock(element))
        return 1;
    CascadeEntry* parent_level = LevelOf(level->Shallower(), parent);
    LayoutBox* parent_box = parent->GetLayoutBox();
    ContainerContent* outer = parent_box ? parent_box->GetContainer() : nullptr;
    if (!parent_level || parent_level->skipped || !outer || outer == this || !outer->state_) return 1;
    // The run-in's block must be the entry just before this block's.
    VerticalLayoutElement* current = outer->state_->current_entry;
    auto* run_in_block = static_cast<BlockBox*>(box);
    if (!current || current->GetBlockBox() != owner_box || current->Prev() != run_in_block->Face()) return 1;
    // A compact element merges only when it fits on one line into this
    // block's left margin.
    int margin = level->properties.margin_left;
    bool compact = box->IsCompact();
    ContainerContent* compact_content = box->GetContainer();
    if (compact && (margin <= 0 || !compact_content)) return 1;

    ListHead scratch;
    CascadeEntry* scratch_parent = nullptr;
    int merged = 1;
    if (PrepareCascadeLevel(parent, scratch, parent_level, context->tree, scratch_parent) != 0) {
        merged = 0;
    } else if (CascadeEntry* own = scratch_parent->PushElement(context, element, true); !own) {
        merged = 0;
    } else if (compact && !compact_content->FirstLineHasRoom(margin - own->properties.margin_left -
                                                             own->properties.margin_right)) {
        // Too wide: it stays the block it was laid out as; the scratch
        // levels go without finishing its layout again.
    } else {
        // The block moves up into the run-in's place; the run-in's entry
        // goes with its old box.
        outer->JoinPreviousEntry(context);
        merged = InsertRunInBox(element, own, context);
        if (merged && own->Pop(context, true) == -2) merged = 0;
        if (merged && element->GetLayoutBox()->IsCompactHolder()) merged = MoveLineIntoMargin(context, margin);
    }
    if (scratch_parent) scratch_parent->ClearDeeper(false);
    ReleaseScratchChain(scratch);
    if (context->device) ApplySavedFontToDevice(level->properties, context->device);
    return merged;
}

int ContainerContent::MoveLineIntoMargin(LayoutContext* context, int margin) {
    int committed = CommitLine(context, false);
    if (committed == kLayoutFailed) return 0;
    Line* line = committed == kLayoutDone ? GetOpenLine() : nullptr;
    if (!line) return 1;
    LineLayoutState& state = *state_;
    // The line starts at the margin's left edge; a space as wide as the
    // rest of the margin brings the block's own content back to where its
    // lines start, and no break may fall inside it.
    int shift = line->start_x + margin;
    int placed = state.pen_origin - line->inline_start;
    line->start_x = static_cast<std::int16_t>(line->start_x - shift);
    line->available_width = static_cast<std::int16_t>(line->available_width + shift);
    state.pending_space_width = static_cast<std::int16_t>(std::max(shift - placed, 0));
    state.space_pending = 1;
    state.last_break_flags = LineLayoutState::kBreakForbiddenAfter;
    if (state.ink_left <= state.ink_right) {
        state.ink_left -= shift;
        state.ink_right -= shift;
    }
    state.pass_ink_left = std::min(state.pass_ink_left, state.ink_left);
    return 1;
}

void ContainerContent::ReportChildBottom(LayoutContext* context, int bottom, int overflow, int flag) {
    LayoutBox* box = Owner();
    CascadedProps* props = box->GetLayoutProperties();
    if (!state_ || !props) {
        box->AddChildOverflow(context, bottom, overflow, flag);
        return;
    }
    bool standards = context && context->tree && context->tree->IsStandardsMode();
    bool height_free = props->height != CascadedProps::kAuto32 || props->overflow == kCssKeywordVisible;
    bool width_free = props->width == CascadedProps::kAuto16 || box->IsTablePart() || standards;
    // Floats widen a formatting context's height; a positioned child
    // (flag) only reaches below it as overflow.
    bool passes = !box->GetFloatArea() || flag;
    if (height_free && width_free && passes) {
        box->AddChildOverflow(context, bottom, overflow, flag);
        return;
    }
    LineLayoutState& state = *state_;
    int top_edge = props->border.top.width + props->padding_top;
    state.bottom_floor = std::max(state.bottom_floor, bottom - top_edge);
    int edges = top_edge + props->border.bottom.width + props->padding_bottom;
    UpdateHeight(*props, GetHeight() - edges, state.collapsed_bottom_positive, state.collapsed_bottom_negative,
                 state.pending_bottom, nullptr);
}

std::int32_t ContainerContent::RaiseFloatBand(std::int32_t bottom) {
    if (!state_) return LineLayoutState::kUnset32;
    std::int32_t previous = state_->float_band_bottom;
    state_->float_band_bottom = std::max(previous, bottom);
    return previous;
}

int ContainerContent::SumJustifyExtra(BoxWalker* walker) {
    (void)walker;
    MarkupElement* element = OwnerElement();
    int sum = 0;
    for (MarkupElement* child = element ? element->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        LayoutBox* box = child->GetLayoutBox();
        if (!box) continue;
        int extra = box->GetJustifyExtra(nullptr);
        if (extra < 0) break;
        sum += extra;
    }
    return sum;
}

}  // namespace velka
