/*
 * Builds up and tears down a browser window's core, answers questions about it and carries its
 * settings to the page and the user interface. The constructor only reads preferences; Init then
 * makes the holder, dispatcher and drawing device, which the destructor takes down in a fixed
 * order. Setters mostly store the value, pass it to the holder, which lays out or restyles the
 * page, and tell the controller's listener. Holder and listener can both be missing, so they are
 * checked before use. Functions that cannot answer a failure hand the status to ReportError, which
 * turns it into flags of the message dispatcher.
 */
#include "documents/window/browser_window.h"

#include "doctree/names/element_types.h"

#include <algorithm>
#include <new>

#include "core/allocation.h"
#include "core/prefs/interface_prefs.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/text_duplicates.h"
#include "core/text/text_length.h"
#include "documents/document/document_base.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/document_holder.h"
#include "documents/history/global_history.h"
#include "documents/history/global_history_item.h"
#include "documents/navigation/navigation_handler.h"
#include "documents/window/window_manager.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_listeners.h"
#include "render/device/drawing_device.h"
#include "render/device/screen_queries.h"
#include "url/loading/offline_mode.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Capability flags of the window types 0 to 12.
constexpr std::uint32_t kTypeFlags[] = {0x1BF, 0x08, 0x1BF, 0x1BF, 0x1BF, 0xCF, 0x0E, 0, 0x0A, 0, 0x8C, 0, 0x1BF};

// A title longer than this reaches the user interface cut, with "...".
constexpr int kTitleLimit = 127;
// 124 units and the three dots make 127, so a cut title is exactly as long as the limit allows.
constexpr int kTitleCut = 124;

// These are the types whose entry in kTypeFlags is 0x1BF; the two lists have to change together.
bool IsOrdinaryType(int type) {
    return type == 0 || type == 2 || type == 3 || type == 4 || type == 12;
}

}  // namespace

// Settings go straight into the members instead of through the setters, so no listener hears of
// them and no holder is needed yet.
BrowserWindow::BrowserWindow(int id, TopLevelWindow* ui_window, WindowController* controller)
    : id_(id), controller_(controller), ui_window_(ui_window) {
    // Without this flags_ would stay 0 and TestFlags would deny every capability; type 0 gives
    // 0x1BF.
    ApplyWindowType(0);
    if (GlobalPreferenceStore) {
        const InterfacePrefs& prefs = GlobalPreferenceStore->GetInterfacePrefs();
        show_images_ = prefs.show_figures;
        load_images_ = prefs.load_figures;
        document_mode_ = GlobalPreferenceStore->GetDocumentMode();
        handheld_ = GlobalPreferenceStore->GetHandheldEnabled(document_mode_);
    }
    layout_mode_ = IntegerPrefOrDefault(kPrefRenderingMode);
    show_scrollbars_ = IntegerPrefOrDefault(kPrefShowScrollBars);
}

// The order matters: the device is built on the holder, and the holder learns of the device only
// once its window has been made and placed. When a step throws, what was made so far stays in the
// members, for the destructor to delete.
void BrowserWindow::Init() {
    if (GlobalPreferenceStore && GlobalPreferenceStore->GetForcedEncoding())
        ThrowIfFailed(forced_encoding_.SetText(GlobalPreferenceStore->GetForcedEncoding()));
    ThrowIfFailed(title_.SetText(u""));
    holder_ = new (std::nothrow) DocumentHolder(this, -1, nullptr);
    dispatcher_ = new (std::nothrow) MessageDispatcher(this);
    if (!holder_ || !dispatcher_) ThrowStatus(kStatusOutOfMemory);
    int mode = show_scrollbars_ ? kScrollbarsAutomatic : kScrollbarsNever;
    drawing_device_ = new (std::nothrow) DrawingDevice(holder_, mode);
    if (!drawing_device_) ThrowStatus(kStatusOutOfMemory);
    // A window without a user-interface window still gets a device, but no platform window is
    // created for it and its geometry is not set here.
    if (ui_window_) {
        if (drawing_device_->CreateWindow(ui_window_, nullptr) < 0) ThrowStatus(kStatusOutOfMemory);
        int width = 0;
        int height = 0;
        ui_window_->GetInnerSize(width, height);
        drawing_device_->SetWindowGeometry(0, 0, width, height, 0, 0, false, false);
        drawing_device_->Show(true, false, 0, 0, nullptr);
    }
    holder_->SetDrawingDevice(drawing_device_);
    holder_->ApplyVisibleSize();
    // The user's "Scale" at the screen's density: a page takes the same
    // share of a denser screen of the same size as of a 96-dpi one.
    if (GlobalPreferenceStore) SetScale(GlobalPreferenceStore->GetFontPrefs().scale * GetScreenDensity() / 100);
}

void BrowserWindow::OnViewResized(int width, int height) {
    if (!drawing_device_ || !holder_) return;
    // The device is resized first because the visible width and height handed to the holder are
    // read back from it.
    drawing_device_->ResizeWindow(width, height);
    holder_->ResizeCurrentDocument(drawing_device_->GetVisibleWidth(), drawing_device_->GetVisibleHeight());
    holder_->ApplyVisibleSize();
}

BrowserWindow::~BrowserWindow() {
    // With the handler gone first, a call of OnDocumentGone while the documents are unloaded finds
    // none and does nothing.
    navigation_handler_.reset();
    // No load may tell the dispatcher of a window that has gone.
    if (GlobalUrlManager && dispatcher_) GlobalUrlManager->RemoveMessageDispatcherFromAll(dispatcher_);
    // The holder is unloaded and deleted while the device it was given and the dispatcher still
    // exist; deleting either of them earlier would leave it with a dangling pointer.
    if (holder_) holder_->StopAndUnload();
    delete holder_;
    delete drawing_device_;
    delete dispatcher_;
}

// Window type and flags.

void BrowserWindow::ApplyWindowType(int type) {
    type_ = type;
    // A type outside 0 to 12 is stored as given but has no capabilities. Type 8, for instance, has
    // 0x0A, which lacks both kFlagHistory (0x1) and kFlagReload (0x4), while type 6 with 0x0E
    // lacks only the first.
    flags_ = type >= 0 && type <= 12 ? kTypeFlags[type] : 0;
}

void BrowserWindow::AdoptDocumentType(int document_kind) {
    // Only types 0, 2, 3 and 4 follow the document. Kind 8 makes the window type 1, which this
    // test then keeps whatever document comes next; type 3, taken for kind 7, goes back to 0 with
    // an ordinary document.
    if (type_ == 1 || type_ == 12 || !IsOrdinaryType(type_)) return;
    int type = document_kind == 7 ? 3 : document_kind == 8 ? 1 : 0;
    ApplyWindowType(type);
}

int BrowserWindow::GetOfflineState() {
    // The preference is asked again at each call while the state is 0. Any other state is answered
    // as it stands, even after the preference has been switched off, until SetOfflineState changes
    // it.
    if (offline_state_ == 0 && OfflineMode(false)) offline_state_ = 1;
    return offline_state_;
}

// Queries.

DocumentHolder* BrowserWindow::GetDocumentHolder(int frame_id) {
    // A negative id means the window's own holder, which is null before Init.
    if (frame_id < 0 || !holder_) return holder_;
    return holder_->GetHolderByFrameId(frame_id);
}

DocumentBase* BrowserWindow::GetCurrentDocument() const {
    return holder_ ? holder_->GetCurrentDocument() : nullptr;
}

NavigationHandler* BrowserWindow::GetNavigationHandler() {
    if (navigation_handler_) return navigation_handler_.get();
    auto* handler = new (std::nothrow) NavigationHandler(this);
    if (!handler) return nullptr;
    if (handler->Init() < 0) {
        delete handler;
        return nullptr;
    }
    // The member is set only after Init succeeded, so a failed attempt leaves it empty and the
    // next call tries again.
    navigation_handler_.reset(handler);
    return handler;
}

int BrowserWindow::MoveHighlightByKey(int direction) {
    NavigationHandler* handler = GetNavigationHandler();
    if (!handler) {
        (void)ReportError(kStatusOutOfMemory);
        return 0;
    }
    // Move can answer a negative failure status; that counts as nothing moved.
    return handler->Move(direction) > 0 ? 1 : 0;
}

void BrowserWindow::OnDocumentGone(const DocumentBase* document) {
    // The member is tested directly, since GetNavigationHandler would make a handler just to tell
    // it that a document goes.
    if (navigation_handler_) navigation_handler_->OnDocumentGone(document);
}

void BrowserWindow::ReportHighlight(bool moved) {
    WindowNavigationListener* listener = controller_ ? controller_->NavigationListener() : nullptr;
    if (!listener) return;
    if (moved)
        listener->OnHighlightMoved(controller_);
    else
        listener->OnHighlightCleared(controller_);
}

void BrowserWindow::OnDocumentLaidOut() {
    if (navigation_handler_) navigation_handler_->RetryPendingHighlight();
}

int BrowserWindow::HighlightNextLink(bool forward) {
    DocumentBase* document = GetCurrentDocument();
    return document ? document->MoveHighlight(kTagA, kTagA, forward, true) : 0;
}

// Falls back to the window's current document when no holder is active or the active one shows
// nothing, so the answer is null only when the window has no document.
DocumentBase* BrowserWindow::GetActiveDocument() const {
    DocumentBase* document = GetCurrentDocument();
    if (!document) return nullptr;
    DocumentHolder* active = document->GetActiveHolder();
    DocumentBase* active_document = active ? active->GetCurrentDocument() : nullptr;
    return active_document ? active_document : document;
}

DocumentBase* BrowserWindow::GetOpenerDocument() const {
    if (!opener_) return nullptr;
    // A frame id that no longer leads to a holder ends at the opener's own holder, as an id of -1
    // does.
    DocumentHolder* holder = opener_frame_id_ >= 0 ? opener_->GetDocumentHolder(opener_frame_id_) : nullptr;
    if (!holder) holder = opener_->Holder();
    return holder ? holder->GetCurrentDocument() : nullptr;
}

BrowserWindow* BrowserWindow::GetTargetWindow() const {
    // The target is kept as an id, 0 for none, and looked up at each call, so no pointer to a
    // window removed in the meantime is followed.
    if (!target_window_id_ || !GlobalWindowManager) return nullptr;
    return GlobalWindowManager->FindWindowById(target_window_id_);
}

int BrowserWindow::GetLayoutMode() {
    return layout_mode_;
}

bool BrowserWindow::IsLoading() {
    // Both must hold: the window is busy and its holder has not finished loading.
    if (!busy_) return false;
    return holder_ && !holder_->IsLoaded();
}

int BrowserWindow::GetSecurityLevel() {
    // Pairs of levels share a grade: 1 and 2 give 1, 3 and 4 give 2, 5 and 6 give 3, and from 7 up
    // it is 4. The initial level 10 gives 11 / 2 = 5, capped to 4.
    return security_level_ == 0 ? 0 : std::min((security_level_ + 1) / 2, 4);
}

void BrowserWindow::GetHistoryNumbers(int& lowest, int& current, int& highest) {
    lowest = history_min_;
    current = history_current_;
    highest = history_max_;
}

void BrowserWindow::GetCurrentUrl(int form, UniString& out) {
    // Emptied first, so a caller's old text does not pass for the address when there is none.
    out.Empty();
    if (!holder_ || holder_->CurrentUrl().IsEmpty()) return;
    const UrlHandle& url = holder_->CurrentUrl();
    const char16_t* text = url.Record()->Name().GetUniName(form, url.GetFragmentName());
    if (out.SetText(text) < 0) ReportError(kStatusOutOfMemory);
}

CoreStyleSheet BrowserWindow::GetStyleSheet(int) {
    return CoreStyleSheet();
}

void BrowserWindow::SetStyleSheetEnabled(int, int) {}

int BrowserWindow::LoadElementImage(void*) {
    return 0;
}

// Setters.

void BrowserWindow::SetScale(int percent) {
    // Rounds up to a multiple of ten: 100 stays 100, while 101 gives 110 / 10 * 10 = 110. The
    // clamp comes afterwards, so 5 becomes 10 and then 20.
    int value = (percent + 9) / 10 * 10;
    value = std::clamp(value, 20, 1000);
    bool changed = value != scale_;
    scale_ = value;
    // The holder is told even when nothing changed: in Init it is new, and a scale of 100 equals
    // the initial scale_ and would otherwise not reach it.
    if (holder_) holder_->SetScale(value);
    if (changed && UiListener()) UiListener()->OnScaleChanged(controller_, value);
}

void BrowserWindow::SetImageMode(int mode) {
    // The mode is kept as two flags: none clears both, show-loaded sets only show_images_, and any
    // other mode sets both.
    show_images_ = mode != kImageModeNone;
    load_images_ = mode != kImageModeNone && mode != kImageModeShowLoaded;
    if (holder_) holder_->SetImageShowFlag(show_images_);
    // The listener gets its own numbering, 0 for none, 1 for loaded images only and 2 for all, not
    // the kImageMode constants.
    int reported = mode == kImageModeNone ? 0 : mode == kImageModeShowLoaded ? 1 : 2;
    if (UiListener()) UiListener()->OnImageModeChanged(controller_, reported);
}

int BrowserWindow::GetImageMode() {
    // Asked first because the preferences can leave load_images_ set while show_images_ is off;
    // that still counts as no images.
    if (!show_images_) return kImageModeNone;
    return load_images_ ? kImageModeLoadAll : kImageModeShowLoaded;
}

void BrowserWindow::SetLayoutMode(int mode) {
    if (mode == layout_mode_) return;
    layout_mode_ = mode;
    // Replaces the value the constructor took from the preferences, and is set before the relayout
    // so that the layout sees the new mode and flag together.
    handheld_ = mode == 1 || mode == 2;
    if (holder_) ReportError(holder_->Relayout());
}

void BrowserWindow::SetProjectionMode(int on) {
    if (on == projection_mode_) return;
    projection_mode_ = on;
    // Without a top-level document only the value is kept.
    if (TopLevelDocument* document = holder_ ? holder_->GetCurrentTopLevelDocument() : nullptr)
        document->RestyleWholePage();
}

void BrowserWindow::SetFollowDocumentMode(int follow) {
    if (follow == follow_document_mode_) return;
    follow_document_mode_ = follow;
    if (holder_) ReportError(holder_->Relayout());
}

void BrowserWindow::SetDocumentMode(int mode, int relayout) {
    document_mode_ = mode;
    // The listener hears a yes or no, which is no only for mode 1. An unchanged mode is not
    // filtered out here, so a caller can use this to force a relayout.
    if (UiListener()) UiListener()->OnDocumentModeChanged(controller_, mode != 1);
    if (relayout && holder_) ReportError(holder_->Relayout());
}

void BrowserWindow::SetShowScrollbars(int show) {
    show_scrollbars_ = show;
    // The device switches its scrollbars before the document's view size is updated, so the steps
    // below work with the new mode.
    if (drawing_device_) drawing_device_->SetScrollbarMode(show ? kScrollbarsAutomatic : kScrollbarsNever);
    DocumentBase* document = GetCurrentDocument();
    if (document) document->UpdateViewSize(1);
    if (holder_ && document) {
        // Showing the bars lays the page out anew; hiding them only applies the visible size
        // again.
        if (show)
            ReportError(holder_->Relayout());
        else
            holder_->ApplyVisibleSize();
    }
}

void BrowserWindow::SetForcedEncoding(const char* name, int keep) {
    if (forced_encoding_.SetText(name) < 0) {
        ReportError(kStatusOutOfMemory);
        return;
    }
    // A nonzero keep stores the name without touching the page shown. A name that could not be
    // stored has returned above, so the page is not reloaded for nothing.
    if (!keep && holder_) ReportError(holder_->ReloadCurrentDocument(false, false));
}

int BrowserWindow::Relayout() {
    if (!holder_) return 0;
    int status = holder_->Relayout();
    // Only running out of memory is answered to the controller; any other status becomes 0.
    return status == kStatusOutOfMemory ? status : 0;
}

int BrowserWindow::SetName(const char16_t* name) {
    if (!name) {
        name_.Empty();
        return 0;
    }
    return name_.SetText(name);
}

void BrowserWindow::SetTargetWindow(BrowserWindow* window) {
    target_window_id_ = window ? window->Id() : 0;
}

void BrowserWindow::SetStatusText(const char16_t* text) {
    if (!text) {
        ClearStatusText();
        return;
    }
    if (status_text_.SetText(text) < 0) ReportError(kStatusOutOfMemory);
    // The default text goes along with the new one. A null text took the other way out, which
    // empties status_text_ but leaves the default as it was.
    if (UiListener()) UiListener()->ShowStatusText(controller_, status_text_.Text(), default_status_text_.Text(), 0);
}

void BrowserWindow::SetDefaultStatusText(const char16_t* text) {
    if (!text) {
        default_status_text_.Empty();
    } else if (default_status_text_.SetText(text) < 0) {
        ReportError(kStatusOutOfMemory);
    }
    if (UiListener()) UiListener()->SetDefaultStatusText(controller_, default_status_text_.Text());
}

void BrowserWindow::ClearStatusText() {
    status_text_.Empty();
    if (UiListener()) UiListener()->ClearStatusText(controller_);
}

void BrowserWindow::ShowAddress(const UrlHandle& url) {
    if (!LoadingListener() || url.IsEmpty()) return;
    LoadingListener()->OnUrlChanged(controller_,
                                    url.Record()->Name().GetUniName(kUrlNameMaskedPassword, url.GetFragmentName()));
}

void BrowserWindow::ShowLinkInfo(const char16_t* url_text, const char16_t* fragment, int has_title,
                                 const char16_t* title) {
    UniString text;
    // The chain stops at the first failure. "a.htm" with the fragment "top" becomes "a.htm#top"; a
    // null or empty fragment adds no "#".
    if (url_text && (text.SetText(url_text) < 0 ||
                     (fragment && *fragment && (text.AppendText(u"#") < 0 || text.AppendText(fragment) < 0)))) {
        ReportError(kStatusOutOfMemory);
        return;
    }
    bool has_text = !text.IsEmpty() || (title && *title);
    if (has_text && UiListener()) {
        UiListener()->ShowStatusText(controller_, text.Text(), title, has_title);
    } else if (UiListener()) {
        // Neither address nor title means that no link is pointed at any more: the link's text is
        // cleared and the window's own status texts come back.
        UiListener()->ClearStatusText(controller_);
        UiListener()->ShowStatusText(controller_, status_text_.Text(), default_status_text_.Text(), 0);
    }
    // The window manager is told in both cases; an empty text tells it that the link was left.
    if (GlobalWindowManager) GlobalWindowManager->SetLinkText(text.Text(), 0, has_title);
}

void BrowserWindow::SetTitle(const char16_t* text, bool keep_status) {
    // This copy is owned here and must be released on every way out. As shown may point into it,
    // that happens only after the last use of shown.
    char16_t* trimmed = DuplicateTrimmed(text && *text ? text : u"...");
    if (!trimmed) {
        ReportError(kStatusOutOfMemory);
        return;
    }
    // A title of nothing but blanks is not empty before trimming, so the test is needed a second
    // time.
    const char16_t* shown = *trimmed ? trimmed : u"...";
    bool same = title_.Text() && title_.CompareText(shown) == 0;
    // The same title again is dropped, unless keep_status is set: then the listener is told once
    // more, but the status text and the history stay untouched.
    if (same && !keep_status) {
        Deallocate(trimmed);
        return;
    }
    if (!same) {
        if (!keep_status) default_status_text_.Empty();
        if (title_.SetText(shown) < 0) ReportError(kStatusOutOfMemory);
        // The history gets the whole title, as title_ does; only the listener's copy is cut.
        if (holder_) ReportError(AddToGlobalHistory(holder_->CurrentUrl(), shown));
    }
    if (UiListener()) {
        if (UniLength(shown) > kTitleLimit) {
            UniString cut;
            if (cut.SetTextN(shown, kTitleCut) < 0 || cut.AppendText(u"...") < 0)
                ReportError(kStatusOutOfMemory);
            else
                UiListener()->OnTitleChanged(controller_, cut.Text());
        } else {
            UiListener()->OnTitleChanged(controller_, shown);
        }
    }
    Deallocate(trimmed);
}

void BrowserWindow::UpdateTitle() {
    DocumentBase* document = GetCurrentDocument();
    const char16_t* title = document ? document->GetTitle() : nullptr;
    // An untitled page goes by its address, with the password masked because the title is on
    // display. Without an address either, SetTitle receives null or an empty text and shows "...".
    if ((!title || !*title) && holder_ && !holder_->CurrentUrl().IsEmpty())
        title = holder_->CurrentUrl().Record()->Name().GetUniName(kUrlNameMaskedPassword);
    SetTitle(title, false);
    if (holder_) ReportError(MarkUrlVisited(holder_->CurrentUrl()));
}

// Any status may be passed in, success included: those not listed set no flag, so callers can wrap
// a call without testing its result. The flags are set through static functions, so this also
// works before the window has a dispatcher.
int BrowserWindow::ReportError(int status) {
    if (status == kStatusOutOfMemory)
        MessageDispatcher::SetOutOfMemoryFlags(1);
    else if (status == kStatusSoftAllocationFailure)
        MessageDispatcher::SetOutOfMemoryFlags(0);
    else if (status == kStatusWriteFailed)
        MessageDispatcher::SetWriteErrorFlag();
    return status;
}

int BrowserWindow::MarkUrlVisited(const UrlHandle& url) {
    if (url.IsEmpty()) return 0;
    UrlHandle copy(url);
    copy.Access(true);
    return 0;
}

int BrowserWindow::AddToGlobalHistory(const UrlHandle& url, const char16_t* title) {
    // Having nothing to record is success, so callers that pass the result to ReportError raise no
    // flag for it.
    if (!GlobalPageHistory || url.IsEmpty() || !TestFlags(kFlagHistory)) return kStatusOk;
    const UrlRecord* record = url.Record();
    if (!UrlManager::IsHistoryCandidate(record->Name()) || (record->Flags() & UrlRecord::kTrustedPage))
        return kStatusOk;
    UniString name;
    // The user part is left out of the stored name, so visits to a page under different users are
    // recorded under the same name.
    if (name.SetText(record->Name().GetUniName(kUrlNameWithoutUser)) < 0) return kStatusOutOfMemory;
    return GlobalPageHistory->AddOrUpdate(name.Text(), title ? title : name.Text(), GlobalPageHistory->Now(),
                                          GlobalHistoryItem::kNoInterval, false);
}

void BrowserWindow::HandToUserInterface(const UrlHandle& url, int) {
    if (url.IsEmpty()) return;
    UrlRecord* record = url.Record();
    UrlLoadState* state = record->LoadState();
    // Read before the load is stopped and its state deleted, since the pointer is of no use after
    // that; 0 is reported when there is no load state.
    int expected = state ? static_cast<int>(state->ContentLength()) : 0;
    record->StopLoading(nullptr);
    UniString file_name;
    if (file_name.SetText(record->GetCacheFilePath(true).c_str()) < 0) ReportError(kStatusOutOfMemory);
    record->DeleteLoadState();
    if (UiListener()) UiListener()->OnUnhandledContent(controller_, file_name.Text(), 0, expected, 0);
}

// Opening, stopping, closing.

int BrowserWindow::OpenUrlInHolder(const UrlHandle& url, const UrlHandle& referrer, bool check_expiry, bool reload,
                                   int frame_id, int load_flags) {
    // A load opened here starts with no history number taken, whatever the load before it did.
    history_number_taken_ = 0;
    // The id is narrowed to 16 signed bits, so 0xFFFF arrives as -1 and means the window's own
    // holder.
    DocumentHolder* holder = GetDocumentHolder(static_cast<std::int16_t>(frame_id));
    if (!holder) return 0;
    DocumentHolder::LoadArguments arguments;
    arguments.check_expiry = check_expiry;
    arguments.reload = reload;
    arguments.load_flags = load_flags;
    // A failed load shows only in the dispatcher's flags; the caller gets 0 either way.
    ReportError(holder->LoadUrl(url, referrer, arguments));
    return 0;
}

void BrowserWindow::StopLoading() {
    (void)StopLoading(false);
}

int BrowserWindow::StopLoading(bool unload_document) {
    if (holder_) holder_->StopLoading(unload_document, true);
    // Set before the two calls below, so both find the window no longer loading.
    window_state_ = kNotLoading;
    LoadingFinished();
    ApplyHistoryLimit();
    return 1;
}

void BrowserWindow::Reload() {
    if (holder_) ReportError(holder_->Reload(1, true, false));
}

void BrowserWindow::Close() {
    // The user interface closes its window, which removes this one through
    // the controller and then releases the controller.
    if (UiListener()) UiListener()->OnWindowClosed(controller_);
}

// Listeners.

WindowUiListener* BrowserWindow::UiListener() const {
    // Fetched at each use and not stored, so that after DetachController the very next call gets
    // null and the controller is left alone.
    return controller_ ? controller_->UiListener() : nullptr;
}

int BrowserWindow::AskCredentials(void* request, const char16_t* url, const AuthRequestInfo& info) {
    WindowLoadingListener* listener = LoadingListener();
    // 0 tells the caller that there is nobody to ask; 1 only says that the request was passed on,
    // not that credentials were given.
    if (!listener) return 0;
    listener->AskCredentials(controller_, request, url, info);
    return 1;
}

WindowLoadingListener* BrowserWindow::LoadingListener() const {
    return controller_ ? controller_->LoadingListener() : nullptr;
}

}  // namespace velka
