/*
 * Supplies the behaviour documents inherit: plain answers for calls a simple document cannot
 * serve, and working code for view size, scrolling, showing and hiding, links, reload checks and
 * security state. Window, drawing device and parent are reached through the holder; without a
 * holder they are null and the methods do less or return early. Scrolling and layout feed each
 * other: a scroll the device cuts short is remembered, and UpdateViewSize tries it again when the
 * document has grown. SetShown moves the document out of and into the memory manager's list and
 * pairs that with a use count on the URL record.
 */
#include "documents/document/document_base.h"

#include <cstdint>

#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/text/keyword_match.h"
#include "documents/window/browser_window.h"
#include "documents/holder/document_holder.h"
#include "documents/window/window_manager.h"
#include "layout/rect.h"
#include "render/device/drawing_device.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// The URL types that always stay inside their message.
bool StaysInsideMessage(int type) {
    return type == 15 || type == 16 || type == 17 || type == 19 || type == 37;
}

bool IsMimePart(const UrlHandle& url) {
    return !url.IsEmpty() && (url.Record()->Flags() & UrlRecord::kMimeDocument) != 0;
}

std::uintptr_t ListValue(DocumentBase* document) {
    // The list stores plain integers, so the cast to the CachedDocument base comes first: with two
    // base classes that subobject can lie at another address than the DocumentBase, and adding and
    // removing must use the same number.
    return reinterpret_cast<std::uintptr_t>(static_cast<CachedDocument*>(document));
}

}  // namespace

DocumentBase::DocumentBase(DocumentHolder* holder, const UrlHandle& url, int width, int height, int frame_id)
    : holder_(holder), width_(width), height_(height), frame_id_(frame_id), url_(url) {
    if (!url_.IsEmpty() && url_.Record()->Name().IsUnique()) {
        // Remembers that the count was taken, so the destructor gives back this one without asking
        // the name again. SetShown keeps its own count beside it.
        url_used_ = 1;
        url_.Record()->IncUsed();
    }
}

DocumentBase::~DocumentBase() {
    // The highlight of the window keeps nothing of a document that goes.
    if (BrowserWindow* window = GetWindow()) window->OnDocumentGone(this);
    // The list knows the document only by its address, so the entry has to go before the object
    // does.
    if (GlobalMemoryManager) GlobalMemoryManager->CachedDocuments().Remove(ListValue(this));
    if (url_used_ && !url_.IsEmpty()) url_.Record()->DecUsed();
}

int DocumentBase::FreeCachedContent(int) {
    return 0;
}

BrowserWindow* DocumentBase::GetWindow() const {
    return holder_ ? holder_->GetWindow() : nullptr;
}

DrawingDevice* DocumentBase::GetDrawingDevice() const {
    return holder_ ? holder_->GetDrawingDevice() : nullptr;
}

DocumentBase* DocumentBase::GetParentDocument() const {
    return holder_ ? holder_->ParentDocument() : nullptr;
}

MessageDispatcher* DocumentBase::GetMessageDispatcher() const {
    BrowserWindow* window = GetWindow();
    return window ? window->GetMessageDispatcher() : nullptr;
}

DocumentBase* DocumentBase::GetTopDocument() {
    // Climbs through the holders until there is no parent document. A document without a parent is
    // its own top, so the result is never null.
    DocumentBase* document = this;
    while (DocumentBase* parent = document->GetParentDocument()) document = parent;
    return document;
}

DocumentHolder* DocumentBase::GetActiveHolder() {
    return holder_;
}

// Compares with its own frame id only and looks into no child frames.
DocumentHolder* DocumentBase::GetHolderForFrameId(int frame_id) {
    return frame_id == frame_id_ ? holder_ : nullptr;
}

DocumentBase* DocumentBase::GetDocumentForFrameId(int frame_id) {
    return frame_id == frame_id_ ? this : nullptr;
}

void DocumentBase::GetRefreshUrl(UrlHandle& out) {
    out = UrlHandle();
}

int DocumentBase::LoadDocument(const UrlHandle&, bool, bool) {
    return 0;
}

int DocumentBase::GoToFragment(const char16_t*) {
    return 0;
}

int DocumentBase::Paint(const Rect& rect, DrawingDevice* device) {
    // The device is given the last column and row, not the ones after them: x 10 with width 100
    // gives 109.
    if (device) device->FillBackground(rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1);
    return kNotDone;
}

int DocumentBase::Unload(int) {
    return 1;
}

int DocumentBase::StopLoading(int) {
    return 0;
}

bool DocumentBase::IsLoaded(int) {
    // Anything but a load in progress counts as loaded, a failed or never started one too.
    return url_.IsEmpty() || url_.Record()->GetLoadStatus() != kUrlLoading;
}

void DocumentBase::SetActive(int) {}

int DocumentBase::SetImageMode(int, int, int, int) {
    return 0;
}

bool DocumentBase::IsShowingUrl(UrlRecord* record, int follow_redirects) {
    // Without follow_redirects the answer is false even for the document's own URL; with it, the
    // record is compared with the final one after redirects.
    return follow_redirects && !url_.IsEmpty() && record == url_.Record()->GetFinalRecord(true);
}

void DocumentBase::CollectInlineLoadCounts(InlineLoadCounts&) {}

void DocumentBase::CollectLoadProgress(ProgressInfo&) {}

void DocumentBase::UpdateLinksToUrl(const UrlHandle&) {}

void DocumentBase::StartPendingFrameLoad(UrlRecord*, int) {}

int DocumentBase::HandleUrlMessage(unsigned, UrlRecord*, std::intptr_t) {
    return 0;
}

void DocumentBase::RemoveHistoryFrom(int) {}

void DocumentBase::RemoveHistoryBefore(int) {}

void DocumentBase::CompactHistoryNumbers(int&, int&, int&, int&) {}

int DocumentBase::FindHistoryEntry(int, int) {
    return 0;
}

void DocumentBase::MoveFramesInHistory(int) {}

// Showing takes a use of the URL record, activates the document and leaves the cached list; hiding
// gives the use back, deactivates and joins the list at its end. The shown_ tests keep a repeated
// call from counting twice.
int DocumentBase::SetShown(int shown) {
    if (shown) {
        BrowserWindow* window = GetWindow();
        // Runs before the shown_ test, so a top-level document that is already shown still renews
        // the address. A document with a parent leaves the address alone.
        if (window && !GetParentDocument() && holder_) window->ShowAddress(holder_->CurrentUrl());
        if (shown_) return 0;
        shown_ = 1;
        if (!url_.IsEmpty()) url_.Record()->IncUsed();
        SetActive(1);
        if (GlobalMemoryManager) GlobalMemoryManager->CachedDocuments().Remove(ListValue(this));
        if (DrawingDevice* device = GetDrawingDevice()) device->ResetScrollbars();
        if (!IsFrameset()) UpdateViewSize(0);
        return 0;
    }
    if (!shown_) return 0;
    shown_ = 0;
    if (!url_.IsEmpty()) url_.Record()->DecUsed();
    SetActive(0);
    // A negative answer is reported as out of memory, but the document stays hidden and the caller
    // still gets 0.
    if (GlobalMemoryManager && GlobalMemoryManager->CachedDocuments().MoveToEnd(ListValue(this)) < 0)
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    return 0;
}

// Tells the device the document's size, then takes the visible size back from it.
// ApplyWantedScroll must come last because it tests against the new width_ and height_. Without a
// device the stored height is returned unchanged.
int DocumentBase::UpdateViewSize(int flag) {
    DrawingDevice* device = GetDrawingDevice();
    if (!device) return height_;
    if (device->GetViewWindow()) {
        // A view with scrollbars takes the document's own position again
        // when asked, now that its extent allows it.
        const bool scroll = flag && device->GetScrollbarMode() != kScrollbarsNever &&
                            (device->GetScrollX() != scroll_x_ || device->GetScrollY() != scroll_y_);
        device->SetDocumentSize(GetDocumentWidth(), GetDocumentHeight(), scroll_x_, scroll_y_, scroll);
    } else {
        device->SetDocumentExtent(GetDocumentWidth(), GetDocumentHeight());
    }
    width_ = device->GetVisibleWidth();
    height_ = device->GetVisibleHeight();
    ApplyWantedScroll();
    return height_;
}

// Sets one axis and reads back what the device reached. If the furthest position is 300, asking
// for 900 leaves field at 300 and wanted at 900 (when 900 lies on a scroll step). Without a device
// the asked value is stored as it is, with negative values raised to 0.
void DocumentBase::ScrollAxis(int& field, int value, int repaint, bool vertical) {
    if (value < 0) value = 0;
    int& wanted = vertical ? wanted_scroll_y_ : wanted_scroll_x_;
    // A new request replaces a pending one, even when the position does not change, so an old wish
    // cannot move the view later.
    wanted = -1;
    if (value == field) return;
    field = value;
    DrawingDevice* device = GetDrawingDevice();
    if (!device) return;
    // Fixed or scroll-dependent content does not simply move along with the page, so the whole
    // view is repainted.
    if (repaint && (HasFixedContent() || HasScrollDependentContent())) {
        device->InvalidateRect(0, 0, device->GetVisibleWidth(), device->GetVisibleHeight());
        device->RequestUpdate();
    }
    // Rounding comes before the comparison at the end, so a position shortened only to a scroll
    // step is not taken for one out of reach.
    device->RoundDownToScrollStep(value);
    if (vertical) {
        device->ScrollToY(value);
        field = device->GetScrollY();
    } else {
        device->ScrollToX(value);
        field = device->GetScrollX();
    }
    // A script may scroll before the rest of its page has been read: the
    // position is kept until a layout makes the page large enough.
    if (field < value) wanted = value;
}

void DocumentBase::ApplyWantedScroll() {
    if (wanted_scroll_x_ >= 0 && GetDocumentWidth() >= width_ + wanted_scroll_x_) SetScrollX(wanted_scroll_x_, 1, 0);
    // The document must extend a full view beyond the wanted position: with height_ 600 and 900
    // wanted it needs 1500, and until then the wish stays pending. The position is passed by
    // value, so ScrollAxis may clear the member meanwhile.
    if (wanted_scroll_y_ >= 0 && GetDocumentHeight() >= height_ + wanted_scroll_y_)
        SetScrollY(wanted_scroll_y_, 1, 0);
}

void DocumentBase::SetScrollX(int x, int repaint, int) {
    ScrollAxis(scroll_x_, x, repaint, false);
}

void DocumentBase::SetScrollY(int y, int repaint, int) {
    ScrollAxis(scroll_y_, y, repaint, true);
}

// Updates the view only when reformat is set and quiet is not, and then returns the view height,
// which may differ from the height passed in. Otherwise quiet itself is handed back.
int DocumentBase::SetSize(int width, int height, int reformat, int quiet) {
    width_ = width;
    height_ = height;
    if (!quiet && reformat) return UpdateViewSize(1);
    return quiet;
}

// Load status and MustRevalidate count in every mode; mode 2 leaves out the expiry test, and so
// does a cleared check_expiry_. A document without a URL never needs a reload.
int DocumentBase::NeedsReload(int mode) {
    if (url_.IsEmpty()) return 0;
    UrlRecord* record = url_.Record();
    int status = record->GetLoadStatus();
    if (status == kUrlNotLoaded || status == kUrlLoading || status == kUrlLoadAborted || status == kUrlLoadFailed)
        return 1;
    if (record->LoadState() && record->LoadState()->MustRevalidate()) return 1;
    return mode != 2 && check_expiry_ && record->IsExpired(false, mode == 1);
}

void DocumentBase::ResolveTargetName(const char16_t*& name, int& frame_id) {
    if (!name) return;
    if (UniMatchesKeyword(name, "_SELF")) {
        frame_id = frame_id_;
    } else if (UniMatchesKeyword(name, "_PARENT")) {
        // Without a parent the frame id stays as it was, but the name is still consumed, as with
        // _TOP. An ordinary name leaves both arguments untouched.
        if (DocumentBase* parent = GetParentDocument()) frame_id = parent->FrameId();
    } else if (UniMatchesKeyword(name, "_BLANK")) {
        frame_id = kNewWindowFrame;
    } else if (!UniMatchesKeyword(name, "_TOP")) {
        return;
    }
    name = nullptr;
}

void DocumentBase::RefreshView() {
    DrawingDevice* device = GetDrawingDevice();
    if (device) device->ResetBackgroundColor();
    // Flag 1 lets the device take the document's stored scroll position again, which SetShown,
    // passing 0, does not ask for.
    UpdateViewSize(1);
    if (device) device->RequestUpdate();
}

int DocumentBase::ScrollByPercent(int percent) {
    DrawingDevice* device = GetDrawingDevice();
    int before = scroll_y_;
    // Integer arithmetic: 50 percent of a view 333 high moves 166. The position is read back
    // afterwards, so the result is 0 when the device could not move.
    if (device) device->ScrollTo(scroll_x_, scroll_y_ + percent * height_ / 100, false);
    if (device) scroll_y_ = device->GetScrollY();
    return scroll_y_ != before;
}

void DocumentBase::HandlePointer(PointerAction, int, int, int) {}

int DocumentBase::HandleLinkEvent(const UrlHandle& url, const char16_t* target, int event, int shift_state,
                                  int modifiers, const char16_t* title) {
    BrowserWindow* window = GetWindow();
    if (!window) return 0;
    if (event == kEventMouseOver) {
        ShowLinkInfo(url, title);
        return 0;
    }
    if (event != kEventClick && event != kEventSubmit) return 0;
    if (!GlobalWindowManager) return 0;
    // Only clicks and submits get here. The document and its frame id go along to say where the
    // link was opened.
    return GlobalWindowManager->OpenUrl(url, window, this, frame_id_, target, shift_state != 0, false, modifiers, 0);
}

void DocumentBase::ShowLinkInfo(const UrlHandle& url, const char16_t* title) {
    BrowserWindow* window = GetWindow();
    if (!window) return;
    const char16_t* text = url.IsEmpty() ? nullptr : url.Record()->Name().GetUniName(kUrlNameUnescaped);
    // An empty title counts as none, and the flag passed on agrees with the title pointer.
    const bool has_title = title && *title && IntegerPrefOrDefault(kPrefDisplayLinkTitle);
    window->ShowLinkInfo(text, url.GetUniFragmentName(), has_title ? 1 : 0, has_title ? title : nullptr);
}

// Holds back only within message content: either the window shows it or the document itself is a
// MIME part. A generated page or a switched-off preference ends the test first.
bool DocumentBase::IsExternalEmbedSuppressed(int url_type, bool generated_page, const UrlHandle& document_url) {
    if (generated_page || !IntegerPrefOrDefault(kPrefSuppressExternalEmbeds)) return false;
    BrowserWindow* window = GetWindow();
    bool special_window = window && window->ShowsMessageContent();
    if (!special_window && !IsMimePart(document_url)) return false;
    // A message's own parts always load into it, its decoded pages too:
    // only what would come from outside the message is held back.
    return !StaysInsideMessage(url_type);
}

int DocumentBase::GetUrlSecurityLevel(const UrlHandle& url) {
    if (url.IsEmpty() || !url.Record()->LoadState()) return BrowserWindow::kNoSecurityGrade;
    return url.Record()->LoadState()->SecurityLevel();
}

void DocumentBase::UpdateSecurityState() {
    BrowserWindow* window = GetWindow();
    if (!window) return;
    const char16_t* text = url_.IsEmpty() ? nullptr : url_.Record()->GetSecurityText();
    // Level and text both come from url_, so an empty URL gives kNoSecurityGrade and a null text.
    // The cast only fits the parameter type.
    window->SetSecurityState(GetUrlSecurityLevel(url_), 0, const_cast<char16_t*>(text));
}

}  // namespace velka
