/*
 * Stands between a browser window, its drawing device and the document shown. Painting and pointer
 * input from the device are turned into document coordinates and passed to the document of
 * current_entry_; since the entry or its document may be missing, callers of GetCurrentDocument
 * have to allow for null. A frame_id_ of 0 or more marks a frame, which paints its own background
 * while empty and leaves the window's title alone. Refreshes run through a delayed message:
 * SetRefreshTimer posts it, and RunRefresh stops the present load and starts the next through
 * LoadUrl.
 */
#include "documents/holder/document_holder.h"

#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "documents/document/document_base.h"
#include "documents/document/script_environment.h"
#include "documents/document/scroll_actions.h"
#include "documents/document/top_level_document.h"
#include "documents/frames/frame_node.h"
#include "documents/holder/document_messages.h"
#include "documents/holder/window_history_entry.h"
#include "documents/view/view_listeners.h"
#include "documents/window/browser_window.h"
#include "layout/rect.h"
#include "platform/input/action_names.h"
#include "render/device/drawing_device.h"
#include "url/records/url_record.h"

namespace velka {

DocumentHolder::DocumentHolder(BrowserWindow* window, int frame_id, DocumentBase* parent_document)
    : window_(window), frame_id_(frame_id), parent_document_(parent_document) {}

DocumentHolder::~DocumentHolder() {
    // Loading is stopped and the document unloaded first, while the detached entries, the WML
    // context and the script object still exist.
    StopAndUnload();
    detached_entries_.DeleteAll();
    DeleteWmlContext();
    if (window_script_object_) window_script_object_->Release();
}

int DocumentHolder::GetWindowScriptObject(WindowProxyHandle*& out) {
    // The object is made on the first request and kept for later ones. The caller gets the
    // holder's own pointer; no reference is added here, and the destructor releases the one the
    // holder keeps.
    if (!window_script_object_) {
        if (!GlobalDocumentScriptingPort) {
            out = nullptr;
            return kStatusFailed;
        }
        const int status = GlobalDocumentScriptingPort->CreateWindowProxyHandle(this, window_script_object_);
        if (status < 0) {
            // Reset so that the next call tries again instead of handing out what a failed
            // creation may have left.
            window_script_object_ = nullptr;
            out = nullptr;
            return status;
        }
    }
    out = window_script_object_;
    return kStatusOk;
}

// What the drawing device asks.

bool DocumentHolder::IsTopLevelHolder() {
    DocumentBase* document = GetCurrentDocument();
    return document && document->GetKind() == DocumentBase::kKindTopLevel;
}

TopLevelWindow* DocumentHolder::GetPlatformWindow() {
    return window_ ? window_->UiWindow() : nullptr;
}

ViewWindow* DocumentHolder::GetParentViewWindow() {
    // The parent view comes from the parent document's device, so a holder without a parent
    // document answers null.
    DrawingDevice* device = parent_document_ ? parent_document_->GetDrawingDevice() : nullptr;
    return device ? device->GetViewWindow() : nullptr;
}

void DocumentHolder::ResizeCurrentDocument(int width, int height) {
    if (DocumentBase* document = GetCurrentDocument()) document->SetSize(width, height, 1, !fit_to_size_);
}

void DocumentHolder::ReportError(int status) {
    // Without a window to show it, the error goes to the memory manager's reporting.
    if (window_)
        window_->ReportError(status);
    else
        MemoryManager::ReportStatus(status);
}

int DocumentHolder::GetWindowType() {
    return window_ ? window_->GetType() : 0;
}

int DocumentHolder::GetScale() {
    return window_ ? window_->GetScale() : 100;
}

int DocumentHolder::PaintDocument(DrawingDevice* device, int x1, int y1, int x2, int y2) {
    // The device paints only while the holder has a current document. It
    // names the area to paint in the view; documents paint document areas,
    // which lie further down and right by the scroll position.
    DocumentBase* document = GetCurrentDocument();
    // A frame without a document (not loaded yet, or refused) shows its
    // background.
    if (!document && frame_id_ >= 0 && device) {
        ViewToDocument(device, x1, y1);
        ViewToDocument(device, x2, y2);
        device->FillBackground(x1, y1, x2, y2);
    }
    if (!document) return DocumentBase::kNotDone;
    ViewToDocument(device, x1, y1);
    ViewToDocument(device, x2, y2);
    // Both corners belong to the area, hence the + 1: x1 = 10 and x2 = 19 make a width of 10.
    return document->Paint(Rect{x1, y1, x2 - x1 + 1, y2 - y1 + 1}, device);
}

void DocumentHolder::ViewToDocument(const DrawingDevice* device, int& x, int& y) {
    if (!device) return;
    // With a scroll position of 300 and a view offset of 10, a view x of 50 becomes 340 in the
    // document. The arguments are changed in place, so a point must be converted only once.
    x += device->GetScrollX() - device->GetViewOffsetX();
    y += device->GetScrollY() - device->GetViewOffsetY();
}

void DocumentHolder::HandlePointer(DrawingDevice* device, PointerAction action, int x, int y, int modifiers) {
    DocumentBase* document = GetCurrentDocument();
    if (!document) return;
    ViewToDocument(device, x, y);
    document->HandlePointer(action, x, y, modifiers);
}

DocumentViewListeners* DocumentHolder::CreateViewListeners(DrawingDevice* device) {
    // Answers null when out of memory.
    return new (std::nothrow) DocumentViewListenerSet(device, this);
}

bool DocumentHolder::CurrentDocumentHidesScrollbars() {
    // A frameset laid out in the view leaves the scrolling to its frames.
    TopLevelDocument* document = GetCurrentTopLevelDocument();
    return document && document->IsFrameset() && document->FramesMode() == FrameNode::kFramesNormal;
}

void DocumentHolder::ScrollCurrentDocumentToEnd() {
    (void)HandleScrollAction(GetCurrentDocument(), kActionGoToEnd, 1);
}

void DocumentHolder::OnViewScrolled() {
    DocumentViewListeners* listeners = drawing_device_ ? drawing_device_->GetViewListeners() : nullptr;
    // A scroll reaches the listeners as OnViewResized; there is no separate notice for it here.
    if (listeners) listeners->OnViewResized();
}

int DocumentHolder::Reformat() {
    return Relayout();
}

// Services.

DocumentBase* DocumentHolder::GetCurrentDocument() const {
    return current_entry_ ? current_entry_->GetDocument() : nullptr;
}

TopLevelDocument* DocumentHolder::GetCurrentTopLevelDocument() const {
    DocumentBase* document = GetCurrentDocument();
    // The kind is checked before the cast, which would be invalid for a document of another kind.
    return document && document->GetKind() == DocumentBase::kKindTopLevel ? static_cast<TopLevelDocument*>(document)
                                                                          : nullptr;
}

int DocumentHolder::Relayout() {
    TopLevelDocument* document = GetCurrentTopLevelDocument();
    if (!document) return 0;
    // Only out of memory is passed on. Any other result of Reflow, a failure included, comes back
    // as 0, the same as having no top-level document.
    return document->Reflow(1, 0, 0) == kStatusOutOfMemory ? kStatusOutOfMemory : 0;
}

DocumentHolder* DocumentHolder::GetHolderByFrameId(int frame_id) {
    DocumentBase* document = GetCurrentDocument();
    return document ? document->GetHolderForFrameId(frame_id) : nullptr;
}

WindowHistoryEntry* DocumentHolder::FirstEntry() const {
    return static_cast<WindowHistoryEntry*>(history_.First());
}

WindowHistoryEntry* DocumentHolder::LastEntry() const {
    return static_cast<WindowHistoryEntry*>(history_.Last());
}

void DocumentHolder::GetUrl(bool from_entry, UrlHandle& out) const {
    // The entry's referrer counts only when it is not empty; otherwise the holder's own
    // referrer_url_ is given, even if from_entry is set.
    if (from_entry && document_entry_ && !document_entry_->Referrer().IsEmpty())
        out = document_entry_->Referrer();
    else
        out = referrer_url_;
}

void DocumentHolder::ApplyVisibleSize() {
    if (!drawing_device_) return;
    // The size is taken before UpdateWindowSize so that a change can be told afterwards.
    int width = drawing_device_->GetVisibleWidth();
    int height = drawing_device_->GetVisibleHeight();
    drawing_device_->UpdateWindowSize();
    int new_width = drawing_device_->GetVisibleWidth();
    int new_height = drawing_device_->GetVisibleHeight();
    DocumentBase* document = GetCurrentDocument();
    // The document's own size is compared as well. If the device stays at 800 by 600 but the
    // document is still 640 wide, it is resized although the view did not change.
    if (document && (new_width != width || new_height != height || new_width != document->Width() ||
                     new_height != document->Height()))
        document->SetSize(new_width, new_height, 0, 0);
}

void DocumentHolder::SetScale(int percent) {
    if (!drawing_device_) return;
    drawing_device_->SetZoom(percent, true);
    // Runs after the zoom is set, so the document gets the size measured under the new zoom.
    ApplyVisibleSize();
}

void DocumentHolder::SetImageShowFlag(int show) {
    DocumentBase* document = GetCurrentDocument();
    if (document && window_)
        document->SetImageMode(show, window_->LoadImages(), window_->GetDocumentMode(), expiry_check_mode_);
}

void DocumentHolder::UpdateLinksToUrl(const UrlHandle& url) {
    DocumentBase* document = GetCurrentDocument();
    if (!document || document->Url().IsEmpty() || url.IsEmpty()) return;
    // A URL that is the shown document's own final record is left out. Only the document's side is
    // followed to its final record; url is compared by the record it holds.
    if (document->Url().Record()->GetFinalRecord(true) != url.Record()) document->UpdateLinksToUrl(url);
}

bool DocumentHolder::IsLoaded() {
    // A load under way outweighs the state of the document still shown. An idle holder without a
    // document counts as loaded.
    if (load_state_ != kIdle) return false;
    DocumentBase* document = GetCurrentDocument();
    return document ? document->IsLoaded(0) : true;
}

void DocumentHolder::SetRefreshTimer(int timer_id, int delay_ms) {
    // Setting the id that is already pending does nothing, so its delay is not started again.
    if (timer_id == refresh_timer_id_ || !window_) return;
    MessageDispatcher* dispatcher = window_->GetMessageDispatcher();
    // The pending message is found by its old id, so it must be removed before refresh_timer_id_
    // is overwritten. A timer_id of 0 only cancels.
    if (refresh_timer_id_) dispatcher->RemoveDelayedMessage(MSG_REFRESH_DUE, refresh_timer_id_, frame_id_);
    refresh_timer_id_ = timer_id;
    if (timer_id) (void)dispatcher->PostDelayedMessage(MSG_REFRESH_DUE, timer_id, frame_id_, delay_ms);
}

void DocumentHolder::RunRefresh(int timer_id) {
    // A message whose timer has been replaced or cancelled since is ignored.
    if (timer_id != refresh_timer_id_) return;
    // This message has been delivered, so the id is cleared; SetRefreshTimer would otherwise take
    // the same id for one still pending and post nothing.
    refresh_timer_id_ = 0;
    DocumentBase* document = GetCurrentDocument();
    if (!document) return;
    UrlHandle refresh;
    document->GetRefreshUrl(refresh);
    quiet_errors_ = 0;
    reloading_ = 1;
    load_state_ = kLoadStarted;
    if (refresh.IsEmpty()) return;
    if (refresh.Record()->Name().GetType() == 0 || refresh.Record()->Name().GetType() == 10)
        refresh.Record()->SetHttpMethod(0);
    // The referrer is held in a handle of its own, so it stays usable if loading replaces the
    // document.
    UrlHandle referrer = document->Url();
    StopLoading(false, false);
    UrlRecord* shown = document->Url().IsEmpty() ? nullptr : document->Url().Record()->GetFinalRecord(true);
    // Both sides are final records, so a refresh to another address that ends at the same record
    // counts as the same URL. This is settled before LoadUrl, while the document shown is still
    // the one being refreshed.
    refresh_to_other_url_ = refresh.Record()->GetFinalRecord(true) != shown;
    LoadArguments arguments;
    arguments.check_expiry = true;
    arguments.reload = true;
    ReportError(LoadUrl(refresh, referrer, arguments));
}

void DocumentHolder::UpdateTitle() {
    // Only a holder with a negative frame id names the window; a title from a document in a frame
    // must not replace it.
    if (frame_id_ >= 0 || !window_ || !current_entry_) return;
    DocumentBase* document = GetCurrentDocument();
    if (!document) return;
    const char16_t* title = document->GetTitle();
    // A missing or empty title gives way to the URL in its masked-password form, as the text goes
    // into both the history entry and the window's title.
    if ((!title || !*title) && !current_url_.IsEmpty())
        title = current_url_.Record()->Name().GetUniName(kUrlNameMaskedPassword);
    // Failing to store the title in the entry is reported, but the window still gets it.
    if (current_entry_->SetTitle(title) < 0) ReportError(kStatusOutOfMemory);
    window_->SetTitle(title, false);
    window_->ApplyHistoryLimit();
}

}  // namespace velka
