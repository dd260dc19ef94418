// The window history of a holder: entries in ascending history number on
// the window's time line, removed, dropped at either end, renumbered and
// moved through.

#include <cstring>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/wml/wml_context.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/document_messages.h"
#include "documents/holder/window_history_entry.h"
#include "render/device/drawing_device.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// An empty URL counts as not https, so callers need no check of their own before the record is
// used.
bool IsHttps(const UrlHandle& url) {
    return !url.IsEmpty() && url.Record()->Name().GetType() == kUrlTypeHttps;
}

// The host name of the URL; null without one.
const char* HostName(const UrlHandle& url) {
    return url.IsEmpty() ? nullptr : url.Record()->Name().GetHostName();
}

// Two missing hosts do not match: null on either side gives false. The comparison is
// case-sensitive.
bool SameHost(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

}  // namespace

// The entry also stores the holder's referrer_url_, so that has to be set before the call. The
// caller supplies a number not below the last entry's, since the entry goes to the tail without
// sorting. When memory runs out, list, current entry and count stay as they were.
int DocumentHolder::AppendEntry(const UrlHandle& url, DocumentBase* document, int number, bool owns) {
    auto* entry = new (std::nothrow) WindowHistoryEntry(url, referrer_url_, number);
    if (!entry) return kStatusOutOfMemory;
    if (owns)
        entry->SetDocument(document, false);
    else
        entry->ShareDocument(document);
    entry->AppendTo(&history_);
    current_entry_ = entry;
    document_entry_ = entry;
    ++entry_count_;
    return kStatusOk;
}

// Searches from the tail and relies on ascending order to stop early. With 3, 5, 5, 8 a search for
// 5 yields the second 5, and a search for 6 gives up at that same entry.
WindowHistoryEntry* DocumentHolder::FindEntry(int number) const {
    for (WindowHistoryEntry* entry = LastEntry(); entry; entry = entry->PrevEntry()) {
        if (entry->Number() == number) return entry;
        if (entry->Number() < number) return nullptr;
    }
    return nullptr;
}

void DocumentHolder::RemoveEntry(int number, bool keep) {
    if (WindowHistoryEntry* entry = FindEntry(number)) RemoveEntry(entry, keep);
}

// Takes the entry out of the list and tells the window when an end of the list moved. The number
// and the two end tests are read first because Unlink changes what they would show.
void DocumentHolder::RemoveEntry(WindowHistoryEntry* entry, bool keep) {
    const int number = entry->Number();
    --entry_count_;
    bool last = entry == LastEntry();
    bool first = entry == FirstEntry();
    // Of two entries with equal numbers FindEntry returns the later. Removing the earlier one
    // skips this step, and removing the later one steps back to its twin, so the window's number
    // stays the same either way.
    if (window_ && number == window_->HistoryCurrent() && FindEntry(number) == entry) {
        WindowHistoryEntry* previous = entry->PrevEntry();
        window_->SetHistoryCurrent(previous ? previous->Number() : 0);
    }
    if (entry == current_entry_) {
        if (DocumentBase* document = entry->GetDocument()) ReportError(document->PrepareHide());
        current_entry_ = nullptr;
    }
    if (entry == document_entry_) document_entry_ = nullptr;
    // The document is let go only after PrepareHide had its chance above.
    entry->SetDocument(nullptr, keep);
    entry->Unlink();
    if (window_ && last) window_->OnLastEntryRemoved(this, number);
    if (window_ && first) window_->OnFirstEntryRemoved(this, number);
    // A kept entry moves to detached_entries_ and no longer counts in entry_count_; otherwise it
    // is deleted here, and the caller's pointer is dead.
    if (keep)
        entry->AppendTo(&detached_entries_);
    else
        delete entry;
}

// Removes from the tail until an entry below the number remains, whose document then drops its own
// history from there. With entries 2, 4, 7 and number 4, entries 7 and 4 go and the document of 2
// is asked to remove from 4.
void DocumentHolder::DropEntriesFrom(int number, bool keep) {
    while (WindowHistoryEntry* last = LastEntry()) {
        if (last->Number() < number) {
            if (DocumentBase* document = last->GetDocument()) document->RemoveHistoryFrom(number);
            return;
        }
        // With the pointer cleared beforehand, RemoveEntry does not call PrepareHide for this
        // document.
        if (last == current_entry_) current_entry_ = nullptr;
        RemoveEntry(last->Number(), keep);
    }
}

void DocumentHolder::DropEntriesBefore(int number, bool keep) {
    while (WindowHistoryEntry* first = FirstEntry()) {
        if (first->Number() >= number) break;
        WindowHistoryEntry* next = first->NextEntry();
        // The current entry is kept when there is room above its number. At 3 with the next entry
        // at 7 it becomes 4 and the loop ends, even if the limit is higher; with the next entry at
        // 4 it is removed like the others.
        if (first == current_entry_ && (!next || next->Number() > first->Number() + 1)) {
            first->SetNumber(first->Number() + 1);
            break;
        }
        if (first == current_entry_) current_entry_ = nullptr;
        RemoveEntry(first->Number(), keep);
    }
    if (WindowHistoryEntry* first = FirstEntry())
        if (DocumentBase* document = first->GetDocument()) document->RemoveHistoryBefore(number);
}

// The walk includes the current entry and goes one way from it; without a current entry it covers
// the whole list. Numbers held inside an entry's document count as well.
bool DocumentHolder::HasHistoryNumber(int number, int forward) const {
    WindowHistoryEntry* entry = current_entry_ ? current_entry_ : (forward ? FirstEntry() : LastEntry());
    for (; entry; entry = forward ? entry->NextEntry() : entry->PrevEntry()) {
        if (entry->Number() == number) return true;
        if (entry->GetDocument() && entry->GetDocument()->FindHistoryEntry(number, forward)) return true;
    }
    return false;
}

// The reference arguments carry the running state through nested documents and on to later
// entries. With highest 0 and shift 0, entries 1, 4, 5 become 1, 2, 3: the gap before 4 raises
// shift to 2, which also moves 5. Equal numbers stay equal.
void DocumentHolder::RenumberEntries(int& highest, int& shift, int& lowest_seen, int& highest_seen) {
    for (WindowHistoryEntry* entry = FirstEntry(); entry; entry = entry->NextEntry()) {
        int number = entry->Number() - shift;
        if (number > highest + 1) {
            shift += number - (highest + 1);
            number = highest + 1;
        }
        entry->SetNumber(number);
        if (number > highest) highest = number;
        // Zero in lowest_seen means no number was seen yet.
        if (lowest_seen == 0 || number < lowest_seen) lowest_seen = number;
        if (number > highest_seen) highest_seen = number;
        // Only the owning entry descends, so a document shared by several entries is not shifted
        // again through each of them.
        if (entry->GetDocument() && entry->OwnsDocument())
            entry->GetDocument()->CompactHistoryNumbers(highest, shift, lowest_seen, highest_seen);
    }
}

void DocumentHolder::MoveInHistory(int number, bool) {
    if (closing_) return;
    if (DocumentBase* document = GetCurrentDocument()) {
        if (current_entry_) current_entry_->SetScrollPosition(document->ScrollX(), document->ScrollY());
        document->SaveScrollPosition();
    }
    WindowHistoryEntry* previous = current_entry_;
    WindowHistoryEntry* found = nullptr;
    // The number may belong to a frame inside a document, so the last entry at or below it is
    // taken. With entries 2 and 6, a move to 4 selects 2, and its document moves its frames to 4.
    for (WindowHistoryEntry* entry = LastEntry(); entry; entry = entry->PrevEntry()) {
        if (entry->Number() <= number) {
            found = entry;
            break;
        }
    }
    if (found) {
        // Passing previous by reference as well lets the pruning null it when that entry is
        // deleted, so ShowHistoryEntry below never receives a dead pointer.
        PruneSecureEntries(previous, previous, found);
        current_entry_ = found;
        if (DocumentBase* document = found->GetDocument()) document->MoveFramesInHistory(number);
        if (found != previous) {
            document_entry_ = found;
            ShowHistoryEntry(previous);
        }
    }
    if (current_entry_ && drawing_device_ && drawing_device_->GetViewWindow())
        drawing_device_->ScrollTo(current_entry_->ScrollX(), std::max(current_entry_->ScrollY(), 0), false);
}

// With the preference off, leaving an https page for another host or for a page without https
// removes the https entries whose host differs from the destination's. Going from https on host a
// to http on host a keeps the https entries of a and drops those of b. A destination without a
// host keeps none but itself.
void DocumentHolder::PruneSecureEntries(WindowHistoryEntry* previous, WindowHistoryEntry*& previous_ref,
                                        WindowHistoryEntry* current) {
    if (IntegerPrefOrDefault(kPrefCacheHTTPSAfterSessions) || !previous || !current || previous == current) return;
    if (!IsHttps(previous->Url())) return;
    const char* new_host = HostName(current->Url());
    if (IsHttps(current->Url()) && SameHost(HostName(previous->Url()), new_host)) return;
    WindowHistoryEntry* entry = FirstEntry();
    while (entry) {
        WindowHistoryEntry* next = entry->NextEntry();
        if (entry != current && IsHttps(entry->Url()) && !(new_host && SameHost(HostName(entry->Url()), new_host))) {
            if (entry == previous_ref) previous_ref = nullptr;
            if (entry == current_entry_) current_entry_ = nullptr;
            RemoveEntry(entry->Number(), false);
        }
        entry = next;
    }
}

void DocumentHolder::HideDocument(DocumentBase* document) {
    if (!document) return;
    ReportError(document->PrepareHide());
    ReportError(document->SetShown(0));
    if (GlobalMemoryManager) GlobalMemoryManager->CheckLimit();
}

// Expects current_entry_ to be the target already; previous may be null.
void DocumentHolder::ShowHistoryEntry(WindowHistoryEntry* previous) {
    expiry_check_mode_ = IntegerPrefOrDefault(kPrefCheckExpiryHistory);
    // This must precede the assignment of current_url_ below, as it stops the load of the page
    // being left.
    if (!current_url_.IsEmpty() && window_) current_url_.Record()->StopLoading(window_->GetMessageDispatcher());
    DocumentBase* previous_document = previous ? previous->GetDocument() : nullptr;
    DocumentBase* document = GetCurrentDocument();
    // Two entries can share one document, which must then stay shown.
    if (previous_document && previous_document != document) HideDocument(previous_document);
    current_url_ = current_entry_->Url();
    if (window_) {
        if (document && document->GetTopDocument() == document) window_->AdoptDocumentType(document->GetKind());
        window_->LoadingStarted(true, true);
        window_->SetWindowState(BrowserWindow::kLoadRequested);
        window_->SetWindowState(BrowserWindow::kLoading);
    }
    if (!document) return;
    ReportError(document->SetShown(1));
    document->UpdateSecurityState();
    UpdateTitle();
    // An incomplete document that needs reloading is not restored. Only the window's own holder
    // starts the reload; a frame's holder just refreshes the view.
    if (!document->IsLoaded(0) && document->NeedsReload(expiry_check_mode_)) {
        document->RefreshView();
        if (frame_id_ < 0) ReportError(Reload(0, true, false));
        return;
    }
    restoring_entry_ = 1;
    if (window_)
        document->SetImageMode(window_->ShowImages(), window_->LoadImages(), window_->GetDocumentMode(),
                               expiry_check_mode_);
    ApplyVisibleSize();
    // A deck shown again is entered backward when its entry lies before
    // the one left.
    if (IsWmlUrl(document->Url()) && wml_context_ && previous && current_entry_->Number() < previous->Number())
        wml_context_->SetFlags(WmlContext::kPrevFlag);
    bool access_denied = false;
    std::uint32_t wml_marks = 0;
    ReportError(StartParsingDocument(document, access_denied, wml_marks));
    if (access_denied) {
        restoring_entry_ = 0;
        StopLoading(false, false);
        return;
    }
    // A history number is taken from the window only when the deck asked for a mark.
    if (wml_marks && window_) MarkWmlHistory(wml_marks, window_->TakeNewHistoryNumber());
    if (document->IsLoaded(0)) {
        load_state_ = kIdle;
        if (drawing_device_) drawing_device_->RequestUpdate();
        EndLoading(false);
    }
    if (window_ && window_->IsLoading()) {
        window_->SetWindowState(BrowserWindow::kLoading);
        ReportError(window_->MarkUrlVisited(current_url_));
    } else if (window_) {
        (void)window_->GetMessageDispatcher()->PostMessage(MSG_MARK_URL_VISITED, 0, 0);
    }
    restoring_entry_ = 0;
}

// Empties the history without RemoveEntry, so the window gets no callback per entry. While
// closing_ is set, MoveInHistory returns at once.
void DocumentHolder::StopAndUnload() {
    closing_ = 1;
    StopLoading(false, false);
    if (DocumentBase* document = GetCurrentDocument()) ReportError(document->PrepareHide());
    // Both pointers are cleared before the entries they may refer to are deleted.
    current_entry_ = nullptr;
    document_entry_ = nullptr;
    while (WindowHistoryEntry* entry = FirstEntry()) {
        // An entry at or beyond the window's bounds may have defined them, so a trim is requested
        // instead.
        if (window_ && (entry->Number() <= window_->HistoryMin() || entry->Number() >= window_->HistoryMax()))
            window_->SetHistoryTrimPending();
        entry->Unlink();
        delete entry;
    }
    entry_count_ = 0;
    closing_ = 0;
}

}  // namespace velka
