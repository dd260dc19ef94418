// The data side of a load: taking the handler's bytes into the store, the
// end of a load (finished, failed, restarted) and multipart responses.
#include <cstring>

#include "core/language/language_table.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/messages/queued_message_dialog.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_sniffing.h"
#include "url/records/content_type.h"
#include "url/loading/handler_read_buffer.h"
#include "url/loading/load_handler.h"
#include "url/loading/loading_information.h"
#include "url/loading/multipart_parser.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

constexpr std::uint32_t kDefaultNetworkBufferKilobytes = 6;
constexpr std::uint32_t kMaxNetworkBufferKilobytes = 9999;

// The cap keeps the product small: 9999 kilobytes gives 10,238,976 bytes, far from overflowing 32
// bits. A preference of 0 passes through as 0, and StoreHandlerBytes then goes by the buffer's
// capacity.
std::uint32_t ReadSize() {
    std::uint32_t kilobytes = GlobalPreferenceStore ? GlobalPreferenceStore->GetNetworkPrefs().network_buffer_size
                                                    : kDefaultNetworkBufferKilobytes;
    if (kilobytes > kMaxNetworkBufferKilobytes) kilobytes = kMaxNetworkBufferKilobytes;
    return kilobytes * 1024;
}

bool IsAuthenticationCode(int code) {
    return code == 401 || code == 407;
}

// Counts as on when there is no preference store. HandleLoadingFinished asks it twice: to leave a
// redirect to its caller, and to skip sniffing a redirect's body.
bool ClientPullOn() {
    return !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(kPrefClientPull) != 0;
}

}  // namespace

// Makes a single read from the handler and passes the bytes to the store. A read of no bytes gives
// kStatusFailed, which stops TakeHandlerData before it sniffs or announces anything.
int UrlLoadState::StoreHandlerBytes() {
    std::uint32_t read_size = ReadSize();
    std::uint32_t capacity = 0;
    char* buffer = GetHandlerReadBuffer(read_size, capacity);
    if (!buffer) {
        AbortHandler();
        return kStatusOutOfMemory;
    }
    // One byte of the buffer stays unasked for. With a read size of 6144 and a capacity of 8192
    // the handler is asked for 6143 bytes; a read size of 0, or one above the capacity, gives the
    // capacity less one.
    std::uint32_t ask = (read_size && read_size <= capacity ? read_size : capacity) - 1;
    std::uint32_t count = handler_->ReadData(buffer, ask);
    if (count == 0) return kStatusFailed;
    // StoreData and the memset calls below trust this count, so a handler that reports more than
    // it was asked for must not carry them past the bytes it was offered.
    if (count > ask) count = ask;
    // The store is made only once there are bytes for it, so an empty read leaves none behind.
    if (!store_ && !EnsureStore()) {
        std::memset(buffer, 0, count);
        AbortHandler();
        return kStatusOutOfMemory;
    }
    store_->StoreData(buffer, count);
    // The response's bytes are wiped from the read buffer once the store has taken them, as on the
    // path without a store above.
    std::memset(buffer, 0, count);
    if (int code = store_->FailureCode()) {
        // The store cannot take more: the load fails as if its handler did.
        HandleLoadingFailed(code);
        return kStatusFailed;
    }
    return kStatusOk;
}

// The bytes go into the store first, then the content type is settled, then readers are told. A
// failure in either of the first two steps returns before the data announcement.
int UrlLoadState::TakeHandlerData() {
    if (!handler_) return kStatusFailed;
    VELKA_RETURN_IF_FAILED(StoreHandlerBytes());
    // Sniffing may leave the type undecided, hence the second test: the header goes out once the
    // type is known, and otherwise the next data tries again.
    if (record_->ContentTypeCode() == kContentTypeUndecided) {
        VELKA_RETURN_IF_FAILED(SniffContentType(this));
        if (record_->ContentTypeCode() != kContentTypeUndecided) AnnounceHeader(kToPagesNotQuiet);
    }
    // The body of a 401 or 407 is stored but not announced here; HandleLoadingFinished announces
    // it at the end. Without loading information the code counts as 0.
    int code = info_ ? info_->response_code : 0;
    if (HasFlags(kDataAnnounced) && !IsAuthenticationCode(code) &&
        (!info_ || HasFlags(kInlineRequester) || info_->HasFlags(LoadingInformation::kHeaderSent))) {
        AnnounceData();
    }
    return kStatusOk;
}

void UrlLoadState::TakeDataAndAnnounce() {
    // A status thrown as an int is treated like a negative return. On success TakeHandlerData has
    // already done its own announcing, so the lines after the try block are left to the failures.
    try {
        if (TakeHandlerData() >= 0) return;
    } catch (int) {
    }
    // Data that arrived earlier is announced all the same; a reader that
    // has a message waiting gets no second one.
    if (HasFlags(kDataAnnounced) && (!info_ || HasFlags(kInlineRequester) || HeaderSentOrNoInfo())) AnnounceData();
}

// Returns the response code when a redirect is still to be followed, and 0 otherwise. The load
// status and the store are brought to their final state before any message goes out, so a reader
// that reacts at once finds a finished load.
int UrlLoadState::HandleLoadingFinished() {
    ReleaseHandler();
    if (info_) {
        info_->SetMultipartParser(nullptr);
        info_->SetFlags(LoadingInformation::kMultipartActive, false);
    }
    SetFlags(kResume | kHandlerNeeded | kBypassCaches | kCookieProbe, false);
    record_->SetLoadStatus(kUrlLoaded);
    if (store_) store_->Finish();
    // The previous store goes only now that the new load has finished; HandleLoadingFailed calls
    // KeepEarlierContent instead.
    DeleteStore(previous_store_);
    int type = record_->Name().GetType();
    int code = info_ ? info_->response_code : 0;
    if (info_) {
        info_->SetFlags(LoadingInformation::kRequestUnderWay | LoadingInformation::kSameServerRedirects, false);
        // A 301 with a location returns 301 from this block, before AnnounceData and
        // ReleaseDispatchers, so the dispatchers are still listed when FollowRedirect needs them.
        // A 301 with neither location nor target goes on and is announced as ordinary content.
        if (type == kUrlTypeHttp || type == kUrlTypeHttps) {
            info_->SetFlags(LoadingInformation::kConditionalReload | LoadingInformation::kNoCacheReload, false);
            // The dispatchers wait for the redirect that the HTTP handler
            // hands over.
            if (ClientPullOn() && IsRedirectCode(code) && (!info_->location.IsEmpty() || info_->MovedTo()))
                return code;
        }
    }
    int content_type = record_->ContentTypeCode();
    // This is the late header announcement, for loads whose header has not gone out or whose type
    // is still open, and for the 401 and 407 bodies that TakeHandlerData held back.
    if (!HasFlags(kDataAnnounced) || content_type == kContentTypeUndecided || content_type == kContentMimeDocument ||
        IsAuthenticationCode(code)) {
        // A 204 has no body to sniff, and a redirect's body does not need a type while redirects
        // are followed. Both still get the header message below.
        if (code != 204 && !(IsRedirectCode(code) && ClientPullOn())) {
            int status;
            try {
                status = SniffContentType(this);
            } catch (int thrown) {
                status = thrown;
            }
            if (status < 0) {
                record_->SetLoadStatus(kUrlLoadFailed);
                BroadcastMessage(MSG_URL_LOADING_FAILED, reinterpret_cast<std::uintptr_t>(record_), kErrorRefused,
                                 kToPagesNotQuiet);
                return 0;
            }
        }
        BroadcastMessage(MSG_URL_HEADER_LOADED, reinterpret_cast<std::uintptr_t>(record_),
                         record_->LastVisited() == 0 ? 1 : 0, kToPagesNotQuiet);
        SetFlags(kDataAnnounced, true);
    }
    AnnounceData();
    // The dispatchers are let go last, because the announcements above are meant for them.
    ReleaseDispatchers();
    return 0;
}

void UrlLoadState::HandleLoadingFailed(int error) {
    if (info_) {
        info_->SetFlags(LoadingInformation::kRequestUnderWay | LoadingInformation::kSameServerRedirects, false);
        info_->SetMultipartParser(nullptr);
    }
    // This error only puts up a message: the handler, the load status and the dispatchers stay as
    // they are, and no failure is broadcast.
    if (error == kErrorShowMessage) {
        ShowLoadMessage(error);
        return;
    }
    ReleaseHandler();
    record_->SetLoadStatus(kUrlLoadFailed);
    SetFlags(kResume | kHandlerNeeded | kCookieProbe, false);
    if (info_) info_->SetFlags(LoadingInformation::kConditionalReload | LoadingInformation::kNoCacheReload, false);
    // Comes before the broadcasts, so that readers told of the failure already find the outcome
    // for the earlier content settled.
    KeepEarlierContent();
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    BroadcastMessage(MSG_URL_LOADING_FAILED, first, error, kToAll);
    if (HasFlags(kInlineRequester))
        BroadcastMessage(MSG_URL_LOADING_STATUS, first, LoadingStatusValue(kUrlLoadFailed, error), kToNotQuiet);
    ReleaseDispatchers();
    if (error == kErrorDiskFull) MemoryManager::ReportStatus(kStatusWriteFailed);
}

// Packs two numbers into one message value, the error in the upper 16 bits and the status in the
// lower. Status 3 with error 5 gives 5 * 65536 + 3 = 327683. The mask keeps a negative or large
// status from spilling into the error.
std::intptr_t UrlLoadState::LoadingStatusValue(int status, int error) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(error) << 16) |
                                      (static_cast<std::uint32_t>(status) & 0xFFFF));
}

// Without a dispatcher, a text or memory it gives up silently. The error number itself is the key
// into the language table.
void UrlLoadState::ShowLoadMessage(int error) {
    MessageDispatcher* dispatcher = dispatchers_->FirstHandler();
    if (!dispatcher) dispatcher = GlobalDispatcher;
    if (!dispatcher) return;
    UniString message;
    if (!GlobalLanguageTable || GlobalLanguageTable->GetString(error, message) < 0) return;
    UniString url;
    try {
        // The password is masked because this text is shown in the dialog.
        if (url.SetText(record_->Name().GetUniName(kUrlNameMaskedPassword)) < 0) return;
    } catch (int) {
        return;
    }
    dispatcher->QueueMessageDialog(QueuedMessageDialog::kInformation, url.Text(), message.Text(), 0, 0);
}

void UrlLoadState::HandleRestart() {
    ReleaseHandler();
    UrlHandle referrer;
    if (info_) {
        // Copied out first, since the delete below destroys the information that holds it and the
        // new handler still needs it.
        referrer = info_->referrer;
        // A request with a body keeps it for the new start.
        if (info_->Method() == LoadingInformation::kGet) {
            delete info_;
            info_ = nullptr;
        }
    }
    (void)CreateLoadHandlerByType(dispatchers_->FirstHandler(), referrer);
}

// Ends the current part but leaves its store in place. The switch is put off: a message is posted
// and kReplacementPending set, and SwitchToNewPart later clears the flag and retires the store.
void UrlLoadState::HandleNewPart() {
    MultipartParser* parser = info_ ? info_->Multipart() : nullptr;
    if (!parser || !parser->EndPart(true)) return;
    if (store_) store_->Finish();
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    if (HasFlags(kDataAnnounced)) {
        BroadcastMessage(MSG_URL_CONTENT_REPLACED, first, 0, kToPagesNotQuiet);
        BroadcastMessage(MSG_INLINE_CONTENT_RESET, first, 0, kToInlineNotQuiet);
    }
    int status = kStatusOk;
    if (!GlobalDispatcher) {
        status = kStatusFailed;
    } else if (!GlobalDispatcher->IsSubscribed(record_, MSG_URL_CONTENT_REPLACED, first)) {
        status = GlobalDispatcher->Subscribe(record_, MSG_URL_CONTENT_REPLACED, first);
    }
    if (status < 0) {
        FailStart(kErrorUnsupportedType);
        return;
    }
    GlobalDispatcher->PostMessage(MSG_URL_CONTENT_REPLACED, first, 0);
    info_->SetFlags(LoadingInformation::kReplacementPending, true);
}

void UrlLoadState::SwitchToNewPart() {
    if (!info_) return;
    info_->SetFlags(LoadingInformation::kReplacementPending, false);
    // HandlePartFinished sets this flag for certificate types. The current store then stays,
    // though the pending flag is already cleared.
    if (info_->HasFlags(LoadingInformation::kHoldNextPart)) return;
    RetireCurrentStore(false);
    MultipartParser* parser = info_->Multipart();
    const char* part_type = parser ? parser->EndPart(false) : nullptr;
    // Without a type for the new part the switch ends here, with the old store already retired.
    if (!part_type) return;
    if (info_->content_type.SetText(part_type) < 0 || mime_type_.SetText(part_type) < 0 ||
        info_->content_coding.SetText(parser->PartContentCoding()) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
    // The old length belonged to the part before.
    content_length_ = 0;
    record_->SetContentType(DecideContentTypeOf(part_type));
    SetFlags(kDataAnnounced, true);
    AnnounceHeader(kToPagesNotQuiet);
}

// If the whole multipart body is complete and a handler is still there, the load itself is
// finished; otherwise just this part's data is announced.
void UrlLoadState::HandlePartFinished() {
    MultipartParser* parser = info_ ? info_->Multipart() : nullptr;
    if (parser && parser->IsBodyComplete() && handler_) {
        HandleLoadingFinished();
        return;
    }
    // The range test takes in both ends and relies on the order of the content type constants: a
    // type added between these two would also hold back the next part.
    int type = record_->ContentTypeCode();
    if (parser && type >= kContentUserCertificate && type <= kContentPem)
        info_->SetFlags(LoadingInformation::kHoldNextPart, true);
    AnnounceData();
}

}  // namespace velka
