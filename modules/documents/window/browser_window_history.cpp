// The window-wide history numbers of a browser window: the window and all
// its frames' holders share one time line bounded by historyMin and
// historyMax, with historyCurrent the number shown.

#include "documents/window/browser_window.h"
#include "documents/navigation/navigation_handler.h"
#include "documents/document/document_base.h"
#include "documents/holder/document_holder.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/window_history_entry.h"
#include "core/prefs/preference_store.h"
#include "platform/windows/window_listeners.h"
#include "url/records/url_record.h"

namespace velka {

// The first call moves one past the shown number and cuts the time line there; while
// history_number_taken_ stays set, further calls return that same number and drop nothing. With
// current 4 and maximum 7, entries from 5 on are dropped and current and maximum both become 5.
int BrowserWindow::TakeNewHistoryNumber() {
    if (history_number_taken_) return history_current_;
    history_number_taken_ = 1;
    int number = history_current_ + 1;
    if (holder_) holder_->DropEntriesFrom(number, false);
    history_current_ = number;
    history_max_ = number;
    if (DocumentBase* document = GetCurrentDocument()) document->RemoveHistoryFrom(number);
    return number;
}

// Makes an existing number the last one: later entries go and the maximum falls to it. A number
// outside the bounds is ignored. Setting history_number_taken_ makes the next TakeNewHistoryNumber
// return this number instead of one higher.
void BrowserWindow::SetHistoryNumber(int number) {
    if (number < history_min_ || number > history_max_) return;
    history_current_ = number;
    history_max_ = number;
    history_number_taken_ = 1;
    if (holder_) holder_->DropEntriesFrom(number + 1, false);
    if (DocumentBase* document = GetCurrentDocument()) document->RemoveHistoryFrom(number + 1);
}

// Out-of-range numbers are clamped, not refused: with bounds 3 and 9, 12 becomes 9. Unlike
// GoToHistoryPosition it tests no flag and leaves history_number_taken_ alone.
void BrowserWindow::GoToHistoryNumber(int number, bool show) {
    number = std::max(history_min_, std::min(number, history_max_));
    history_current_ = number;
    if (show && holder_) holder_->MoveInHistory(number, false);
}

void BrowserWindow::ShowCurrentHistoryEntry() {
    int number = history_current_ < 0 || history_current_ > history_max_ ? history_max_ : history_current_;
    GoToHistoryNumber(number, true);
}

void BrowserWindow::ApplyHistoryLimit() {
    int limit = GlobalPreferenceStore ? GlobalPreferenceStore->GetMaxWindowHistoryLines() : 30;
    // Both bounds count, hence the + 1: bounds 1 and 30 are 30 numbers and pass a limit of 30.
    if (limit < history_max_ - history_min_ + 1) TrimHistory(limit);
}

void BrowserWindow::TrimHistory(int limit) {
    // The old end is cut first, then the new end, and neither bound passes the shown number. With
    // bounds 1 and 40, current 5 and limit 10, the excess of 29 lifts the minimum only to 5; the
    // remaining excess of 25 then lowers the maximum to 15.
    int excess = history_max_ - history_min_ - limit;
    if (excess > 0) {
        history_min_ = history_current_ - history_min_ > excess ? history_min_ + excess : history_current_;
        if (holder_) holder_->DropEntriesBefore(history_min_, false);
    }
    excess = history_max_ - history_min_ - limit;
    if (excess > 0) {
        history_max_ = history_max_ - history_current_ > excess ? history_max_ - excess : history_current_;
        if (holder_) holder_->DropEntriesFrom(history_max_ + 1, false);
    }
}

void BrowserWindow::RederiveHistoryBounds() {
    history_trim_pending_ = 0;
    if (!holder_) return;
    int highest = history_current_;
    int shift = 0;
    int lowest_seen = 0;
    int highest_seen = 0;
    holder_->RenumberEntries(highest, shift, lowest_seen, highest_seen);
    // The bounds can only narrow here. A highest_seen of 0 leaves the maximum as it was, and the
    // shown number is clamped last, against the new bounds.
    if (lowest_seen > history_min_) history_min_ = lowest_seen;
    if (highest_seen > 0 && highest_seen < history_max_) history_max_ = highest_seen;
    history_current_ = std::max(history_min_, std::min(history_current_, history_max_));
}

bool BrowserWindow::HasNumber(int number, int forward) const {
    return holder_ && holder_->HasHistoryNumber(number, forward);
}

// Only the loss of the maximum matters. The search walks down to the next number an entry still
// has: if 8 goes and 5 is the nearest left, 7 and 6 are passed over. With none left down to the
// minimum, the maximum becomes 0.
void BrowserWindow::OnLastEntryRemoved(DocumentHolder*, int number) {
    if (number != history_max_) return;
    int lower = number - 1;
    while (lower >= history_min_ && lower > 0 && !HasNumber(lower, 0)) --lower;
    history_max_ = lower >= history_min_ && lower > 0 ? lower : 0;
}

// Mirrors OnLastEntryRemoved, walking up. It stops at the maximum without testing it, so the
// minimum never ends above the maximum.
void BrowserWindow::OnFirstEntryRemoved(DocumentHolder*, int number) {
    if (number != history_min_) return;
    int higher = number + 1;
    while (higher < history_max_ && !HasNumber(higher, 1)) ++higher;
    history_min_ = std::min(higher, history_max_);
}

void BrowserWindow::GoBack() {
    if (!TestFlags(kFlagHistory) || history_min_ >= history_current_) return;
    // With the flag set, TakeNewHistoryNumber returns the number moved to, so the entries ahead
    // are not dropped and GoForward can still reach them.
    history_number_taken_ = 1;
    DocumentBase* left = GetCurrentDocument();
    // The URL is taken before the move; afterwards the old document pointer is only tested for
    // null, never followed.
    UrlHandle left_url = left ? left->Url() : UrlHandle();
    --history_current_;
    if (holder_) holder_->MoveInHistory(history_current_, false);
    if (!left) return;
    if (holder_) holder_->UpdateLinksToUrl(left_url);
    AfterHistoryMove();
}

void BrowserWindow::GoToHistoryPosition(int number) {
    number = std::max(history_min_, std::min(number, history_max_));
    if (!TestFlags(kFlagHistory) || number == history_current_) return;
    history_number_taken_ = 1;
    DocumentBase* left = GetCurrentDocument();
    UrlHandle left_url = left ? left->Url() : UrlHandle();
    history_current_ = number;
    if (holder_) holder_->MoveInHistory(history_current_, false);
    if (left && holder_) holder_->UpdateLinksToUrl(left_url);
    AfterHistoryMove();
}

void BrowserWindow::GoForward() {
    if (!TestFlags(kFlagHistory)) return;
    if (history_current_ < history_max_) {
        history_number_taken_ = 1;
        ++history_current_;
        if (holder_) holder_->MoveInHistory(history_current_, false);
    }
    // Runs even when the newest number is already shown, so the layout check and the highlight are
    // renewed without a move.
    AfterHistoryMove();
}

void BrowserWindow::AfterHistoryMove() {
    // The layout check: a document laid out for another mode than the
    // window's is laid out again.
    TopLevelDocument* document = holder_ ? holder_->GetCurrentTopLevelDocument() : nullptr;
    if (!document) return;
    bool differs = follow_document_mode_ ? document->AutoLayoutMode() != follow_document_mode_
                                         : document->LayoutMode() != layout_mode_;
    if (differs) ReportError(holder_->Relayout());
    // The highlight goes back to the candidate the page had.
    if (navigation_handler_) (void)navigation_handler_->HighlightCurrent(true);
}

// Returns 1 with the record filled from the first entry of that number, or 0 with the record
// untouched.
int BrowserWindow::FindHistoryEntry(int number, HistoryEntryRecord& out) {
    for (WindowHistoryEntry* entry = holder_ ? holder_->FirstEntry() : nullptr; entry; entry = entry->NextEntry()) {
        if (entry->Number() != number) continue;
        out.number = number;
        out.url = entry->Url().IsEmpty() ? u"" : entry->Url().Record()->Name().GetUniName(kUrlNameMaskedPassword);
        out.title = entry->Title();
        return 1;
    }
    return 0;
}

}  // namespace velka
