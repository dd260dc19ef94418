// The keyboard of the list box: moves, ranges, pages, "Select all" and
// type-ahead.

#include <algorithm>

#include "forms/list/list_widget.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "platform/system/system_info.h"

namespace velka {

namespace {

// A null GlobalSystemInfo counts as Shift being up, so the anchor is dropped after each action.
bool ShiftHeld() {
    return GlobalSystemInfo && (GlobalSystemInfo->GetModifierKeys() & kModifierShift) != 0;
}

}  // namespace

// Notes the current row and its selection, lets RunAction do the work, then compares the two
// states to decide on repainting and OnChange. The anchor is set before RunAction because
// SelectRange starts from it. While Shift stays down it outlives the call: in a multiple list
// Shift+Down twice from row 2 selects 2 to 3, then 2 to 4.
int ListWidget::OnUserAction(UserAction* action) {
    if (!action) return 0;
    if (anchor_ == -1) anchor_ = options_.GetCurrent();
    int old_current = options_.GetCurrent();
    bool old_selected = options_.IsSelected(old_current);
    bool changed = false;
    int handled = RunAction(action, changed);
    if (handled) {
        ScrollToCurrent();
        int current = options_.GetCurrent();
        // A single list changes when its current row moves or flips; a
        // multiple one whenever a selecting action ran.
        if (!options_.IsMultiple()) changed = changed && (current != old_current || options_.IsSelected(current) != old_selected);
        if (changed) {
            // In a multiple list an action can set or clear rows far from the current one, so the
            // whole widget is repainted; a single list that moved needs only its old and new row.
            if (options_.IsMultiple() || current == old_current) {
                Invalidate();
            } else {
                InvalidateRow(old_current);
                InvalidateRow(current);
            }
            if (WidgetListener* listener = GetListener()) listener->OnChange(this, 0);
        }
    }
    // Ranges grow only while Shift is down.
    if (!ShiftHeld()) anchor_ = -1;
    return handled;
}

int ListWidget::RunAction(UserAction* action, bool& changed) {
    int count = options_.GetVisibleCount();
    int current = options_.GetCurrent();
    int row = options_.GetItemHeight();
    // The whole rows that fit: a height of 100 with rows of 18 gives a page of 5. The test avoids
    // a division by zero while no item has been measured.
    int page = row > 0 ? GetBounds().height / row : 1;
    int number = action->Number();
    bool range = false;
    switch (number) {
        case kActionSelectAll:
            if (options_.IsMultiple()) {
                options_.SelectAll(true);
                changed = true;
            }
            return 1;
        case kActionRangeGoToStart: range = true; [[fallthrough]];
        case kActionGoToStart: changed = options_.SelectRange(anchor_, 0, range) != 0; return 1;
        case kActionRangeGoToEnd: range = true; [[fallthrough]];
        // An empty list passes -1 as the target; SelectRange returns 0 for it before using any
        // index.
        case kActionGoToEnd: changed = options_.SelectRange(anchor_, count - 1, range) != 0; return 1;
        case kActionRangePageUp: range = true; [[fallthrough]];
        case kActionPageUp: changed = options_.SelectRange(anchor_, std::max(current - page, 0), range) != 0; return 1;
        case kActionRangePageDown: range = true; [[fallthrough]];
        case kActionPageDown:
            changed = options_.SelectRange(anchor_, std::min(current + page, count - 1), range) != 0;
            return 1;
        case kActionNextItem:
        case kActionNextLine: changed = MoveBy(1, false); return 1;
        case kActionPreviousItem:
        case kActionPreviousLine: changed = MoveBy(-1, false); return 1;
        case kActionRangeNextItem: changed = MoveBy(1, true); return 1;
        case kActionRangePreviousItem: changed = MoveBy(-1, true); return 1;
        case kActionKeyDown:
            // Keeps the first key until a key-up clears it, so a second key pressed meanwhile does
            // not replace it. TypeAhead hands it to FindByKey as the held key.
            if (first_key_ == 0) first_key_ = static_cast<char16_t>(action->data());
            return 0;
        case kActionKeyPress: return TypeAhead(action, changed);
        case kActionPreCheck:
            if (action->Carried() && action->Carried()->Number() == kActionKeyUp) first_key_ = 0;
            return 0;
        default: return 0;
    }
}

int ListWidget::TypeAhead(UserAction* action, bool& changed) {
    auto key = static_cast<unsigned>(action->data());
    if (action->Modifiers() != 0 || IsInternalKey(key) || key > 0xFFFF) return 0;
    int found = options_.FindByKey(static_cast<char16_t>(key), first_key_);
    // A match is selected as a range of one row. Without a match the key still counts as handled.
    if (found >= 0) changed = options_.SelectRange(found, found, false) != 0;
    return 1;
}

bool ListWidget::MoveBy(int direction, bool range) {
    int current = options_.GetCurrent();
    int next = options_.NextEnabled(current, direction > 0);
    if (next < 0) return false;
    // In a single list whose current row is not selected, the first arrow key selects that row
    // instead of moving off it.
    if (options_.IsMultiple() || options_.IsSelected(current)) {
        options_.SelectRange(anchor_, next, range);
    } else {
        options_.SetSelected(current, true);
    }
    return true;
}

}  // namespace velka
