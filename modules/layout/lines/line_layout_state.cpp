/*
 * Recycles line-building records through a static stack and resets them at two depths. Taking a
 * pooled record restores every field to its default, while a pass reset clears only running
 * positions, pending pieces and current-line metrics, leaving values such as the available width,
 * current y and pass-wide ink in place.
 */
#include "layout/lines/line_layout_state.h"

#include <new>

namespace velka {

namespace {

LineLayoutState* GlobalPool[LineLayoutState::kMaxPooled];
int GlobalPooled = 0;

}  // namespace

LineLayoutState* LineLayoutState::Take() {
    if (GlobalPooled > 0) {
        // The record still holds its last user's values, so it is overwritten here to match a new
        // one.
        LineLayoutState* state = GlobalPool[--GlobalPooled];
        *state = LineLayoutState();
        return state;
    }
    return new (std::nothrow) LineLayoutState();
}

// Ownership passes to the pool: the caller must drop its pointer, since the record may be handed
// out again or deleted.
void LineLayoutState::Give(LineLayoutState* state) {
    if (!state) return;
    if (GlobalPooled < kMaxPooled) {
        GlobalPool[GlobalPooled++] = state;
        return;
    }
    delete state;
}

void LineLayoutState::FreePool() {
    while (GlobalPooled > 0) delete GlobalPool[--GlobalPooled];
}

int LineLayoutState::PoolSize() { return GlobalPooled; }

void LineLayoutState::ResetPendingExtents() {
    pending_ascent = kUnset16;
    pending_descent = kUnset16;
    pending_ink_left = kNoLeft;
    pending_ink_right = 0;
    pending_ink_above = 0;
    pending_ink_below = 0;
}

void LineLayoutState::ResetForPass() {
    current_entry = nullptr;
    ended = 0;
    pending_page_break_after = kPageBreakAuto;
    pen_origin = 0;
    run_position = 0;
    line_start_inline = 0;
    pending_positive_margin = 0;
    pending_negative_margin = 0;
    collapsed_bottom_positive = -1;
    collapsed_bottom_negative = -1;
    pending_strut = 0;
    line_height_floor = 0;
    ResetPendingExtents();
    // Left starts above right to mean no ink yet, and any real position wins the first minimum.
    ink_left = kNoLeft;
    ink_right = 0;
    ink_above = 0;
    ink_below = 0;
    words_width = edge_width = item_count = run_width = objects_width = 0;
    trailing_width = extra_width = 0;
    held_taken = held_edge = held_trailing = 0;
    held_element = nullptr;
    pending_first_element = nullptr;
    first_tracked = last_tracked = nullptr;
    pending_space_width = space_pending = 0;
    deferred_width = deferred_run_width = deferred_offset = 0;
    accumulated_width = statistic_width = long_lines = short_lines = 0;
    paragraph_width = paragraph_start = widest_paragraph = unbroken_extra = 0;
    float_left_room = float_right_room = float_width = float_left_offset = widest_float = 0;
    commit_requested = 0;
}

}  // namespace velka
