// The core messages of a browser window's dispatcher and the opening of
// typed addresses.

#include <cwctype>

#include "core/status.h"
#include "core/text/uni_text.h"
#include "documents/window/browser_window.h"
#include "documents/document/document_base.h"
#include "documents/document/inline_image_record.h"
#include "documents/holder/document_holder.h"
#include "documents/holder/document_messages.h"
#include "documents/document/top_level_document.h"
#include "documents/window/window_manager.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_listeners.h"
#include "render/device/drawing_device.h"
#include "url/names/typed_address.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

constexpr int kMinimumScale = 20;

// The finished-load answer for the listener: 0 loaded, 2 failed, 3 other.
int FinishedAnswer(const UrlHandle& url) {
    // An empty URL counts as status 0 and is answered with 3.
    int status = url.IsEmpty() ? 0 : url.Record()->GetLoadStatus();
    return status == 2 ? 0 : status == 5 ? 2 : 3;
}

}  // namespace

// Returns 0 when there is nothing to open: null text, an address that cannot be completed, or no
// URL for it. Otherwise the result is the holder's or an error status.
int BrowserWindow::OpenUrlText(const char16_t* text, int flag) {
    if (!text) return 0;
    while (*text && std::iswspace(static_cast<wint_t>(*text))) ++text;
    UniText completed;
    // CompleteTypedAddress signals errors by throwing an int status. Catching it here turns it
    // into a return value, so it does not pass into the caller.
    try {
        if (!CompleteTypedAddress(text, completed)) return 0;
    } catch (int status) {
        return ReportError(status);
    }
    if (completed.IsEmpty() || !GlobalUrlManager) return 0;
    UrlHandle url;
    GlobalUrlManager->GetUrl(completed.Text(), url);
    if (url.IsEmpty()) return 0;
    return OpenUrlInHolder(url, UrlHandle(), flag != 0, false, -1, 1);
}

// Returns 1 for a handled message and 0 for an unknown one. On the global dispatcher the load
// messages also give 0 although the holder has processed them. The meaning of the two arguments
// changes with the message: a record pointer, a frame number or a plain value.
int BrowserWindow::HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    bool global = dispatcher_ == GlobalDispatcher;
    int answer = 1;
    switch (message) {
        case MSG_URL_DATA_LOADED:
            // Subscribers hear the status before the holder works on the data, and progress is
            // read after it, so the figures include what has just arrived.
            if (second != 0) dispatcher_->DispatchToSubscribers(MSG_URL_LOADING_STATUS, first, second);
            if (holder_) holder_->HandleMessage(message, first, second);
            UpdateProgress();
            if (global) answer = 0;
            break;
        case MSG_URL_LOADING_FAILED:
        case MSG_URL_NOT_RELOADED:
            if (holder_) holder_->HandleMessage(message, first, second);
            if (global) answer = 0;
            break;
        case MSG_HAND_OFF_COMPLETE:
        case MSG_URL_CONTENT_REPLACED:
        case MSG_URL_HEADER_LOADED:
            if (holder_) ReportError(holder_->HandleMessage(message, first, second));
            break;
        case MSG_INLINE_CONTENT_RESET:
            InlineImageRecord::OnDataReset(reinterpret_cast<const UrlRecord*>(first));
            break;
        case MSG_LOAD_PENDING_URL:
        case MSG_LOAD_PENDING_URL_FLAGGED:
            HandlePendingLoad(first, second, message == MSG_LOAD_PENDING_URL_FLAGGED);
            break;
        case MSG_INLINE_COUNTS_CHANGED:
        case MSG_INLINE_BYTES_CHANGED:
            if (DocumentBase* document = GetCurrentDocument()) {
                InlineLoadCounts counts;
                document->CollectInlineLoadCounts(counts);
                SetInlineCounts(counts.loaded, counts.loaded_bytes, counts.total, counts.expected_bytes);
            }
            break;
        case MSG_REFRESH_DUE:
            // The second argument is the frame number; a frame that has gone in the meantime gives
            // no holder, and the message is dropped.
            if (DocumentHolder* holder = GetDocumentHolder(static_cast<int>(second)))
                holder->RunRefresh(static_cast<int>(first));
            break;
        case MSG_CLOSE_WINDOW:
            // While the lock is held the close is only noted in close_pending_.
            if (close_lock_)
                close_pending_ = 1;
            else
                Close();
            // Returns directly so that no member is read after Close, as the code below the switch
            // would do.
            return 1;
        case MSG_MARK_URL_VISITED:
            if (holder_) ReportError(MarkUrlVisited(holder_->CurrentUrl()));
            break;
        case MSG_REFLOW:
            if (TopLevelDocument* document = TopLevelDocumentOfFrame(first)) {
                // The mark is cleared before the reflow runs, so a request made during it is not
                // wiped afterwards.
                document->ClearReflowPosted(second == 1);
                ReportError(document->Reflow(0, 0, static_cast<int>(second)));
            }
            break;
        case MSG_REFORMAT:
            if (TopLevelDocument* document = TopLevelDocumentOfFrame(first))
                ReportError(document->StopWaitingForStyleSheets());
            break;
        case MSG_SET_SCALE:
            HandleSetScale(second);
            break;
        case MSG_LOADING_STARTED:
            // With this test and its counterpart below, the listener gets starts and ends strictly
            // in turn, however many messages were posted.
            if (!busy_) {
                busy_ = 1;
                if (LoadingListener()) LoadingListener()->OnLoadingStarted(controller_);
            }
            break;
        case MSG_LOADING_FINISHED:
            if (busy_) {
                busy_ = 0;
                int finished = FinishedAnswer(holder_ ? holder_->CurrentUrl() : UrlHandle());
                if (LoadingListener()) LoadingListener()->OnLoadingFinished(controller_, finished);
                // The loading display left the view: what it covered is
                // painted again (a frame's late load ends after its page
                // painted).
                if (drawing_device_) {
                    drawing_device_->InvalidateRect(0, 0, drawing_device_->GetVisibleWidth(),
                                                    drawing_device_->GetVisibleHeight());
                    drawing_device_->RequestUpdate();
                }
            }
            break;
        default:
            return 0;
    }
    // Bounds are worked out again only once the message has been dealt with, so the entries are
    // not renumbered while the holder is still handling it. A 0 answer leaves the work pending for
    // a later message.
    if (answer == 1 && history_trim_pending_) RederiveHistoryBounds();
    return answer;
}

TopLevelDocument* BrowserWindow::TopLevelDocumentOfFrame(std::uintptr_t frame_id) {
    DocumentHolder* holder = GetDocumentHolder(static_cast<int>(frame_id));
    return holder ? holder->GetCurrentTopLevelDocument() : nullptr;
}

// For kNewWindowFrame a window is opened first and its holder gets the URL as pending before it is
// told to load it. If no window or holder results, the request is dropped without an error.
void BrowserWindow::HandlePendingLoad(std::uintptr_t record, std::intptr_t frame_id, bool flagged) {
    auto* url_record = reinterpret_cast<UrlRecord*>(record);
    if (frame_id == kNewWindowFrame) {
        BrowserWindow* window = GlobalWindowManager ? GlobalWindowManager->OpenWindow(-1, 0, 0, -1, -1, this) : nullptr;
        if (!window || !window->Holder()) return;
        window->Holder()->SetPendingUrl(UrlHandle(url_record, nullptr), UrlHandle(), 0, flagged);
        ReportError(window->Holder()->LoadPendingUrl(url_record, flagged));
        return;
    }
    DocumentHolder* holder = GetDocumentHolder(static_cast<int>(frame_id));
    if (holder) ReportError(holder->LoadPendingUrl(url_record, flagged));
}

void BrowserWindow::HandleSetScale(std::intptr_t value) {
    auto bits = static_cast<std::uint32_t>(value);
    // With the upper 16 bits zero the low half is a signed step, otherwise it is the new scale.
    // From scale 100, a value of 10 gives 110, 0xFFF6 wraps in 16 bits to give 90, and 0x10096
    // sets 150. Results below 20 are raised to 20.
    int scale = (bits >> 16) == 0 ? static_cast<std::int16_t>(scale_ + bits) : static_cast<std::int16_t>(bits & 0xFFFF);
    SetScale(scale < kMinimumScale ? kMinimumScale : scale);
}

}  // namespace velka
