// The layout start of a container and the entries of its vertical layout
// list: opening, finishing and appending lines and blocks.

#include <algorithm>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/block_box.h"
#include "layout/boxes/content_holder_box.h"
#include "layout/content/container_content.h"
#include "layout/factory/generated_content.h"
#include "layout/floats/float_area.h"
#include "layout/lines/line.h"
#include "layout/lists/list_marker_room.h"
#include "layout/lines/line_layout_state.h"
#include "layout/lists/list_item_numbering.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// Width report flags: minimum and maximum widths, preferred widths.
constexpr std::int32_t kReportMinMax = 1;
constexpr std::int32_t kReportPreferred = 2;
// The line statistics class a pass starts with.
constexpr int kStartLineClass = 2;

bool IsStandardsMode(const LayoutContext* context) {
    return context && context->tree && context->tree->IsStandardsMode();
}

bool HasTopEdge(const CascadedProps& props) { return props.padding_top != 0 || props.border.top.width > 0; }
bool HasBottomEdge(const CascadedProps& props) {
    return props.padding_bottom != 0 || props.border.bottom.width > 0;
}

// Repaints a rectangle of container coordinates on the device.
void InvalidateAtOrigin(LayoutContext* context, const Rect& rect) {
    DrawingDevice* device = context ? context->device : nullptr;
    if (!device || rect.IsEmpty()) return;
    device->Invalidate(device->GetViewOffsetX() + rect.x, device->GetViewOffsetY() + rect.y, rect.width, rect.height,
                       false);
}

VerticalLayoutElement* EntryOf(ListLink* link) { return static_cast<VerticalLayoutElement*>(link); }

// 1 when an entry before this one takes part in the walks that ask with 0.
bool HasEarlierEntry(VerticalLayoutElement* entry) {
    for (ListLink* link = entry->Prev(); link; link = link->Prev())
        if (EntryOf(link)->TakesPart(0)) return true;
    return false;
}

// The line before this one among the entries that take part, null at the
// start of the list or when a block comes first.
Line* LineBefore(VerticalLayoutElement* entry) {
    for (ListLink* link = entry->Prev(); link; link = link->Prev()) {
        VerticalLayoutElement* before = EntryOf(link);
        if (!before->TakesPart(0)) continue;
        return before->IsLine() ? static_cast<Line*>(before) : nullptr;
    }
    return nullptr;
}

// In paged layout a page may break before the line that has the widows'
// count of lines below it (up to the one just finished) and at least the
// orphans' count above it.
void MarkBreakForWidows(Line* finished, const CascadedProps& props) {
    Line* candidate = finished;
    for (int below = 0; candidate && below < props.widows; ++below) candidate = LineBefore(candidate);
    if (!candidate) return;
    int above = 0;
    for (Line* line = LineBefore(candidate); line && above < props.orphans; line = LineBefore(line)) ++above;
    if (above >= props.orphans) candidate->flags |= Line::kBreakBeforeFlag;
}

}  // namespace

int ContainerContent::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) {
    if (!level) return kLayoutFailed;
    MarkupElement* own = OwnerElement();
    if (start && start != own) {
        if (!state_) return kLayoutFailed;
        return LayoutChildrenWithRestart(level, context, start, restart);
    }
    int status = StartPass(level, context);
    if (status != kLayoutDone) return status;
    MarkupElement* resume = nullptr;
    bool done = false;
    if (!MakeBeforeContent(own, level, context, resume, done)) return kLayoutFailed;
    return done ? kLayoutDone : LayoutChildrenWithRestart(level, context, resume, 0);
}

int ContainerContent::StartPass(CascadeEntry* level, LayoutContext* context) {
    if (!TakeLayoutState()) return kLayoutFailed;
    LineLayoutState& state = *state_;
    state.ResetForPass();
    const CascadedProps& props = level->properties;
    width_word1_ &= 3u << kLineClassShift;
    width_word2_ &= kBreakInsideBit;
    unbroken_width_ = 0;
    state.first_letter = props.has_first_letter_rules;
    state.last_break_flags = LineLayoutState::kBreakForbiddenAfter;
    state.current_y = props.border.top.width + props.padding_top;
    state.available_width = static_cast<std::int16_t>(std::max(0, static_cast<int>(GetInnerWidth(props))));
    state.quirks_height = !IsStandardsMode(context) && props.overflow == kCssKeywordVisible ? 1 : 0;
    state.tracks_line_fit = context && context->document && context->document->GetLayoutMode() != 0;
    height_ = 0;

    // Width reports pass through from the enclosing container.
    ContainerContent* enclosing = level->container != this ? level->container : nullptr;
    LineLayoutState* outer = enclosing ? enclosing->state_ : nullptr;
    LayoutBox* box = Owner();
    bool passes = box->IsContentHolder() && static_cast<ContentHolderBox*>(box)->PassesWidthReports();
    state.width_report_flags = 0;
    if (outer && passes) {
        state.width_report_flags = outer->width_report_flags;
        if (box->IsFloat()) state.width_report_flags &= ~kReportPreferred;
    }
    if (CanTakeShrunkWidth(1)) state.width_report_flags |= kReportPreferred;
    if (box->IsTableCell() || box->IsTableCaption()) state.width_report_flags |= kReportMinMax;
    state.list_counter_start = ListCounterStart(OwnerElement());
    state.list_item = box->IsListItem() ? box : (outer ? outer->list_item : nullptr);

    // The height limit, and the bottom an empty content starts with: an
    // empty block without edges lets the margins above it collapse through
    // it, reaching back up by as much as they moved it down (the margins
    // below it then collapse with them, as one).
    int height = props.height;
    if (box->IsContentHolder()) static_cast<ContentHolderBox*>(box)->ResolveHeight(level, height, context);
    if (height < 0 && height != CascadedProps::kAuto32)
        height = ResolvePercentageHeight(enclosing, -height, context);
    int initial_bottom = 0;
    if (height < 0) {
        state.height_limit = LineLayoutState::kUnset32;
        if (outer && box->IsBlockBox() && !HasTopEdge(props) && !HasBottomEdge(props) && props.min_height <= 0)
            initial_bottom = outer->current_y - static_cast<BlockBox*>(box)->Y();
    } else {
        if (props.box_sizing == kCssKeywordBorderBox)
            height -= props.border.top.width + props.border.bottom.width + props.padding_top + props.padding_bottom;
        state.height_limit = std::max(height, 0);
        initial_bottom = state.height_limit;
    }
    UpdateHeight(props, initial_bottom, 0, 0, 0, nullptr);
    SetLineClass(kStartLineClass);
    if (props.page_break_inside != kCssKeywordAvoid) width_word2_ |= kBreakInsideBit;
    ClearEntries(context);
    if (outer) {
        state.pending_run_in = outer->pending_run_in;
        outer->pending_run_in = nullptr;
    }

    state.relayout_pending = 0;
    if (props.has_first_line_rules && OwnerElement()->ParentElement()) {
        // The first line is laid out with the first-line properties, then
        // the pass runs again from where it ended.
        level->uses_first_line_props = 1;
        // Computed again under the parent's level (not under its own, which
        // would make its own container the one it is placed in).
        CascadeEntry* parent = level->Shallower() ? level->Shallower()->NearestActiveShallower() : nullptr;
        if (!level->ComputeProperties(context ? context->tree : nullptr, parent, true, false)) return kLayoutFailed;
        state.relayout_pending = 1;
    } else if (state.pending_run_in && Owner()->IsBlockBox()) {
        // A run-in laid out just before this block opens its first line.
        if (!MergeRunIn(context, level, state.pending_run_in)) return kLayoutFailed;
    }
    return kLayoutDone;
}

int ContainerContent::LayoutChildrenWithRestart(CascadeEntry* level, LayoutContext* context, MarkupElement* start,
                                                int restart) {
    bool first_line_pass = state_->relayout_pending;
    int answer = level->LayoutChildren(context, start, restart);
    while (first_line_pass && answer == kLayoutRestart && state_) {
        first_line_pass = false;
        level->ResetChain();
        answer = level->LayoutChildren(context, state_->restart_element, state_->line_start_inline);
    }
    return answer;
}

void ContainerContent::ClearEntries(LayoutContext* context) {
    bool break_pass = context && context->pass_mode == kPassPaged && context->window_flag == 2;
    ListLink* link = entries_.First();
    while (link) {
        VerticalLayoutElement* entry = EntryOf(link);
        link = link->Next();
        if (break_pass && entry->IsKeptOnRelayout()) continue;
        if (entry->IsLine() && static_cast<Line*>(entry)->ItemCount())
            InvalidateAtOrigin(context, static_cast<Line*>(entry)->GetLineInk());
        entry->Unlink();
        if (!entry->IsBlock()) delete entry;
    }
}

void ContainerContent::AppendEntry(VerticalLayoutElement* entry) {
    entry->Unlink();
    if (state_ && state_->current_entry && state_->current_entry->Head() == &entries_)
        entry->InsertAfter(state_->current_entry);
    else
        entry->PrependTo(&entries_);
    if (state_) {
        state_->current_entry = entry;
        state_->ended = 0;
    }
}

Line* ContainerContent::GetOpenLine() {
    if (!state_ || state_->ended || !state_->current_entry || !state_->current_entry->IsLine()) return nullptr;
    return static_cast<Line*>(state_->current_entry);
}

int ContainerContent::FirstLineHasRoom(int width) {
    ListLink* first = entries_.First();
    if (!first || first->Next() || !EntryOf(first)->IsLine()) return 0;
    auto* line = static_cast<Line*>(first);
    int free = line->available_width - line->used_width;
    return width >= GetWidth() - free ? 1 : 0;
}

std::int32_t ContainerContent::GetCurrentBottom(bool top_only) {
    if (!state_) return 0;
    VerticalLayoutElement* entry = state_->current_entry;
    // Below a block the next block would begin after the margins still
    // pending there, as a float does.
    int margins = state_->pending_positive_margin - state_->pending_negative_margin;
    if (!entry || !entry->TakesPart(0)) return state_->current_y + margins;
    if (!entry->IsLine()) return entry->GetY() + entry->GetHeight() + margins;
    auto* line = static_cast<Line*>(entry);
    if (top_only && line->available_width - line->used_width >= state_->PendingLineWidth()) return line->top;
    int pending = state_->pending_ascent + state_->pending_descent;
    return line->top + std::max(static_cast<int>(line->height), pending);
}

FloatArea* ContainerContent::LineFloatArea() {
    if (FloatArea* own = Owner()->GetFloatArea()) return own;
    CascadeEntry* level = Owner()->GetLayoutLevel();
    return level ? level->float_area : nullptr;
}

int ContainerContent::OpenLine(LayoutContext* context, MarkupElement* start, int needed_width) {
    if (!state_) return kLayoutFailed;
    // Where the new line begins: a restart after the first line goes on
    // from there.
    state_->restart_element = start;
    int status = FinishLine(context, 0);
    if (context && context->pass_mode == kPassPaged) (void)ApplyPageMarkers(context);
    if (status != kLayoutDone) return status;
    auto* line = new (std::nothrow) Line();
    if (!line) return kLayoutFailed;
    LineLayoutState& state = *state_;
    state.pending_space_width = 0;
    state.space_pending = 0;
    state.line_height_floor = 0;
    state.ink_left = LineLayoutState::kNoLeft;
    state.ink_right = 0;
    state.ink_above = 0;
    state.ink_below = 0;
    state.float_band_top = 0x7fffffff;
    state.float_band_bottom = LineLayoutState::kUnset32;

    CascadedProps* props = Owner()->GetLayoutProperties();
    int start_x = props ? props->padding_left + props->border.left.width : 0;
    int available = state.available_width;
    line->top = state.current_y + state.pending_positive_margin - state.pending_negative_margin;
    if (state.relayout_pending) line->flags |= Line::kRelayoutFlag;
    AppendEntry(line);

    if (props && IsStandardsMode(context)) {
        // The strut of the element's font.
        int height = ResolveLineHeight(*props);
        int ascent = props->font_ascent - (props->font_descent - height + props->font_ascent) / 2;
        state.pending_strut = static_cast<std::int16_t>(std::max<int>(state.pending_strut, height));
        state.pending_ascent = static_cast<std::int16_t>(std::max<int>(state.pending_ascent, ascent));
        state.pending_descent = static_cast<std::int16_t>(std::max<int>(state.pending_descent, height - ascent));
    }
    // The floats beside the line: it starts right of the left ones, ends
    // before the right ones and moves down until the needed width fits.
    state.room_height = 32767;
    state.next_float_boundary = 0x7fffffff;
    if (FloatArea* area = LineFloatArea()) {
        int height = std::max<int>(state.pending_strut, std::max(state.pending_ascent, std::int16_t{0}) +
                                                            std::max(state.pending_descent, std::int16_t{0}));
        int small_screen = context && context->document && context->document->GetLayoutMode() != 0 ? 1 : 0;
        int top = line->top;
        int next_top = 0;
        state.room_height =
            area->FindSpace(context, next_top, top, start_x, available, small_screen, needed_width, height);
        state.next_float_boundary = next_top;
        line->top = top;
    }

    if (props && !HasEarlierEntry(line)) {
        MakeMarkerRoom(this, start_x, available);
        start_x += props->text_indent;
        if (props->text_indent > 0) state.run_width = static_cast<std::int16_t>(state.run_width + props->text_indent);
        available = std::clamp(available - props->text_indent, 0, kMaxLineWidth);
    }
    line->start_x = static_cast<std::int16_t>(start_x);
    line->available_width = static_cast<std::int16_t>(available);
    line->start_element = start;
    line->inline_start = state.pen_origin;
    state.line_start_inline = state.pen_origin;
    state.collapsed_bottom_positive = 0;
    state.collapsed_bottom_negative = 0;
    return kLayoutDone;
}

void ContainerContent::FinishLineInk(LayoutContext* context, Line* line, const CascadedProps& props) {
    LineLayoutState& state = *state_;
    line->height = std::max(line->height, state.line_height_floor);
    if (state.float_band_top < state.float_band_bottom) {
        state.ink_above = static_cast<std::int16_t>(
            std::max<int>(state.ink_above, line->top + line->baseline - state.float_band_top));
        state.ink_below = static_cast<std::int16_t>(
            std::max<int>(state.ink_below, state.float_band_bottom - line->top - line->baseline));
    }
    int above = state.ink_above - line->baseline;
    int below = state.ink_below + line->baseline - line->height;
    std::uint32_t overflow = line->overflow & Line::kItemCountMask;
    if (above > 0 || below > 0) {
        int shift = line->AlignShift(props.text_align);
        if (state.ink_left < line->start_x) overflow |= Line::kInkLeftBit;
        if (state.ink_right > line->start_x + line->available_width) overflow |= Line::kInkRightBit;
        auto field = [](int amount) {
            return static_cast<std::uint32_t>(amount <= 0 ? 0 : std::min(amount, Line::kUnboundedInk));
        };
        overflow |= field(above) << Line::kInkAboveShift;
        overflow |= field(below) << Line::kInkBelowShift;
        Rect ink{state.ink_left + shift, line->top + line->baseline - state.ink_above,
                 std::min(state.ink_right - state.ink_left, 32767), state.ink_above + state.ink_below};
        if (line->ItemCount()) InvalidateAtOrigin(context, ink);
        if (ink.x < 0 || ink.y < 0 || ink.x + ink.width > GetWidth() || ink.y + ink.height > GetHeight()) {
            int bottom = height_ - props.border.top.width - props.padding_top - props.border.bottom.width -
                         props.padding_bottom;
            UpdateHeight(props, bottom, state.collapsed_bottom_positive, state.collapsed_bottom_negative,
                         state.pending_bottom, &ink);
        }
    }
    line->overflow = overflow;
}

int ContainerContent::SearchBreakIfOverPage(LayoutContext* context, VerticalLayoutElement* entry, bool at_end) {
    LayoutDocument* document = context->document;
    if (!document || !document->DoesNotFitOnPage(entry->GetY(), entry->GetHeight())) return kLayoutDone;
    // At the end of the content the search is forced, and goes on less
    // strictly until it places a break.
    int answer = TryBreak(context, 0, at_end ? 1 : 0);
    for (int strictness = 1; at_end && strictness <= 3 && answer != 0 && answer != kLayoutFailed; ++strictness)
        answer = TryBreak(context, strictness, 1);
    return answer == kLayoutFailed ? kLayoutFailed : kLayoutDone;
}

int ContainerContent::FinishLine(LayoutContext* context, int mode) {
    if (!state_) return kLayoutFailed;
    LineLayoutState& state = *state_;
    state.pending_run_in = nullptr;
    VerticalLayoutElement* entry = state.current_entry;
    bool takes_part = entry && entry->TakesPart(0);
    if (!state.ended && takes_part) {
        CascadedProps* props = Owner()->GetLayoutProperties();
        if (entry->IsLine()) {
            auto* line = static_cast<Line*>(entry);
            if (!line->TrailingSpace()) line->overflow = (line->overflow & ~Line::kItemCountMask) |
                                                         ((line->overflow + 1) & Line::kItemCountMask);
            if (props) {
                FinishLineInk(context, line, *props);
                if (context && context->pass_mode == kPassPaged) MarkBreakForWidows(line, *props);
                // The widest line sets the maximum content width.
                int start = line->start_x - props->border.left.width - props->padding_left;
                int right = start + line->used_width - line->TrailingSpace();
                if (right > static_cast<int>(width_word2_ & kMaximumMask))
                    width_word2_ = (width_word2_ & kBreakInsideBit) | static_cast<std::uint32_t>(right);
                // The lines since the last forced break or block would stand
                // on one line without breaks.
                if (state.paragraph_width == 0) state.paragraph_start = start;
                state.paragraph_width += state.unbroken_extra;
                state.unbroken_extra = 0;
                int unbroken = state.paragraph_width + line->used_width - line->TrailingSpace();
                unbroken_width_ = std::max(unbroken_width_, unbroken);
                state.widest_paragraph = std::max(state.widest_paragraph, state.paragraph_start + unbroken);
                state.paragraph_width += line->used_width;
            }
        }
        state.current_y = entry->GetY() + entry->GetHeight();
        bool first_paged_pass = context && context->PageMode() == kPageModeFirstPass;
        if (first_paged_pass && SearchBreakIfOverPage(context, entry, mode == 1) == kLayoutFailed)
            return kLayoutFailed;
        if (mode != 0) state.paragraph_width = state.unbroken_extra = 0;
        int break_after = state.pending_page_break_after;
        state.pending_page_break_after = LineLayoutState::kPageBreakAuto;
        if (first_paged_pass && !InsertPageBreak(context, break_after)) return kLayoutFailed;
        if (mode == 1) {
            state.last_break_flags = LineLayoutState::kBreakForbiddenAfter;
            state.pending_strut = 0;
        }
        state.pending_positive_margin = std::max(state.collapsed_bottom_positive, state.pending_bottom);
        state.pending_negative_margin = std::max<std::int16_t>(state.collapsed_bottom_negative, 0);
        state.pending_bottom = 0;
        state.list_item = nullptr;
        state.float_left_room = 0;
        state.float_right_room = 0;
    }
    if (state.relayout_pending && takes_part && mode != 1) {
        // The first line is done: the pass runs again from where the next
        // line begins. The running inline position goes on from there, so
        // that the line starts the boxes recorded on the first line stay
        // in the same measure as the lines that follow.
        std::int32_t restart_at = state.pen_origin;
        state.ResetForPass();
        state.pen_origin = restart_at;
        state.line_start_inline = restart_at;
        state.current_entry = EntryOf(entries_.Last());
        state.relayout_pending = 0;
        state.last_break_flags = LineLayoutState::kRestartBreakFlags;
        state.ended = 1;
        return kLayoutRestart;
    }
    return kLayoutDone;
}

}  // namespace velka
