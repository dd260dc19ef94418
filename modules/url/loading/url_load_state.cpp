/*
 * Runs the event side of one record's load. OnMessage turns core messages into data, completion
 * and failure steps, and BroadcastMessage passes the results to the dispatchers waiting in
 * dispatchers_. AdoptHandler and ReleaseHandler keep the current handler and its subscriptions on
 * the global dispatcher in step. When the last waiting dispatcher leaves, the load is stopped. The
 * list must have been created before dispatchers join, leave or are told anything, because those
 * methods use dispatchers_ without a null test.
 */
#include "url/loading/url_load_state.h"

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/status.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_reader.h"
#include "url/loading/load_handler.h"
#include "url/loading/load_state_extras.h"
#include "url/loading/loading_information.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

UrlLoadState::UrlLoadState(UrlRecord* record) : record_(record) {
    record->SetContentType(kContentTypeUndecided);
    record->SetLoadStatus(kUrlNotLoaded);
    int type = record->Name().GetType();
    // flags_ starts at 0, which reads as kRangesNone. These types start as unknown instead: 1
    // shifted left by 7 gives 0x80, inside the mask 0x180.
    if (type == kUrlTypeHttp || type == 1 || type == kUrlTypeHttps) SetRangeSupport(kRangesUnknown);
}

void UrlLoadState::Init() {
    dispatchers_ = NewOrNull<MessageDispatcherList>();
    // After this throw dispatchers_ is still null, a state the destructor accepts.
    if (!dispatchers_) ThrowStatus(kStatusOutOfMemory);
    SetSecurityLevel(kSecurityUnknown);
    security_text_.Empty();
}

UrlLoadState::~UrlLoadState() {
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(record_);
    ReleaseHandler();
    if (dispatchers_) {
        ReleaseDispatchers();
        delete dispatchers_;
    }
    DeleteStore(previous_store_);
    DeleteStore(store_);
    delete info_;
    delete extras_;
    record_->SetLoadStatus(kUrlNotLoaded);
    if (GlobalUrlManager) {
        GlobalUrlManager->RemoveCacheEntry(this);
        GlobalUrlManager->FileInUrlTable(record_);
    }
    Unlink();
}

// Takes the member by reference and clears it before deleting, so code that runs during the
// deletion finds no store rather than a half-destroyed one.
void UrlLoadState::DeleteStore(CacheStore*& store) {
    CacheStore* old = store;
    store = nullptr;
    delete old;
}

// Only the low four bits are kept: 10 fits, but 17 would be stored as 1.
void UrlLoadState::SetSecurityLevel(int level) {
    flags_ = (flags_ & ~kSecurityLevelMask) | (static_cast<std::uint32_t>(level) & kSecurityLevelMask);
}

// The final mask keeps an oversized value out of neighbouring flags: 2 becomes 0x100, while 4
// would become 0x200, the bit of kHandlerNeeded, and is masked to 0.
void UrlLoadState::SetRangeSupport(int support) {
    flags_ = (flags_ & ~kRangeSupportMask) |
             ((static_cast<std::uint32_t>(support) << kRangeSupportShift) & kRangeSupportMask);
}

void UrlLoadState::SetExtras(LoadStateExtras* extras) {
    // Without this test, setting the same object again would delete it and keep a dangling
    // pointer.
    if (extras == extras_) return;
    delete extras_;
    extras_ = extras;
}

// Failure is reported, not thrown, so callers must test for null; the next call tries the
// allocation again.
LoadingInformation* UrlLoadState::GetLoadingInformation() {
    if (!info_) {
        info_ = NewOrNull<LoadingInformation>();
        if (!info_) MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
    return info_;
}

bool UrlLoadState::HeaderSentOrNoInfo() const {
    return !info_ || info_->HasFlags(LoadingInformation::kHeaderSent);
}

int UrlLoadState::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    // Handler messages carry the sender's id in the first parameter. One that arrives with no
    // handler, or with an id other than the current handler's, is ignored, so a late message from
    // a replaced handler does not end the new load.
    bool from_handler = handler_ && first == handler_->Id();
    switch (message) {
        case MSG_COMM_FAILED:
            if (from_handler) HandleLoadingFailed(static_cast<int>(second));
            break;
        case MSG_COMM_DATA_READY:
            if (from_handler) TakeDataAndAnnounce();
            break;
        case MSG_COMM_FINISHED:
            if (from_handler) HandleLoadingFinished();
            break;
        case MSG_RESEND_LOADING_INFO:
            if (handler_) handler_->ResendProgress();
            break;
        case MSG_URL_RESTART_LOAD:
            HandleRestart();
            break;
        case MSG_MULTIPART_NEW_PART:
            HandleNewPart();
            break;
        case MSG_MULTIPART_DATA:
            TakeDataAndAnnounce();
            break;
        case MSG_MULTIPART_FINISHED:
            HandlePartFinished();
            break;
        case MSG_URL_LOGIN_REPLY:
            HandleLoginReply(first, static_cast<int>(second));
            break;
        case MSG_URL_CONTENT_REPLACED:
            if (first == reinterpret_cast<std::uintptr_t>(record_)) SwitchToNewPart();
            break;
        default:
            break;
    }
    return 0;
}

ContentReader* UrlLoadState::ReaderOf(MessageDispatcher* dispatcher) const {
    if (!store_) return nullptr;
    for (ListLink* link = store_->Readers().First(); link; link = link->Next()) {
        auto* reader = static_cast<ContentReader*>(link);
        if (reader->Consumer() == dispatcher) return reader;
    }
    return nullptr;
}

void UrlLoadState::BroadcastMessage(unsigned message, std::uintptr_t first, std::intptr_t second, int filter) {
    // Only data messages for a store that has readers are held back per reader; everything else
    // goes out as a plain broadcast.
    if (message != MSG_URL_DATA_LOADED || !store_ || store_->Readers().IsEmpty()) {
        dispatchers_->Broadcast(message, first, second, filter, 0);
        return;
    }
    // A reader has at most one data message waiting, however fast data
    // arrives: its mark is cleared when it next fetches data.
    for (ListLink* link = dispatchers_->Entries().First(); link; link = link->Next()) {
        MessageDispatcherListEntry* entry = MessageDispatcherListEntry::Of(link);
        if (filter && !MessageDispatcherList::Admits(*entry, filter)) continue;
        ContentReader* reader = ReaderOf(entry->dispatcher);
        if (!reader) {
            // A dispatcher without a reader has no mark to test, so it gets a message for every
            // arrival. With a reader, three arrivals before the next fetch lead to one message.
            entry->dispatcher->PostMessage(message, first, second);
        } else if (!reader->IsNotified()) {
            reader->Consumer()->PostMessage(message, first, second);
            reader->SetNotified(true);
        }
    }
}

void UrlLoadState::UnsubscribeDispatchers() {
    // A window closed without stopping its loads has no subscriptions left.
    for (ListLink* link = dispatchers_->Entries().First(); link; link = link->Next()) {
        MessageDispatcher* dispatcher = MessageDispatcherListEntry::Of(link)->dispatcher;
        if (MessageDispatcher::IsLive(dispatcher)) dispatcher->UnsubscribeAll(record_);
    }
}

void UrlLoadState::ReleaseDispatchers() {
    // Must come before Clear, because the dispatchers to unsubscribe are found through the list
    // entries.
    UnsubscribeDispatchers();
    dispatchers_->Clear();
}

int UrlLoadState::AddDispatcher(MessageDispatcher* dispatcher, bool inline_load, bool quiet) {
    return dispatchers_->Add(dispatcher, inline_load ? 1 : 0, 0, quiet ? 1 : 0, 0, 0);
}

void UrlLoadState::ReleaseHandler() {
    LoadHandler* handler = handler_;
    if (!handler) return;
    // Cleared first, so a nested call returns at the null test instead of deleting the handler
    // twice. The id is then read from the local pointer while the handler still exists.
    handler_ = nullptr;
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeId(record_, handler->Id());
    SafeDeleteProtocolObject(handler);
}

int UrlLoadState::SubscribeForHandler() {
    // The count passed below must match the length of this array.
    static constexpr unsigned kHandlerMessages[] = {MSG_COMM_FINISHED, MSG_COMM_FAILED, MSG_COMM_DATA_READY};
    return GlobalDispatcher ? GlobalDispatcher->SubscribeMany(record_, handler_->Id(), kHandlerMessages, 3)
                            : kStatusFailed;
}

int UrlLoadState::AdoptHandler(LoadHandler* handler) {
    // The old handler goes first, so the caller must not pass the handler already held here. It is
    // released without Stop; AbortHandler is the variant that stops it.
    ReleaseHandler();
    handler_ = handler;
    int status = SubscribeForHandler();
    if (status < 0) {
        MemoryManager::ReportStatus(status);
        ReleaseHandler();
    }
    return status;
}

// Unlike StopLoading, this leaves the dispatchers waiting and the record's load status unchanged.
// Stop has to precede the release, which clears handler_.
void UrlLoadState::AbortHandler() {
    if (handler_) handler_->Stop();
    ReleaseHandler();
    KeepEarlierContent();
}

void UrlLoadState::RemoveMessageDispatcher(MessageDispatcher* dispatcher) {
    // With nobody waiting there is no last dispatcher to leave, so a running load is not stopped
    // from here.
    if (dispatchers_->Entries().IsEmpty()) return;
    dispatchers_->Remove(dispatcher);
    if (dispatcher) dispatcher->UnsubscribeAll(record_);
    if (dispatchers_->Entries().IsEmpty()) StopLoading(nullptr);
}

void UrlLoadState::StopLoading(MessageDispatcher* dispatcher) {
    // A redirect loop must not bring the stop back here.
    if (stopping_) return;
    stopping_ = true;
    // Asks for one step only; the target's own stop deals with whatever it moved to.
    UrlHandle* target = GetMovedToUrl(false);
    if (target && target->Record() != record_) target->Record()->StopLoading(dispatcher);
    stopping_ = false;
    if (dispatcher) {
        dispatchers_->Remove(dispatcher);
        dispatcher->UnsubscribeAll(record_);
        // Others still wait for this URL, so the handler keeps running for them.
        if (!dispatchers_->Entries().IsEmpty()) return;
    } else {
        ReleaseDispatchers();
    }
    KeepEarlierContent();
    if (handler_) handler_->Stop();
    ReleaseHandler();
    SetFlags(kResume, false);
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(record_);
    // Only a running load becomes aborted; a loaded or failed status stays as it is.
    if (record_->GetLoadStatus() == kUrlLoading) record_->SetLoadStatus(kUrlLoadAborted);
}

void UrlLoadState::AnnounceHeader(int filter) {
    // The first-visit value is worked out from LastVisited before Access marks the record as used.
    BroadcastMessage(MSG_URL_HEADER_LOADED, reinterpret_cast<std::uintptr_t>(record_),
                     record_->LastVisited() == 0 ? 1 : 0, filter);
    if (info_) info_->SetFlags(LoadingInformation::kHeaderSent, true);
    record_->Access(false);
}

void UrlLoadState::AnnounceData() {
    BroadcastMessage(MSG_URL_DATA_LOADED, reinterpret_cast<std::uintptr_t>(record_),
                     HasFlags(kInlineRequester) ? 1 : 0, kToAll);
}

void UrlLoadState::FailStart(int error) {
    record_->SetLoadStatus(kUrlLoadFailed);
    BroadcastMessage(MSG_URL_LOADING_FAILED, reinterpret_cast<std::uintptr_t>(record_), error, kToPages);
    // Pages have the failure message with the error code; this one carries the bare status and
    // reaches every dispatcher that is not quiet, pages included.
    if (HasFlags(kInlineRequester))
        BroadcastMessage(MSG_URL_LOADING_STATUS, reinterpret_cast<std::uintptr_t>(record_), kUrlLoadFailed,
                         kToNotQuiet);
}

UrlHandle* UrlLoadState::GetMovedToUrl(bool to_end) {
    UrlLoadState* state = this;
    UrlHandle* answer = nullptr;
    // The step limit ends loops that never return to this record. For A to B to C to B, the 64
    // steps from A alternate between B and C and answer C.
    for (int steps = 0; state && steps < kMaxChainSteps; ++steps) {
        int type = state->record_->Name().GetType();
        bool may_move = type == kUrlTypeHttp || type == kUrlTypeHttps ||
                        (type == kUrlTypeInternal && (state->record_->Flags() & UrlRecord::kTrustedPage));
        LoadingInformation* info = state->info_;
        // While a request is under way the record counts as not moved, so the walk ends with the
        // answer found so far.
        if (!may_move || !info || info->HasFlags(LoadingInformation::kRequestUnderWay)) break;
        UrlHandle* next = info->GetMovedTo(state->record_);
        if (!next) break;
        answer = next;
        // A chain that returns to this record ends here: for A to B to A with to_end, the answer
        // is A itself.
        if (!to_end || next->Record() == record_) break;
        // A target without a load state ends the loop and is itself the answer.
        state = next->Record()->LoadState();
    }
    return answer;
}

}  // namespace velka
