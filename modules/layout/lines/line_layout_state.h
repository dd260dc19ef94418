#pragma once

#include <cstdint>

#include "layout/layout_allocated.h"

namespace velka {

class LayoutBox;
class MarkupElement;
class VerticalLayoutElement;

// The per-pass line-building state of a container: the running position,
// the line being filled and the metrics gathered so far. Records come from
// a pool of at most 40 spare records; the running inline position is the
// sum of the used widths of the committed lines plus the position on the
// current line.
class LineLayoutState : public LayoutAllocated {
public:
    static constexpr int kMaxPooled = 40;
    static constexpr std::int16_t kUnset16 = static_cast<std::int16_t>(0x8000);
    static constexpr std::int32_t kUnset32 = static_cast<std::int32_t>(0x80000000u);
    static constexpr std::int32_t kNoLeft = 0x7fffffff;
    static constexpr std::int16_t kPageBreakAuto = 12;
    static constexpr std::int16_t kBreakAllowedBefore = 1;
    static constexpr std::int16_t kBreakAllowedAfter = 2;
    static constexpr std::int16_t kBreakForbiddenBefore = 4;
    static constexpr std::int16_t kBreakForbiddenAfter = 8;
    static constexpr std::int16_t kRestartBreakFlags = 2;

    // A fresh record from the pool or new; null when memory runs out.
    static LineLayoutState* Take();
    // Back to the pool, or freed when the pool is full; null is ignored.
    static void Give(LineLayoutState* state);
    // Frees every pooled record (core shut-down).
    static void FreePool();
    static int PoolSize();

    VerticalLayoutElement* current_entry = nullptr;
    std::int32_t ended = 0;
    std::int32_t current_y = 0;
    std::int16_t pending_page_break_after = kPageBreakAuto;
    std::int16_t pending_positive_margin = 0;
    std::int16_t pending_negative_margin = 0;
    std::int32_t height_limit = kUnset32;
    std::int32_t bottom_floor = kUnset32;
    std::int16_t collapsed_bottom_positive = 0;
    std::int16_t collapsed_bottom_negative = 0;
    std::int16_t pending_bottom = 0;
    // How far below the current line's top the room the floats leave stays
    // valid.
    std::int32_t room_height = 32767;
    std::int32_t next_float_boundary = 0x7fffffff;
    // The running inline position at the start of the current line.
    std::int32_t line_start_inline = 0;
    std::int32_t accumulated_width = 0;
    // The inner width of the owner box, never negative.
    std::int16_t available_width = 0;
    // Break rules of the last piece placed: 1 a break is allowed before it,
    // 2 after it, 4 forbidden before, 8 forbidden after.
    std::int16_t last_break_flags = kBreakForbiddenAfter;
    MarkupElement* restart_element = nullptr;
    MarkupElement* deferred_restart_element = nullptr;

    // The pieces placed since the last commit (the pending run): the taken
    // width of words and items, the edge width of inline box edges, the
    // count of items, the trailing width counted for minimum widths and
    // the extra width that may shrink away.
    std::int16_t words_width = 0;
    std::int16_t edge_width = 0;
    std::int16_t item_count = 0;
    std::int16_t run_width = 0;
    std::int16_t objects_width = 0;
    std::int32_t trailing_width = 0;
    std::int32_t extra_width = 0;
    // Widths held back while the previous item forbids a break after it,
    // with the element they belong to.
    std::int16_t held_taken = 0;
    std::int16_t held_edge = 0;
    std::int16_t held_trailing = 0;
    MarkupElement* held_element = nullptr;
    // The element at which the pending run starts.
    MarkupElement* pending_first_element = nullptr;
    // On a small screen replaced objects learn the widths of the run they
    // stand in (the line-fit hint): whether that is on, and the first and
    // last such object of the pending run.
    bool tracks_line_fit = false;
    MarkupElement* first_tracked = nullptr;
    MarkupElement* last_tracked = nullptr;
    // The running inline position of everything committed (the pen
    // origin), and the position of the run counted for minimum widths.
    std::int32_t pen_origin = 0;
    std::int32_t run_position = 0;

    std::int32_t statistic_width = 0;
    std::int32_t long_lines = 0;
    std::int32_t short_lines = 0;
    std::int16_t float_left_room = 0;
    std::int16_t float_right_room = 0;
    std::int16_t float_width = 0;
    std::int16_t float_left_offset = 0;
    std::int16_t widest_float = 0;
    std::int16_t pending_space_width = 0;
    std::int16_t space_pending = 0;
    std::int16_t deferred_width = 0;
    std::int16_t deferred_run_width = 0;
    std::int16_t deferred_offset = 0;
    // The largest strut committed on the current line; the strut height,
    // largest ascent and descent of the pending pieces.
    std::int16_t line_height_floor = 0;
    std::int16_t pending_strut = 0;
    std::int16_t pending_ascent = kUnset16;
    std::int16_t pending_descent = kUnset16;
    // The tallest line committed in the pass.
    std::int16_t pass_line_height = 0;
    std::int32_t relayout_pending = 0;
    std::int32_t first_letter = 0;
    std::int32_t quirks_height = 0;
    std::int32_t commit_requested = 0;
    LayoutBox* pending_run_in = nullptr;
    LayoutBox* list_item = nullptr;
    std::int32_t list_counter_start = 0;
    std::int32_t width_report_flags = 0;
    // The width of the pieces committed since the last forced break or
    // block: the content's width without line breaks grows to it.
    std::int32_t paragraph_width = 0;
    // What the items since the last finished line would add to it, or
    // take from it, unbroken beyond the width they take on it: an inline
    // table narrower than its columns' widest, an inline block laid out at
    // another width than its content's.
    std::int32_t unbroken_extra = 0;
    // Where the first line of the current paragraph starts, in from the
    // content's left edge, and the widest paragraph without line breaks
    // counted from there: how wide the lines want to be where nothing
    // wraps them.
    std::int32_t paragraph_start = 0;
    std::int32_t widest_paragraph = 0;
    // The offsets of relatively positioned inline content: the left inset
    // and the vertical shift of the current line.
    std::int16_t inline_offset_x = 0;
    std::int16_t inline_offset_y = 0;
    // Ink of the current line: least left and greatest right x, ink above
    // and below the baseline.
    std::int32_t ink_left = kNoLeft;
    std::int32_t ink_right = 0;
    std::int16_t ink_above = 0;
    std::int16_t ink_below = 0;
    // Ink of the pending run, in running inline positions.
    std::int32_t pending_ink_left = kNoLeft;
    std::int32_t pending_ink_right = 0;
    std::int16_t pending_ink_above = 0;
    std::int16_t pending_ink_below = 0;
    // Ink of all lines of the pass, in container x.
    std::int32_t pass_ink_left = kNoLeft;
    std::int32_t pass_ink_right = 0;
    std::int16_t pass_ink_above = 0;
    std::int16_t pass_ink_below = 0;
    std::int32_t float_band_top = 0x7fffffff;
    std::int32_t float_band_bottom = kUnset32;

    // Resets the per-pass values at the start of a pass (and when a pass
    // restarts after the first line).
    void ResetForPass();
    // Resets the ascent, descent and ink of the pending run.
    void ResetPendingExtents();
    // The width the pending run takes on the line: taken, edge, pending
    // space and held widths.
    int PendingLineWidth() const {
        return words_width + edge_width + pending_space_width + held_taken + held_edge;
    }

    // True while pieces wait on the current line to be committed.
    bool HasPendingPieces() const {
        return words_width || edge_width || objects_width || space_pending || deferred_width;
    }
};

}  // namespace velka
