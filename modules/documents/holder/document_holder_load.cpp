// The start of every navigation of a window or frame: a move inside the
// page, a new load, an answer from stored content or a forced reload; the
// pending URL that the window manager hands over; reload and stop.

#include <strings.h>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/window_history_entry.h"
#include "platform/windows/window_controller.h"
#include "render/device/drawing_device.h"
#include "url/loading/load_options.h"
#include "url/loading/url_load_state.h"
#include "url/records/network_hold.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// The error shown for a URL whose type the browser does not load.
constexpr int kErrorUnsupportedScheme = 20003;

// URL types that the URL manager loads itself.
bool IsLoadableType(int type) {
    // A type missing here, such as mailto or javascript, makes LoadUrl offer the URL to
    // HandOffUnloadedUrl before PrepareLoad replaces the current URL.
    switch (type) {
        case kUrlTypeHttp:
        case kUrlTypeHttps:
        case kUrlTypeFile:
        case kUrlTypeNews:
        case kUrlTypeInternal:
        case kUrlTypeSnews:
        case kUrlTypeNewsAtt:
        case kUrlTypeSnewsAtt:
        case kUrlTypeAttachment:
        case kUrlTypeInternalMail:
        case kUrlTypeCid:
        case kUrlTypeNntp:
        case kUrlTypeNntps:
        case kUrlTypeData:
            return true;
        default:
            return false;
    }
}

int TypeOf(const UrlHandle& url) {
    // An empty handle has no record to ask, so callers may compare types without testing for
    // emptiness first.
    return url.IsEmpty() ? kUrlTypeNone : url.Record()->Name().GetType();
}

// The internal page that lists the drives may open local files.
bool IsDrivesPage(const UrlHandle& url) {
    if (TypeOf(url) != kUrlTypeInternal) return false;
    const char* host = url.Record()->Name().GetHostName();
    const char* path = url.Record()->Name().GetPath();
    // Either part is enough, in upper or lower case. Both may be null, and strcasecmp must not be
    // given a null pointer.
    return (host && strcasecmp(host, "drives") == 0) || (path && strcasecmp(path, "drives") == 0);
}

bool IsOffline(BrowserWindow* window) {
    return window && window->GetOfflineState() != 0;
}

bool IsLocalType(int type) {
    // LoadUrl uses this to exempt such URLs from the rule that an offline window answers from
    // stored content.
    return type == kUrlTypeFile || type == kUrlTypeData || type == kUrlTypeInternal;
}

}  // namespace

// The match is against the final record of the current URL, not the record the URL names, so a
// message has to carry the final record to count as the holder's own. The message handlers pass
// what does not match to the document.
bool DocumentHolder::IsCurrentUrlRecord(UrlRecord* record) const {
    return !current_url_.IsEmpty() && record && current_url_.Record()->GetFinalRecord(true) == record;
}

// A web page that names a file URL is refused. A file page or the drives page may open it, and so
// may a load without a referrer.
bool DocumentHolder::RefusesLocalFile(const UrlHandle& url, const UrlHandle& referrer) const {
    if (referrer.IsEmpty() || TypeOf(url) != kUrlTypeFile) return false;
    return TypeOf(referrer) != kUrlTypeFile && !IsDrivesPage(referrer);
}

// Refusals, hand-offs and the question about insecure forms all come before PrepareLoad, so a load
// turned down there leaves the current URL and load state alone. Zero is returned for such a load
// as well as for one that started, so the caller cannot tell them apart by the answer.
int DocumentHolder::LoadUrl(const UrlHandle& url, const UrlHandle& referrer, const LoadArguments& arguments) {
    reload_requested_ = arguments.reload;
    if (arguments.from_scheduler) {
        // A scheduled load gives way when a different URL is pending, unless that URL is only a
        // fragment of the current page.
        if (!pending_url_.IsEmpty() && !(pending_url_ == url)) {
            bool fragment_of_current = pending_url_.Record() == current_url_.Record() && pending_url_.GetFragmentName();
            if (!fragment_of_current) return 0;
        }
    } else if (window_) {
        window_->SetWmlTaskLoad(0);
    }
    if (RefusesLocalFile(url, referrer)) return 0;
    if (!arguments.check_expiry)
        expiry_check_mode_ = 2;
    else
        expiry_check_mode_ = IntegerPrefOrDefault(arguments.history_navigation ? kPrefCheckExpiryHistory
                                                                                : kPrefCheckExpiryLoad);
    DocumentBase* document = GetCurrentDocument();
    // A move inside the page needs a document that already shows the same final record, a fragment
    // name and no request to reload. It later skips the network, revalidation and expiry.
    bool fragment_move = document && !url.IsEmpty() && document->IsShowingUrl(url.Record()->GetFinalRecord(true), 1) &&
                         url.GetFragmentName() && !arguments.reload;
    if (closing_) return 0;
    bool create_immediately = arguments.create_immediately;
    // An empty URL has nothing to fetch. With an entry present the load simply ends; without one a
    // document is created at once. Either way the code from PrepareLoad on, which uses
    // url.Record(), is never reached with an empty handle.
    if (url.IsEmpty() && !create_immediately) {
        if (current_entry_) {
            DocumentLoaded();
            return 0;
        }
        create_immediately = true;
    }
    int type = TypeOf(url);
    // Only a mailto URL with form data is sent here; a plain one is not loadable and goes on to
    // the hand-off below.
    if (type == kUrlTypeMailto && CarriesFormData(url)) return SendFormByMail(url);
    if (!url.IsEmpty() && !IsLoadableType(type)) {
        bool handed_off = false;
        int status = HandOffUnloadedUrl(url, referrer, handed_off);
        if (handed_off) return status;
        if (!create_immediately) {
            if (window_) window_->ShowLoadError(kErrorUnsupportedScheme, url);
            return 0;
        }
        return CreateImmediately(url, referrer);
    }
    if (!ConfirmsInsecureForm(url, referrer, fragment_move)) return 0;
    if (create_immediately) return CreateImmediately(url, referrer);
    // Messages are matched against current_url_, so this must run before a load is started or a
    // header message is posted. It also sets reloading_ and the window's cache preference, which
    // are read below.
    PrepareLoad(url, referrer, arguments);
    int status = url.Record()->GetLoadStatus(true);
    bool prefer_cache = window_ && window_->PreferCache();
    if (!prefer_cache && !fragment_move &&
        (status == kUrlNotLoaded || status == kUrlLoading || status == kUrlLoadAborted || status == kUrlLoadFailed ||
         status == 7))
        return StartNetworkLoad(url, referrer, arguments.load_flags);
    UrlLoadState* state = url.Record()->GetFinalRecord(true)->LoadState();
    // A demand for revalidation beats every reason to use stored content, even an offline window
    // or a preference for the cache. Only a move inside the page is exempt.
    bool revalidate = state && state->MustRevalidate() && !fragment_move;
    bool stored = !revalidate && (prefer_cache || fragment_move || (IsOffline(window_) && !IsLocalType(type)) ||
                                  status != kUrlLoaded);
    // This is reached for a loaded record in the ordinary case. If it has not expired and no
    // reload was asked for, stored becomes true and the page comes from storage; if it has
    // expired, or reloading_ is set, stored stays false and ForceReload runs.
    if (!revalidate && !stored) {
        bool expired = arguments.check_expiry && url.Record()->IsExpired(false, expiry_check_mode_ == 1);
        stored = !reloading_ && !expired;
    }
    if (stored) return AnswerFromStoredContent(url);
    return ForceReload(url, referrer, arguments);
}

void DocumentHolder::PrepareLoad(const UrlHandle& url, const UrlHandle& referrer, const LoadArguments& arguments) {
    // Both values are read before the lines below overwrite the window state and current_url_.
    bool window_was_loading = window_ && window_->WindowState() != BrowserWindow::kNotLoading;
    bool had_url = !current_url_.IsEmpty();
    if (window_) {
        window_->SetWindowState(BrowserWindow::kLoadRequested);
        window_->SetWindowState(BrowserWindow::kLoading);
    }
    load_state_ = kLoadStarted;
    // flagged_pending_ has to be read before SetPendingUrl, which overwrites it. DocumentLoaded
    // clears flagged_load_ again.
    if (arguments.keep_referrer == 1 || flagged_pending_) flagged_load_ = 1;
    reloading_ = arguments.reload;
    // An empty URL never counts as a fragment of the current page, so this call always gets past
    // the early return in SetPendingUrl and clears what was pending.
    SetPendingUrl(UrlHandle(), referrer, 0, arguments.keep_referrer == 1);
    if (window_) ReportError(window_->MarkUrlVisited(url));
    current_url_ = url;
    referrer_url_ = referrer;
    if (window_ && !current_entry_ && history_.IsEmpty() && !parent_document_) window_->ShowAddress(url);
    if (window_) window_->LoadingStarted(true, true);
    // The security state of an idle top document is refreshed when one of its frames loads. A
    // frame that gets its first URL while the window is already loading is left out.
    if (frame_id_ >= 0 && window_ && !(window_was_loading && !had_url)) {
        DocumentHolder* top = window_->Holder();
        DocumentBase* top_document = top ? top->GetCurrentDocument() : nullptr;
        if (top_document && top->LoadState() == kIdle) top_document->UpdateSecurityState();
    }
    // Each top-level load sets the preference anew: on when it comes from the internal page whose
    // path is "cache", off otherwise. Frames leave the window's choice as it is.
    if (window_ && frame_id_ < 0) {
        bool from_cache_page = TypeOf(referrer) == kUrlTypeInternal && referrer.Record()->Name().GetPath() &&
                               strcasecmp(referrer.Record()->Name().GetPath(), "cache") == 0;
        window_->SetPreferCache(from_cache_page);
    }
}

int DocumentHolder::StartNetworkLoad(const UrlHandle& url, const UrlHandle& referrer, int) {
    if (!window_) return kStatusFailed;
    LoadOptions options;
    options.skip_cross_site = true;
    UrlRecord* record = url.Record();
    UrlRecord* target = record->GetMovedToRecord(true);
    int status = record->GetLoadStatus();
    // When the record is still loading but has already moved, the load is asked of the record it
    // moved to.
    if (target && (status == kUrlLoading || status == 7)) record = target;
    (void)record->Load(window_->GetMessageDispatcher(), referrer, options);
    return 0;
}

// Stored content takes the same path as a network load: the header message is posted with the
// final record, which IsCurrentUrlRecord accepts, and OnUrlHeaderLoaded then decides what to do
// with it.
int DocumentHolder::AnswerFromStoredContent(const UrlHandle& url) {
    UrlHandle touched(url);
    touched.Access(false);
    if (!window_) return 0;
    window_->SetWindowState(BrowserWindow::kLoading);
    UrlRecord* target = url.Record()->GetFinalRecord(true);
    (void)window_->GetMessageDispatcher()->PostMessage(MSG_URL_HEADER_LOADED, reinterpret_cast<std::uintptr_t>(target),
                                                     0);
    window_->SetSecurityState(DocumentBase::GetUrlSecurityLevel(url), 0,
                              const_cast<char16_t*>(target->LoadState() ? target->LoadState()->ProgressText() : nullptr));
    return 0;
}

int DocumentHolder::ForceReload(const UrlHandle& url, const UrlHandle& referrer, const LoadArguments& arguments) {
    if (!window_) return kStatusFailed;
    SetRefreshTimer(0, 0);
    ReloadOptions reload;
    UrlLoadState* state = url.Record()->LoadState();
    if (pending_reload_) {
        reload.conditional = false;
        reload.no_cache = reloading_;
    } else {
        // A record without a load state may be asked for conditionally; one whose user agent has
        // changed may not.
        reload.conditional = !state || state->IsUserAgentUnchanged();
        if (!quiet_errors_) {
            if (!reload.conditional) reload.no_cache = reloading_;
            DocumentBase* document = GetCurrentDocument();
            bool shows = document && document->IsShowingUrl(url.Record()->GetFinalRecord(true), 1);
            // Reloading the page on screen fetches it in full: for a plain document conditional
            // becomes false and no_cache true. A frameset with frames switched on keeps the choice
            // made above, and a quiet reload never gets here.
            if (reloading_ && shows && (!document->IsFrameset() || !IntegerPrefOrDefault(kPrefFrames))) {
                reload.conditional = false;
                reload.no_cache = true;
            }
        }
    }
    reload.no_referrer = arguments.keep_referrer != 0;
    LoadOptions options;
    options.skip_cross_site = true;
    (void)url.Record()->Reload(window_->GetMessageDispatcher(), referrer, options, reload);
    return 0;
}

int DocumentHolder::CreateImmediately(const UrlHandle& url, const UrlHandle& referrer) {
    // CreateDocumentFromUrl tests this mark to skip its checks of load status and content type, so
    // a document can be made before data has come, or for an empty URL.
    immediate_document_ = 1;
    current_url_ = url;
    referrer_url_ = referrer;
    if (window_) window_->SetHistoryNumberTaken(0);
    return CreateDocumentFromUrl(false, false);
}

void DocumentHolder::SetPendingUrl(const UrlHandle& url, const UrlHandle& referrer, int pending_reload,
                                   bool flagged, bool replace_entry) {
    flagged_pending_ = flagged;
    // Once a URL is pending, a fragment of the current page does not displace it. By then only
    // flagged_pending_ has changed.
    bool fragment_of_current = !pending_url_.IsEmpty() && !url.IsEmpty() && url.Record() == current_url_.Record() &&
                               url.GetFragmentName();
    if (fragment_of_current) return;
    pending_url_ = url;
    pending_reload_ = pending_reload;
    pending_replace_ = replace_entry;
    referrer_url_ = referrer;
}

int DocumentHolder::LoadPendingUrl(UrlRecord* record, int extra_flag) {
    if (closing_ || pending_url_.IsEmpty() || !record) return 0;
    // The message may name the pending URL's own record or its final one. For another record the
    // pending URL stays where it is.
    if (pending_url_.Record()->GetFinalRecord(true) != record && pending_url_.Record() != record) return 0;
    bool javascript = TypeOf(pending_url_) == kUrlTypeJavascript;
    bool fragment_of_current = pending_url_.Record() == current_url_.Record() && pending_url_.GetFragmentName();
    // A script or a move inside the page needs the document that is shown, so nothing is stopped
    // for them. fragment_of_current is worked out first because StopLoading may change
    // current_url_.
    if (!javascript && !fragment_of_current) StopLoading(true, false);
    // The pending values are copied out and cleared before LoadUrl, which resets the same fields
    // through PrepareLoad.
    UrlHandle url = pending_url_;
    int reload = pending_reload_;
    // A page that takes the current entry's place is shown under the
    // current history number; a move inside the page keeps its document
    // and, replacing, changes the current entry's address.
    const bool replace = pending_replace_;
    replacing_fragment_ = replace && fragment_of_current;
    pending_url_ = UrlHandle();
    pending_reload_ = 0;
    pending_replace_ = false;
    // Replacing sets the mark to 1 and a plain load sets it to 0; a reload that does not replace
    // leaves it untouched.
    if (window_ && (replace || !reload)) window_->SetHistoryNumberTaken(replace ? 1 : 0);
    UrlHandle referrer;
    GetUrl(false, referrer);
    if (referrer.IsEmpty()) referrer = current_url_;
    LoadArguments arguments;
    // A document written into a record of its own (text a script wrote) is
    // shown as it is stored: there is nothing to fetch again.
    const bool written = url.Record()->Name().IsUnique() && url.Record()->GetLoadStatus() == kUrlLoaded;
    // Moving from a page to a fragment of the same record skips the expiry check; going to that
    // record without a fragment, or to another record, keeps it.
    arguments.check_expiry =
        !written && (referrer.IsEmpty() || url.Record() != referrer.Record() || !url.GetFragmentName());
    arguments.reload = reload != 0;
    arguments.load_flags = extra_flag;
    return LoadUrl(url, referrer, arguments);
}

int DocumentHolder::Reload(int save_state, bool check_expiry, bool quiet) {
    if (!window_ || !window_->TestFlags(BrowserWindow::kFlagReload) || window_->GetType() == 6 || closing_) return 0;
    DocumentBase* document = GetCurrentDocument();
    if (!document) return 0;
    window_->SetStatusText(nullptr);
    window_->SetDefaultStatusText(nullptr);
    if (current_entry_ && save_state == 1) document->SaveScrollPosition();
    // The mark must be set before LoadUrl: ForceReload then skips its no-cache choice, and
    // OnUrlLoadingFailed shows no error.
    quiet_errors_ = quiet;
    reloading_ = 1;
    UrlHandle referrer;
    GetUrl(true, referrer);
    LoadArguments arguments;
    arguments.check_expiry = check_expiry;
    arguments.reload = true;
    arguments.load_flags = 1;
    arguments.create_immediately = document->IsFrameset() && !IntegerPrefOrDefault(kPrefFrames);
    arguments.keep_referrer = save_state;
    UrlHandle url = document->Url();
    return LoadUrl(url, referrer, arguments);
}

void DocumentHolder::StopLoading(bool unload_document, bool end_window_loading) {
    NetworkHold hold;
    int old_state = load_state_;
    viewer_action_ = kViewerUndecided;
    load_state_ = kIdle;
    quiet_errors_ = 0;
    reloading_ = 0;
    refresh_to_other_url_ = 0;
    immediate_document_ = 0;
    // The status is read before the record is stopped, so that a load which had already failed can
    // be told from one that is stopped here.
    int status = current_url_.IsEmpty() ? 0 : current_url_.Record()->GetLoadStatus(true);
    if (!current_url_.IsEmpty() && window_) current_url_.Record()->StopLoading(window_->GetMessageDispatcher());
    if (DocumentBase* document = GetCurrentDocument()) {
        document->StopLoading(unload_document);
        // After a failed load the holder has no current URL; otherwise it returns to the URL of
        // the document still shown, so a page that was only on its way is forgotten.
        if (status == kUrlLoadAborted || status == kUrlLoadFailed)
            current_url_ = UrlHandle();
        else if (!(document->Url() == current_url_))
            current_url_ = document->Url();
        if (old_state == kLoadStarted) document->UpdateSecurityState();
    } else {
        current_url_ = UrlHandle();
    }
    EndLoading(end_window_loading);
}

void DocumentHolder::EndLoading(bool force) {
    if (drawing_device_) drawing_device_->FireUpdateTimer();
    if (!window_) return;
    // Without force, the window is finished only when nothing in it is loading any more.
    if (force || !window_->IsLoading()) window_->LoadingFinished();
}

// Ends a load that yields no document. Unlike StopLoading it neither stops the record nor changes
// current_url_.
void DocumentHolder::ResetLoad() {
    load_state_ = kIdle;
    replacing_fragment_ = false;
    quiet_errors_ = 0;
    reloading_ = 0;
    refresh_to_other_url_ = 0;
    viewer_action_ = kViewerUndecided;
    EndLoading(false);
    if (window_) window_->SetWindowState(BrowserWindow::kNotLoading);
}

}  // namespace velka
