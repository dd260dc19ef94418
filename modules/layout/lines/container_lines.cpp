// The primitives through which inline layouts place words, spaces, inline
// box edges and objects on a container's current line and commit lines.
//
// Pieces gather in the pending run until a break opportunity comes: the run
// is then committed to the open line, or to a new line when it does not fit
// there. The running inline position (the pen origin) counts every
// committed width and space of the pass, so that boxes can record where
// they begin and lines can be found again from such a position.

#include <algorithm>

#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/container_content.h"
#include "layout/content/replaced_content.h"
#include "layout/lines/line.h"
#include "layout/lines/line_layout_state.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"

namespace velka {

namespace {

constexpr int kTabStopChars = 8;
// The mask keeps the low 13 bits of the average width, so a tab of eight characters is at most 8 *
// 8191 = 65528 wide.
constexpr int kAverageCharMask = 0x1fff;

// Whether a break may fall between a piece with the previous break rules
// and the next piece.
bool AllowsBreak(int previous, int next) {
    // One side's permission is enough unless the other side forbids the break. When neither side
    // allows one, there is no break, even if neither forbids it.
    return ((previous & LineLayoutState::kBreakAllowedAfter) && !(next & LineLayoutState::kBreakForbiddenBefore)) ||
           (!(previous & LineLayoutState::kBreakForbiddenAfter) && (next & LineLayoutState::kBreakAllowedBefore));
}

template <typename Field>
void Raise(Field& field, int value) {
    // The comparison is made in int, before the cast to the field's possibly narrower type, so a
    // value the field can't hold is not caught here.
    if (value > field) field = static_cast<Field>(value);
}

template <typename Field>
void Lower(Field& field, int value) {
    if (value < field) field = static_cast<Field>(value);
}

// Widens the pending run's ink by a piece of the width at the current end
// of the run.
void WidenPendingInk(LineLayoutState& state, int width, int above, int below, int shift) {
    // Callers widen the ink before they add the piece to words_width, so the sum still gives the
    // piece's start. Reversing that order would move the ink right by the piece's own width.
    int at = state.inline_offset_x + state.pen_origin + state.words_width;
    Lower(state.pending_ink_left, at - shift);
    Raise(state.pending_ink_right, at + width + shift);
    // The inline y offset counts downward: it takes from the ink above and adds to the ink below.
    // With above 12, below 3 and an offset of 4, the run reaches 8 up and 7 down.
    Raise(state.pending_ink_above, above + shift - state.inline_offset_y);
    Raise(state.pending_ink_below, below + shift + state.inline_offset_y);
}

// Whether the object loses width when fitted with the run's widths: its
// hint fits it within its max-width when the run (the other content and
// the parts that may shrink, own) is wider than that, sharing the room
// left beside the other content among the shrinking parts. Only then is it
// laid out again with its hint (an object of one pixel, say, keeps that
// pixel).
bool NarrowsWhenFitted(ReplacedContent* content, int mode, int others, std::uint32_t own) {
    int least = 0;
    int most = 0;
    if (!content || !content->GetMinMaxWidths(mode, least, most)) return false;
    const int maximum = content->GetFitMaximum();
    // With own at 0, a maximum below others would pass this test and reach the division by own, so
    // callers have to check that own is positive first.
    if (maximum < 0 || maximum >= others + static_cast<long long>(own)) return false;
    const int preferred = content->GetPreferredWidth();
    const long long shrinking = std::max(preferred - least, 0);
    const int room = std::max(maximum - others, 0);
    // Example: least 20, preferred 100, maximum 150, others 100 and own 80 leave a room of 50, so
    // the fitted width is 20 + 80 * 50 / 80 = 70, which is less than 100. The product is made in
    // long long so that it can't overflow int.
    const int fitted = std::max(least + static_cast<int>(shrinking * room / own), 1);
    return fitted < preferred;
}

// Calls visit with every element from first to last (a run's tracked
// range; without last, to the end of the tree) whose box is of a replaced
// kind.
template <typename Visit>
void ForEachReplacedElement(TreeNode* first, const TreeNode* last, Visit visit) {
    for (TreeNode* node = first; node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        LayoutBox* box = element->GetLayoutBox();
        if (box && box->IsReplacedKind()) visit(element, box);
        // The test comes after the visit, so last itself is included. A null first visits nothing.
        if (node == last) break;
    }
}

}  // namespace

// Moves the run's ink into the container's totals and the pass's totals. Run positions count on
// across lines, so the line's own start is taken off: with start_x 10 and inline_start 300, ink
// from 320 to 350 lands at 30 to 60. An empty range, left beyond right, changes nothing, not even
// the pass's line height.
void ContainerContent::FoldPendingInk(Line* line) {
    LineLayoutState& state = *state_;
    if (state.pending_ink_left > state.pending_ink_right) return;
    // From running inline positions to the container's x.
    int offset = line->start_x - line->inline_start;
    Lower(state.ink_left, offset + state.pending_ink_left);
    Raise(state.ink_right, offset + state.pending_ink_right);
    Raise(state.ink_above, state.pending_ink_above);
    Raise(state.ink_below, state.pending_ink_below);
    Raise(state.pass_line_height, line->height);
    Lower(state.pass_ink_left, offset + state.pending_ink_left);
    Raise(state.pass_ink_right, offset + state.pending_ink_right);
    Raise(state.pass_ink_above, state.pending_ink_above);
    Raise(state.pass_ink_below, state.pending_ink_below);
}

// Takes the pending run out of the state, finds or opens a line for it and books its widths. With
// keep, held edge widths join the run, and trailing and extra widths are cleared even if there was
// no run; without keep, an empty run leaves those two for the next one. If no line can be opened,
// the status is returned with the run's widths already zeroed.
int ContainerContent::CommitLine(LayoutContext* context, bool keep) {
    if (!state_) return kLayoutFailed;
    LineLayoutState& state = *state_;
    if (state.words_width || state.edge_width) {
        int space = state.pending_space_width;
        bool had_space = state.space_pending;
        int count = state.item_count;
        // This happens before the width is summed, so that held edges count in the fit test below.
        if (keep && (state.held_taken || state.held_edge || state.held_trailing)) {
            state.words_width = static_cast<std::int16_t>(state.words_width + state.held_taken + state.held_edge);
            state.trailing_width += state.held_trailing;
            state.held_taken = state.held_edge = state.held_trailing = 0;
        }
        int width = state.edge_width + state.words_width;
        state.space_pending = 0;
        state.pending_space_width = 0;
        state.words_width = 0;
        state.edge_width = 0;
        state.item_count = 0;

        Line* line = GetOpenLine();
        int height = state.pending_ascent + state.pending_descent;
        // The pending space stands behind the run and is left out of the test, so a line can end
        // in a space that no longer fits. With 100 available and 70 used, a run of 30 stays and
        // one of 31 opens a new line. Too little height left also opens one.
        if (!line || line->available_width - line->used_width < width || state.room_height < height) {
            int status = OpenLine(context, state.pending_first_element, width);
            if (status != kLayoutDone) return status;
            line = GetOpenLine();
            if (!line) return kLayoutFailed;
            // PlaceItem raises the count only when a space is pending. A single word with no space
            // behind it arrives with 0, and this gives the new line a count of 1.
            if (!had_space) ++count;
        }
        Raise(state.line_height_floor, state.pending_strut);
        line->AddHeights(width, space, count, state.pending_ascent, state.pending_descent);
        FoldPendingInk(line);
        state.pen_origin += space + width;
        // The hints and the minimum width are both computed from trailing_width and extra_width,
        // so these two calls have to come before the resets below.
        if (state.first_tracked) RaiseLineFitHints(context);
        RecordMinimumRun(state.trailing_width);
        state.run_position += space + state.trailing_width;
        state.trailing_width = 0;
        state.extra_width = 0;
    } else if (keep) {
        state.trailing_width = 0;
        state.extra_width = 0;
    }
    state.pending_first_element = nullptr;
    state.ResetPendingExtents();
    return kLayoutDone;
}

// Packs two widths into one attribute: the other content in the low 16 bits, the shrinking parts
// in the high 16. Each half is raised on its own, so the hint keeps the largest value of each over
// several runs: an old 100 and 50 with a new 120 and 40 gives 120 | 50 << 16 = 3276920. The clamps
// keep one half from spilling into the other.
void ContainerContent::RaiseLineFitHints(LayoutContext* context) {
    LineLayoutState& state = *state_;
    const auto others = static_cast<std::uint32_t>(std::clamp(state.trailing_width, 0, 0xFFFF));
    const auto own = static_cast<std::uint32_t>(std::clamp(state.extra_width, 0, 0xFFFF));
    const int mode = context && context->document ? context->document->GetLayoutMode() : 0;
    ForEachReplacedElement(state.first_tracked, state.last_tracked, [&](MarkupElement* element, LayoutBox* box) {
        const int space = element->NamespaceIndex();
        const auto old = static_cast<std::uint32_t>(element->GetAttr(kAttrLineFit, kValueNumber, 0, space));
        const std::uint32_t raised = std::max(old & 0xFFFF, others) | std::max(old >> 16, own) << 16;
        const auto value = static_cast<std::intptr_t>(raised);
        // The hint is stored whenever it grows, but the element is marked dirty only if this run's
        // widths would narrow it. The check of own guards the division in NarrowsWhenFitted.
        if (raised != old && element->SetAttr(kAttrLineFit, kValueNumber, value, false, space, false) == 0 &&
            context && context->tree && own > 0 &&
            NarrowsWhenFitted(static_cast<ReplacedContent*>(box->GetContent()), mode, static_cast<int>(others), own))
            element->MarkDirty(context->tree, true, true);
    });
    // The range belongs to the run just committed; the next run starts tracking afresh.
    state.first_tracked = state.last_tracked = nullptr;
}

// Clears the hints of the elements tracked for the uncommitted run. The tracked range itself stays
// set.
void ContainerContent::DropLineFitRun() {
    if (state_)
        ForEachReplacedElement(state_->first_tracked, state_->last_tracked,
                               [](MarkupElement* element, LayoutBox*) { ClearLineFitHint(element); });
}

void ClearLineFitHints(MarkupElement* root) {
    if (root) ForEachReplacedElement(root, nullptr, [](MarkupElement* element, LayoutBox*) { ClearLineFitHint(element); });
}

void ContainerContent::RecordMinimumRun(int width) {
    // A committed run is a piece no line break splits: the widest one is
    // the least width of the content.
    if (width > static_cast<int>(width_word1_ & kMinimumMask))
        width_word1_ = (width_word1_ & ~kMinimumMask) | (static_cast<std::uint32_t>(std::min(width, 0x7fff)));
}

// Commits the run but carries its trailing and extra widths over into the next one. CommitLine
// adds the trailing width to run_position and the next commit will add it again, so it is taken
// off here: with a space of 5 and a trailing width of 40, the position moves by 45 - 40 = 5.
int ContainerContent::CommitLineKeepTrailing(LayoutContext* context) {
    if (!state_) return kLayoutFailed;
    std::int32_t trailing = state_->trailing_width;
    std::int32_t extra = state_->extra_width;
    int status = CommitLine(context, true);
    if (state_) {
        state_->trailing_width = trailing;
        state_->extra_width = extra;
        state_->run_position -= trailing;
    }
    return status;
}

// Decides whether a break falls before the piece. If so, the run so far is committed and the piece
// starts a new one; if not, the piece and the space before it extend the run. Edges held by
// AddInlineEdge are added last, so they go with this piece and not with the run before it.
int ContainerContent::PlaceItem(MarkupElement* element, LayoutContext* context, int width, int trailing, int ascent,
                                int descent, int height, int above, int below, int shift, int flags) {
    if (!state_) return kLayoutFailed;
    LineLayoutState& state = *state_;
    // The previous rules are read before they are overwritten, since the break depends on both
    // sides. The new flags stay in place even if the commit fails.
    int previous = state.last_break_flags;
    state.last_break_flags = static_cast<std::int16_t>(flags);
    if (!state.pending_first_element) state.pending_first_element = element;
    if (state.space_pending) ++state.item_count;
    // A run that would pass kMaxLineWidth is cut even where no break is allowed. The sum is made
    // in int, before the 16-bit fields take it.
    bool too_wide = state.pending_space_width + state.edge_width + state.words_width + width > kMaxLineWidth;
    if (AllowsBreak(previous, flags) || too_wide) {
        int status = CommitLine(context, false);
        if (status != kLayoutDone) return status;
        // A held edge comes before this piece, so its element is the one that begins the new run.
        state.pending_first_element = state.held_element ? state.held_element : element;
        state.pending_strut = static_cast<std::int16_t>(height);
        state.pending_ascent = static_cast<std::int16_t>(ascent);
        state.pending_descent = static_cast<std::int16_t>(descent);
        WidenPendingInk(state, width, above, below, shift);
        state.words_width = static_cast<std::int16_t>(width);
    } else {
        Raise(state.pending_strut, height);
        // Ascent and descent are raised separately, so the run can be taller than each of its
        // pieces: 12 over 3 together with 10 over 5 gives 12 over 5, a height of 17.
        Raise(state.pending_ascent, ascent);
        Raise(state.pending_descent, descent);
        WidenPendingInk(state, width, above, below, shift);
        // With no break here, the space becomes an inner part of the run: a run of 30, a space of
        // 4 and a piece of 20 make 54. It is then cleared so that CommitLine doesn't count it a
        // second time.
        state.words_width = static_cast<std::int16_t>(state.words_width + width + state.pending_space_width);
        state.trailing_width += state.pending_space_width;
        state.pending_space_width = 0;
        state.space_pending = 0;
    }
    // This has to follow the commit, which would otherwise book the new piece's trailing width
    // with the old run and reset it.
    state.trailing_width += trailing;
    if (state.held_element) {
        state.words_width = static_cast<std::int16_t>(state.words_width + state.held_taken);
        state.edge_width = static_cast<std::int16_t>(state.edge_width + state.held_edge);
        state.trailing_width += state.held_trailing;
        state.held_taken = state.held_edge = state.held_trailing = 0;
        state.held_element = nullptr;
    }
    return kLayoutDone;
}

// Adds an edge to the pending run, or holds it when a break may follow the last piece. The break
// flags are left as they are, so a break opportunity before the edge still counts for the next
// piece. Several held edges add up their widths, while held_element names the latest.
int ContainerContent::AddInlineEdge(MarkupElement* element, int edge_width, int trailing, int shift) {
    if (!state_) return kLayoutFailed;
    LineLayoutState& state = *state_;
    if (state.last_break_flags & LineLayoutState::kBreakAllowedAfter) {
        // The edge stays with the piece that follows it.
        state.held_edge = static_cast<std::int16_t>(state.held_edge + edge_width);
        state.held_trailing = static_cast<std::int16_t>(state.held_trailing + trailing);
        state.held_element = element;
        return 1;
    }
    int at = state.inline_offset_x + state.pen_origin + state.words_width;
    Lower(state.pending_ink_left, at - shift);
    Raise(state.pending_ink_right, at + shift + state.edge_width + edge_width);
    state.edge_width = static_cast<std::int16_t>(state.edge_width + edge_width);
    state.trailing_width += trailing;
    if (!state.pending_first_element) state.pending_first_element = element;
    return 1;
}

// The space is only noted here: the next PlaceItem either lets it end the committed run or takes
// it into the run. Successive spaces add up their widths but still count as one, because
// space_pending is a flag.
int ContainerContent::AddSpace(int width, int flags, MarkupElement* element) {
    (void)element;
    if (!state_) return kLayoutFailed;
    LineLayoutState& state = *state_;
    state.last_break_flags = static_cast<std::int16_t>(flags);
    state.pending_space_width = static_cast<std::int16_t>(state.pending_space_width + width);
    state.space_pending = 1;
    Lower(state.pending_ink_left, state.pen_origin + state.words_width + state.inline_offset_x);
    return 1;
}

void ContainerContent::AddExtraWidth(MarkupElement* element, int width, bool keep) {
    if (!state_ || width == 0) return;
    LineLayoutState& state = *state_;
    // Width passed with keep only moves the running position. Other width goes to extra_width, the
    // shrinking share that the fit hints use, and a replaced element is added to the tracked
    // range.
    if (!keep) {
        state.extra_width += width;
        LayoutBox* box = element && state.tracks_line_fit ? element->GetLayoutBox() : nullptr;
        if (box && box->IsReplacedKind()) {
            state.last_tracked = element;
            if (!state.first_tracked) state.first_tracked = element;
        }
    }
    state.run_position += width;
}

int ContainerContent::GetRemainingWidth(int flags) {
    if (!state_) return 0;
    LineLayoutState& state = *state_;
    // If a break may fall before the next piece, it can start a new line, so the full width is
    // offered instead of what the open line has left.
    if (AllowsBreak(state.last_break_flags, flags)) return state.available_width;
    Line* line = GetOpenLine();
    int free = line ? line->available_width - line->used_width : state.available_width;
    // With 300 available, 180 used, words of 50 and an edge of 6, 64 remain. The result is
    // negative when the run already overflows the line.
    return free - state.words_width - state.edge_width - state.held_taken - state.held_edge;
}

// Besides reporting the position, this sets the run's first element when there is none yet.
// Without a state it returns 0 and leaves x untouched.
int ContainerContent::GetPenX(CascadeEntry* level, LayoutContext* context, std::int32_t& x) {
    (void)context;
    if (!state_) return 0;
    LineLayoutState& state = *state_;
    if (!state.pending_first_element && level && level->element) {
        MarkupElement* element = level->element;
        MarkupElement* before = element->PrevSiblingElement();
        while (before && !before->GetLayoutBox()) before = before->PrevSiblingElement();
        LayoutBox* before_box = before ? before->GetLayoutBox() : nullptr;
        // The nearest earlier sibling with a box is taken as the start if that box is a
        // placeholder, so that a line opened for this run begins at the placeholder.
        state.pending_first_element = before_box && before_box->IsPlaceholder() ? before : element;
    }
    x = state.pen_origin + state.PendingLineWidth();
    return 1;
}

// A line covers the positions from its inline start up to its trailing space: one starting at 0
// with 100 used and 5 trailing takes 94 but not 95. The last line is looked up first because it
// takes every position from its start on. If no line matches, the result is null.
Line* ContainerContent::FindLineAtPenPosition(std::int32_t position) {
    Line* last_line = nullptr;
    for (ListLink* link = entries_.Last(); link && !last_line; link = link->Prev())
        if (static_cast<VerticalLayoutElement*>(link)->IsLine()) last_line = static_cast<Line*>(link);
    for (ListLink* link = entries_.First(); link; link = link->Next()) {
        auto* entry = static_cast<VerticalLayoutElement*>(link);
        if (!entry->IsLine()) continue;
        auto* line = static_cast<Line*>(entry);
        if (position < line->inline_start) continue;
        if (line == last_line || position < line->inline_start + line->used_width - line->TrailingSpace()) return line;
    }
    return nullptr;
}

// Commits the pending run, then finishes the line. If no line is open even after the commit, an
// empty one is opened and given at least the owner's line height, so that a break on its own still
// takes up space.
int ContainerContent::BreakLine(LayoutContext* context, MarkupElement* element) {
    int status = CommitLine(context, false);
    if (status != kLayoutDone) return status;
    Line* line = GetOpenLine();
    if (!line) {
        status = OpenLine(context, element, 0);
        if (status != kLayoutDone) return status;
        line = GetOpenLine();
        if (!line) return kLayoutFailed;
        if (CascadedProps* props = Owner()->GetLayoutProperties()) {
            int height = ResolveLineHeight(*props);
            if (height > line->height) {
                // The room beyond the font's height is split evenly above and below: a height of
                // 20 with ascent 11 and descent 3 puts the baseline at 11 + 6 / 2 = 14.
                line->baseline = static_cast<std::int16_t>(props->font_ascent + (height - props->font_ascent -
                                                                                  props->font_descent) / 2);
                line->height = static_cast<std::int16_t>(height);
            }
        }
    }
    status = FinishLine(context, 0);
    if (status != kLayoutDone) return status;
    // CommitLine has already turned away a null state_, so it can be used here without a check.
    state_->paragraph_width = state_->unbroken_extra = 0;
    state_->ended = 1;
    // Keeps the next piece from being seen as a break opportunity right after this forced break.
    state_->last_break_flags = LineLayoutState::kBreakForbiddenAfter;
    return kLayoutDone;
}

// Returns the distance from the current position to the next stop, or 0 without a state or a
// character width. With a character width of 6 the stops are 48 apart, and position 100 gives 144
// - 100 = 44. The added 1 skips a stop that is only one unit away: position 95 goes on to 144, a
// distance of 49.
int ContainerContent::NextTabStop(const CascadedProps& props) {
    int tab = kTabStopChars * (props.font_average_char_width & kAverageCharMask);
    if (tab == 0 || !state_) return 0;
    Line* line = GetOpenLine();
    int position = (line ? line->used_width : 0) + state_->PendingLineWidth();
    return ((position + tab + 1) / tab) * tab - position;
}

}  // namespace velka
