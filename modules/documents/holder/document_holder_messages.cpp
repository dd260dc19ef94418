// The URL messages of a holder's load: the header decides what becomes of
// the URL (shown as a document, handed off, handed to the user), data and
// completion follow, and shown content becomes a top-level document in the
// window history.

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/wml/wml_context.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/holder/certificate_import_port.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/document_messages.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/window_history_entry.h"
#include "documents/window/window_manager.h"
#include "render/device/drawing_device.h"
#include "url/records/content_type.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/viewers/viewer_list.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Viewer actions.
constexpr int kActionShow = 2;
constexpr int kActionShowThroughHandler = 6;
// Load status of a URL record that has only been named.
constexpr int kUrlNamed = 0;

// What the viewers table says to do with the loaded URL (0, or -2 out of
// memory). Without the table (tools and tests that do not start it) content
// the browser shows as a document is shown and everything else goes to the
// user interface.
int DecideViewerAction(const UrlHandle& url, int& action) {
    if (!GlobalViewerList) {
        action = IsShownAsDocument(url.Record()->GetContentType()) ? kActionShow : 0;
        return kStatusOk;
    }
    // The call needs a place for the handler, but only the action is used here.
    const char16_t* handler = nullptr;
    return GlobalViewerList->DecideAction(url, action, handler);
}

// Content types that a new document accepts without a handler.
bool IsAcceptedType(int type) {
    // For a type outside this list CreateDocumentFromUrl resets the load, unless the content is
    // shown through a handler. Images are let through by the default case.
    switch (type) {
        case kContentHtml:
        case kContentXml:
        case kContentWml:
        case kContentWbmp:
        case kContentVkf:
        case kContentCsr:
        case kContentText:
        case kContentScript:
        case kContentCss:
        case kContentUserCertificate:
        case kContentCaCertificate:
        case kContentPem:
        case kContentMimeDocument:
        case kContentPkcs12:
        case kContentPreparedText:
            return true;
        default:
            return IsDecodedAsImage(type);
    }
}

}  // namespace

int DocumentHolder::HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    // A message that arrives while another is being handled is dropped with answer 0. The mark is
    // cleared only after the switch, so each case has to leave by break: a return inside it would
    // make the holder ignore every later message.
    if (handling_message_ || closing_) return 0;
    handling_message_ = 1;
    auto* record = reinterpret_cast<UrlRecord*>(first);
    int answer = 0;
    switch (message) {
        case MSG_URL_DATA_LOADED:
            // A rebuild that was put off is done before the new data is passed on. The mark is
            // cleared first, so the rebuild runs once, and a negative answer keeps the data from
            // being handled.
            if (recreate_pending_) {
                recreate_pending_ = 0;
                answer = ReloadCurrentDocument(false, true);
                if (answer < 0) break;
            }
            answer = OnUrlDataLoaded(record);
            break;
        case MSG_URL_LOADING_FAILED:
            OnUrlLoadingFailed(record, static_cast<int>(second));
            break;
        case MSG_HAND_OFF_COMPLETE:
            OnUrlLoadingFinished(record);
            break;
        case MSG_URL_NOT_RELOADED:
            OnUrlNotReloaded(record);
            break;
        case MSG_URL_HEADER_LOADED:
            answer = OnUrlHeaderLoaded(record, 1);
            break;
        case MSG_URL_CONTENT_REPLACED:
            answer = OnUrlContentReplaced(record, second != 0);
            break;
        default:
            break;
    }
    handling_message_ = 0;
    return answer;
}

// Messages about records other than the holder's current one end up here, as do those for a load
// that is already idle or shown. Without a document the answer is 0.
int DocumentHolder::PassToDocument(unsigned message, UrlRecord* record, std::intptr_t second) {
    DocumentBase* document = GetCurrentDocument();
    return document ? document->HandleUrlMessage(message, record, second) : 0;
}

int DocumentHolder::OnUrlHeaderLoaded(UrlRecord* record, int header_flag) {
    // Even the holder's own record goes to the document once the load is idle, because there is
    // nothing left to decide.
    if (!IsCurrentUrlRecord(record) || load_state_ == kIdle)
        return PassToDocument(MSG_URL_HEADER_LOADED, record, 0);
    // In the other states the fate of the URL is already settled, so a further header changes
    // nothing.
    if (load_state_ != kLoadStarted && load_state_ != kWaitingToDecide) return 0;
    // The address that moved is entered in the global history before it is replaced. The fragment
    // is carried over: page a#x that moved to b becomes b#x.
    if (UrlRecord* target = current_url_.Record()->GetMovedToRecord(true); target && target != current_url_.Record()) {
        if (window_ && window_->AddToGlobalHistory(current_url_, nullptr) < 0) return kStatusOutOfMemory;
        current_url_ = UrlHandle(target, current_url_.GetFragmentName());
    }
    if (window_) window_->SetWindowState(BrowserWindow::kLoading);
    current_url_.Access(true);
    // The decision is kept for the rest of the load, so a second pass does not ask the viewers
    // table again. OnUrlLoadingFinished, StopLoading and ResetLoad set it back to undecided.
    if (viewer_action_ == kViewerUndecided) {
        int decided = 0;
        VELKA_RETURN_IF_FAILED(DecideViewerAction(current_url_, decided));
        // Too little has come to decide: the next data decides.
        if (decided == kViewerDecideLater) {
            // In this state OnUrlDataLoaded calls this method again when more data comes.
            load_state_ = kWaitingToDecide;
            return 0;
        }
        viewer_action_ = decided;
    }
    int action = viewer_action_;
    bool shown_action = action == kActionShow || action == kActionShowThroughHandler;
    // With the preference set, a window that shows message content does not hand other content to
    // the user interface. Action 1 is exempt from this rule.
    if (IntegerPrefOrDefault(kPrefSuppressExternalEmbeds) && action != 1 && !shown_action && window_ &&
        window_->ShowsMessageContent()) {
        immediate_document_ = 0;
        return 0;
    }
    int answer = 0;
    if (shown_action) {
        bool out_of_memory = false;
        answer = ShowLoadedUrl(header_flag, action == kActionShowThroughHandler, out_of_memory);
        // The flag overrides the answer, which is 0 when memory runs out. The 1 that stands for a
        // shown document becomes 0 at the return below.
        if (out_of_memory) answer = kStatusOutOfMemory;
    } else {
        // Handed to the user interface to be saved: the load is dropped here.
        load_state_ = kHandedToUser;
        if (window_) window_->HandToUserInterface(current_url_, frame_id_);
    }
    // This is cleared only now because ShowLoadedUrl reads it to choose between filling the
    // present document and creating a new one.
    immediate_document_ = 0;
    if (GlobalWindowManager) GlobalWindowManager->UpdateLinksToUrl(current_url_, shown_action ? window_ : nullptr);
    return answer < 0 ? answer : 0;
}

// Returns 1 when a document was built or refilled and 0 when the content took another way. Lack of
// memory is told only through out_of_memory.
int DocumentHolder::ShowLoadedUrl(int, bool through_handler, bool& out_of_memory) {
    out_of_memory = false;
    UrlRecord* record = current_url_.IsEmpty() ? nullptr : current_url_.Record();
    int type = record ? record->GetContentType() : kContentUndecided;
    if (IsCertificateOrKey(type) || type == kContentPreparedText) {
        load_state_ = kHandedOff;
        // OnUrlLoadingFinished gives up a use of the record, so one is taken first. Content that
        // is already complete is finished at once; otherwise OnUrlDataLoaded does it when the
        // record stops loading.
        record->IncUsed();
        if (record->GetLoadStatus(true) != kUrlLoading) OnUrlLoadingFinished(record->GetFinalRecord(true));
        return 0;
    }
    if (type == kContentMimeDocument) return 0;
    // Content of no known kind is shown as plain text, a type that IsAcceptedType lets through. A
    // handler gets the content with its type unchanged.
    if ((type == kContentNoViewer || type == kContentUndecided) && !through_handler && record)
        record->GetFinalRecord(true)->SetContentType(kContentText);
    if (type == kContentWml) BorrowWmlContextOfReferrer();
    // A deck shown while the window loads for a WML task marks the history.
    if (type == kContentWml && wml_context_ && window_ && window_->WmlTaskLoad())
        wml_context_->SetFlags(WmlContext::kHolderFlag);
    // Set before the document is built, so that later data goes to the document through
    // OnUrlDataLoaded.
    load_state_ = kShown;
    int status = 0;
    DocumentBase* document = GetCurrentDocument();
    // A document made ahead of its data, or one being reloaded, is filled again in its present
    // history entry. Everything else goes to CreateDocumentFromUrl, which may add an entry.
    if (immediate_document_ || (document && reloading_))
        status = ReloadCurrentDocument(through_handler, false);
    else
        status = CreateDocumentFromUrl(through_handler, false);
    if (status == kStatusOutOfMemory) {
        out_of_memory = true;
        return 0;
    }
    if (recreate_pending_) {
        recreate_pending_ = 0;
        if (ReloadCurrentDocument(through_handler, true) == kStatusOutOfMemory) out_of_memory = true;
    }
    return 1;
}

// Gives the current URL a place in the history: the shown document is kept for a move inside the
// page, otherwise a new one is appended and parsed, and the old one is hidden. Calls from a script
// or for an immediate document skip the checks of status and type.
int DocumentHolder::CreateDocumentFromUrl(bool through_handler, bool from_script) {
    UrlRecord* record = current_url_.IsEmpty() ? nullptr : current_url_.Record();
    if (!from_script && !immediate_document_) {
        int status = record ? record->GetLoadStatus(true) : kUrlNamed;
        if (status == kUrlNamed || !record) {
            ResetLoad();
            return 0;
        }
        // Unlike the cases before and after it, this one leaves the load state as it is.
        if (status == kUrlNotLoaded || status == kUrlLoadAborted || status == kUrlLoadFailed) return 0;
        if (!through_handler && !IsAcceptedType(record->GetContentType())) {
            ResetLoad();
            return 0;
        }
    }
    if (!window_ || !drawing_device_) return kStatusFailed;
    // The record is held while documents are swapped. Each way out below this line has to give the
    // use back with DecUsed.
    if (record) record->IncUsed();
    window_->SetUrlFlag(record && (record->Flags() & UrlRecord::kMimeDocument) != 0);
    int width = drawing_device_->GetVisibleWidth();
    int height = drawing_device_->GetVisibleHeight();
    // The old number has to be read before a new one is taken. If both are equal, the page takes
    // the place of the current entry.
    int old_number = window_->HistoryCurrent();
    int number = window_->TakeNewHistoryNumber();
    WindowHistoryEntry* previous = current_entry_;
    DocumentBase* previous_document = GetCurrentDocument();
    // The scroll position is stored while the old document is still the current one, so that going
    // back can restore it.
    if (previous_document && previous) {
        previous->SetScrollPosition(previous_document->ScrollX(), previous_document->ScrollY());
        previous_document->SaveScrollPosition();
    }
    // A move to a fragment of the shown page keeps its document (a page
    // only once its tree exists).
    // A deck is parsed again for the card its fragment names.
    const bool replacing_fragment = replacing_fragment_ && number == old_number && current_entry_ &&
                                    current_entry_->Number() == number;
    // The mark counts for one load only; left set, it could make a later load change the current
    // entry's address.
    replacing_fragment_ = false;
    bool reuse = previous_document && (number != old_number || replacing_fragment) && record &&
                 record->Name().GetType() != kUrlTypeJavascript && current_url_.GetFragmentName() &&
                 previous_document->IsShowingUrl(record->GetFinalRecord(true), 1) &&
                 !(previous_document->GetKind() == DocumentBase::kKindTopLevel &&
                   (previous_document->IsEmptyDocument() || IsWmlUrl(current_url_)));
    if (reuse) {
        // Say the page has number 4 and moves to one of its fragments. If the number taken is 5, a
        // second entry is added for the same document; if it is 4 again and the move replaces,
        // only the address of the entry changes.
        if (replacing_fragment) {
            current_entry_->SetUrl(current_url_);
        } else if (AppendEntry(current_url_, previous_document, number, false) < 0) {
            record->DecUsed();
            ReportError(kStatusOutOfMemory);
            StopLoading(true, true);
            return kStatusOutOfMemory;
        }
        // While the page is still loading its fragment may not be there yet, so the jump is left
        // to DocumentLoaded.
        if (record->GetLoadStatus(true) != kUrlLoading) {
            ReportError(previous_document->GoToFragment(current_url_.GetUniFragmentName()));
            load_state_ = kIdle;
            EndLoading(false);
            ReportError(previous_document->SetShown(1));
        }
        record->DecUsed();
        return 0;
    }
    // Such a window keeps no earlier pages. The entries go before the new one is added, so
    // previous is set to null rather than left pointing at a dropped entry, and the document is
    // asked for again.
    if (window_->GetType() == 6 && previous_document) {
        HideDocument(previous_document);
        DropEntriesBefore(number, false);
        previous = nullptr;
        previous_document = GetCurrentDocument();
    }
    auto* document = new (std::nothrow) TopLevelDocument(this, current_url_, width, height, frame_id_, through_handler);
    if (!document || AppendEntry(current_url_, document, number, true) < 0) {
        // If the new entry had already become the current one, the holder is put back on the old
        // entry before the document is deleted.
        if (document && current_entry_ && current_entry_->GetDocument() == document) current_entry_ = previous;
        delete document;
        if (record) record->DecUsed();
        ReportError(kStatusOutOfMemory);
        StopLoading(true, true);
        return kStatusOutOfMemory;
    }
    if (!document->GetParentDocument() && !(record && (record->Flags() & UrlRecord::kTrustedPage)))
        window_->AdoptDocumentType(document->GetKind());
    if (previous_document && previous_document != document) HideDocument(previous_document);
    PruneSecureEntries(previous, previous, current_entry_);
    ReportError(document->SetShown(1));
    bool access_denied = false;
    std::uint32_t wml_marks = 0;
    int status = StartParsingDocument(document, access_denied, wml_marks);
    if (access_denied) {
        // The deck is not shown: back to the page before it.
        if (record) record->DecUsed();
        StopLoading(false, true);
        // With the old page at 4 and the refused deck at 5, the holder moves back to 4, drops the
        // entries from 5 on and makes 4 current again. Moving comes first so that the shown entry
        // is not among those dropped. Without an earlier entry everything is unloaded.
        if (previous && previous != current_entry_) {
            const int back = previous->Number();
            MoveInHistory(back, true);
            DropEntriesFrom(number, false);
            window_->SetHistoryCurrent(back);
        } else {
            StopAndUnload();
        }
        return status == kStatusOutOfMemory ? status : 0;
    }
    MarkWmlHistory(wml_marks, number);
    if (status == DocumentBase::kNotApplicable) document->ResetScriptState(false);
    // The page loaded again under its number (its answer broke off and was
    // asked for again) replaces the entry it had; that entry, not the new
    // one of the same number, goes.
    if (number == old_number && previous && previous->Number() >= old_number && previous != current_entry_)
        RemoveEntry(previous, false);
    document->RefreshView();
    if (record) record->DecUsed();
    // The document may still be busy when the window already counts as not loading; the window is
    // then put back into the loading state.
    if (document->IsBusy() && window_->WindowState() == BrowserWindow::kNotLoading) {
        window_->LoadingStarted(true, true);
        window_->SetWindowState(BrowserWindow::kLoading);
    }
    window_->UpdateTitle();
    // Lack of memory during parsing is dealt with last, when the history entries and the use of
    // the record are settled.
    if (status == kStatusOutOfMemory) {
        ReportError(status);
        StopLoading(true, true);
        return status;
    }
    return 0;
}

// Fills the current entry again without adding to the history. Depending on the case, the entry
// gets a new document, the document made ahead of its data gets its URL, or the present document
// loads the content anew. All three are then parsed in the same way.
int DocumentHolder::ReloadCurrentDocument(bool through_handler, bool keep_inline_loads) {
    UrlRecord* record = current_url_.IsEmpty() ? nullptr : current_url_.Record();
    int status = record ? record->GetLoadStatus(true) : kUrlNamed;
    if (status == kUrlNotLoaded) return 0;
    if (status == kUrlNamed || !record) {
        ResetLoad();
        return 0;
    }
    if (!current_entry_ || !current_entry_->GetDocument()) return 0;
    DocumentBase* document = current_entry_->GetDocument();
    // A handler, a document without a URL or one of another kind cannot be refilled, so a new
    // document takes its place in the same entry.
    if (through_handler || document->Url().IsEmpty() || document->GetKind() != DocumentBase::kKindTopLevel) {
        int width = drawing_device_ ? drawing_device_->GetVisibleWidth() : 0;
        int height = drawing_device_ ? drawing_device_->GetVisibleHeight() : 0;
        auto* fresh = new (std::nothrow) TopLevelDocument(this, current_url_, width, height, frame_id_, through_handler);
        if (!fresh) {
            ReportError(kStatusOutOfMemory);
            StopLoading(true, true);
            return kStatusOutOfMemory;
        }
        fresh->ResetScriptState(false);
        current_entry_->SetDocument(fresh, false);
        ReportError(fresh->SetShown(1));
        document = fresh;
    } else if (immediate_document_) {
        // The cast holds because the branch above has taken every document that is not of the
        // top-level kind.
        static_cast<TopLevelDocument*>(document)->SetUrl(current_url_);
    } else {
        if (drawing_device_) drawing_device_->StartDelayedUpdate();
        int load = document->LoadDocument(current_url_, keep_inline_loads, true);
        if (load < 0) return load;
        record->IncUsed();
        ReportError(document->SetShown(1));
        record->DecUsed();
    }
    bool access_denied = false;
    std::uint32_t wml_marks = 0;
    int parse = StartParsingDocument(document, access_denied, wml_marks);
    // No entry was added, so unlike in CreateDocumentFromUrl there is no step back in the history.
    if (access_denied) {
        StopLoading(false, false);
        return parse == kStatusOutOfMemory ? parse : 0;
    }
    MarkWmlHistory(wml_marks, current_entry_->Number());
    UpdateTitle();
    // Only lack of memory is passed on; other parsing results count as 0.
    return parse == kStatusOutOfMemory ? parse : 0;
}

// The load state decides who gets the data: a waiting load tries its decision again, an idle or
// shown one passes the data to the document, and one handed to a script ignores it. In the
// remaining states the data only matters once the record has stopped loading, which finishes the
// load.
int DocumentHolder::OnUrlDataLoaded(UrlRecord* record) {
    immediate_document_ = 0;
    if (load_state_ == kWaitingToDecide) return OnUrlHeaderLoaded(record, 0);
    if (load_state_ == kIdle || load_state_ == kShown) return PassToDocument(MSG_URL_DATA_LOADED, record, 0);
    if (load_state_ == kHandedToScript) return 0;
    if (IsCurrentUrlRecord(record) && record->GetLoadStatus() != kUrlLoading) OnUrlLoadingFinished(record);
    return 0;
}

void DocumentHolder::OnUrlLoadingFinished(UrlRecord* record) {
    if (!IsCurrentUrlRecord(record)) {
        (void)PassToDocument(MSG_HAND_OFF_COMPLETE, record, 0);
        return;
    }
    // A certificate document is offered for installation; when it is not
    // installed the load stops and the page shown stays.
    const bool certificate = load_state_ == kHandedOff && IsCertificateOrKey(record->GetContentType());
    // The state is reset only after the certificate test above has read it.
    load_state_ = kIdle;
    immediate_document_ = 0;
    // Without an import port, or when it answers 0, StopLoading sets current_url_ back to the page
    // shown. That is why the code below works with the record it was given and not with
    // current_url_.
    if (certificate && (!GlobalCertificateImport ||
                        GlobalCertificateImport->ImportCertificateFromDocument(window_, current_url_) == 0))
        StopLoading(false, false);
    EndLoading(true);
    record->DecUsed();
    if (window_) window_->SetWindowState(BrowserWindow::kNotLoading);
    quiet_errors_ = 0;
    reloading_ = 0;
    viewer_action_ = kViewerUndecided;
}

void DocumentHolder::OnUrlLoadingFailed(UrlRecord* record, int error) {
    if (!IsCurrentUrlRecord(record)) {
        (void)PassToDocument(MSG_URL_LOADING_FAILED, record, error);
        return;
    }
    // Both this and the failed URL are saved first, because StopLoading clears quiet_errors_ and
    // may replace current_url_.
    bool quiet = quiet_errors_ || error == UrlLoadState::kErrorRefused;
    UrlHandle failed = current_url_;
    // A page that is already shown keeps what has come, and the window ends loading only if
    // nothing else in it loads. If nothing was shown yet, the end is forced and a top-level holder
    // returns to the URL of its present document.
    if (load_state_ == kShown) {
        StopLoading(false, false);
    } else {
        StopLoading(false, true);
        if (frame_id_ < 0) {
            DocumentBase* document = GetCurrentDocument();
            current_url_ = document ? document->Url() : UrlHandle();
        }
        if (window_) window_->SetWindowState(BrowserWindow::kNotLoading);
    }
    if (!quiet && window_) window_->ShowLoadError(error, failed);
}

void DocumentHolder::OnUrlNotReloaded(UrlRecord* record) {
    if (!IsCurrentUrlRecord(record)) {
        (void)PassToDocument(MSG_URL_NOT_RELOADED, record, 0);
        return;
    }
    int old_state = load_state_;
    bool loading = window_ && window_->IsLoading();
    // During a load the content already held is treated as if its header had just come. Without a
    // load only the marks of the reload are cleared.
    if (loading || refresh_to_other_url_) {
        ReportError(OnUrlHeaderLoaded(record, 1));
        // If no document was shown and this is not a reload, the load is finished here so that it
        // does not stay open.
        if (!reloading_ && load_state_ != kShown) OnUrlLoadingFinished(record);
    } else {
        quiet_errors_ = 0;
        reloading_ = 0;
        refresh_to_other_url_ = 0;
        viewer_action_ = kViewerUndecided;
    }
    DocumentBase* document = GetCurrentDocument();
    if (old_state == kLoadStarted && document) document->UpdateSecurityState();
}

int DocumentHolder::OnUrlContentReplaced(UrlRecord* record, bool) {
    if (!IsCurrentUrlRecord(record)) return PassToDocument(MSG_URL_CONTENT_REPLACED, record, 0);
    // OnUrlDataLoaded and OnUrlLoadingFailed act on this state, so it is set back to that of a
    // load under way before the document is filled again in its entry.
    load_state_ = kLoadStarted;
    return ReloadCurrentDocument(false, true);
}

void DocumentHolder::DocumentLoaded() {
    DocumentBase* document = GetCurrentDocument();
    bool from_shown = load_state_ == kShown;
    // In other states a load for a new URL may be under way. The old document finishing must not
    // end it, so the call counts only if the document shows the current URL.
    if (load_state_ != kShown && load_state_ != kIdle && !(document && document->Url() == current_url_)) return;
    load_state_ = kIdle;
    flagged_pending_ = 0;
    flagged_load_ = 0;
    bool force = false;
    // A frame forces the end only when its top document reports itself loaded; otherwise the
    // window's own loading state decides.
    if (frame_id_ >= 0 && document) force = document->GetTopDocument()->IsLoaded(1);
    EndLoading(force);
    quiet_errors_ = 0;
    reloading_ = 0;
    refresh_to_other_url_ = 0;
    viewer_action_ = kViewerUndecided;
    // This makes up for the jump that CreateDocumentFromUrl puts off while the record is loading.
    // from_shown was saved above because the state is idle by now.
    if (from_shown && document && current_url_.GetFragmentName())
        (void)document->GoToFragment(current_url_.GetUniFragmentName());
}

}  // namespace velka
