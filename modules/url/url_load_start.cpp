// Starting a load: refusals, joining a running load, and the choice and
// start of the load handler by URL type.
#include <cstring>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/messages/window_port.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/cache_store.h"
#include "url/load_handler.h"
#include "url/load_handler_factory.h"
#include "url/loading_information.h"
#include "url/url_load_state.h"
#include "url/url_manager.h"
#include "url/url_record.h"
#include "url/url_type.h"

namespace velka {

namespace {

bool IsHttpType(int type) {
    return type == kUrlTypeHttp || type == kUrlTypeHttps;
}

// Start answers of a loader's Load that mean the request is under way.
bool HandlerStarted(int answer) {
    // Answers outside 1 to 4, such as 0 or a negative status, make RunHandler fail the load.
    return answer >= 1 && answer <= 4;
}

}  // namespace

int UrlRecord::Load(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options) {
    if (!dispatcher || !EnsureLoadState()) return 0;
    return load_state_->Load(dispatcher, referrer, options);
}

// An ordinary load drops the reload choices left from an earlier one, so that it may use the
// caches again. While a load is running they stay, because this call only joins it.
int UrlLoadState::Load(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options) {
    if (info_ && record_->GetLoadStatus() != kUrlLoading) {
        info_->SetFlags(LoadingInformation::kConditionalReload | LoadingInformation::kNoCacheReload, false);
        SetFlags(kBypassCaches, false);
    }
    return StartLoad(dispatcher, referrer, options);
}

// An inline requester is sent the record's present load status and not the error, so a caller that
// wants it to hear of a failure sets the status first. Other requesters get the error code.
void UrlLoadState::AnswerRequester(MessageDispatcher* dispatcher, const LoadOptions& options, int error) {
    if (options.quiet || !dispatcher) return;
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    if (options.inline_load)
        dispatcher->PostMessage(MSG_URL_LOADING_STATUS, first, LoadingStatusValue(record_->GetLoadStatus(), 0));
    else
        dispatcher->PostMessage(MSG_URL_LOADING_FAILED, first, error);
}

bool UrlLoadState::RefusedPort(MessageDispatcher* dispatcher, const LoadOptions& options) {
    int port = record_->Name().GetWrittenPort();
    // A port of 0 means that there is nothing to check, so such a URL passes here.
    if (!port || !UrlManager::IsPortBlocked(port, record_->Name().GetType())) return false;
    record_->SetLoadStatus(kUrlLoadAborted);
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    if (options.inline_load)
        dispatcher->PostMessage(MSG_URL_LOADING_STATUS, first, LoadingStatusValue(kUrlLoadAborted, 0));
    else
        dispatcher->PostMessage(MSG_URL_LOADING_FAILED, first, kErrorPortRefused);
    return true;
}

bool UrlLoadState::RefusedOffline(MessageDispatcher* dispatcher, const LoadOptions& options) {
    if (!GlobalPreferenceStore || !GlobalPreferenceStore->IntegerPrefValue(kPrefOfflineMode)) return false;
    if (UrlManager::IsLocalUrlType(record_->Name().GetType())) return false;
    const char* host = record_->Name().GetHostName();
    if (host && (std::strcmp(host, "localhost") == 0 || std::strcmp(host, "127.0.0.1") == 0)) return false;
    AnswerRequester(dispatcher, options, kErrorOffline);
    return true;
}

void UrlLoadState::MarkInsecure(MessageDispatcher* dispatcher, int flag) {
    // The security state of an https load is left untouched here. Any other type drops to level 0
    // with no security text, and the requester's window, if it has one, is told.
    if (record_->Name().GetType() == kUrlTypeHttps) return;
    SetSecurityLevel(0);
    security_text_.Empty();
    if (WindowPort* window = dispatcher ? dispatcher->owner() : nullptr) window->SetSecurityState(0, flag, nullptr);
}

// An idle record first lets go of the dispatchers of its earlier load, then the refusals run, and
// only then is the requester entered in the list. An answer of 1 does not prove that a load is
// under way: an offline refusal and a failed registration give it too.
int UrlLoadState::StartLoad(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options) {
    bool loading = record_->GetLoadStatus() == kUrlLoading;
    if (!loading) ReleaseDispatchers();
    if (RefusedPort(dispatcher, options)) return 0;
    if (!loading && RefusedOffline(dispatcher, options)) return 1;
    // A requester already waiting with the same inline and quiet choices is not entered again and
    // gets no repeated messages.
    if (loading && dispatchers_->Contains(dispatcher, options.inline_load ? 1 : 0, 0, options.quiet ? 1 : 0))
        return 1;
    if (AddDispatcher(dispatcher, options.inline_load, options.quiet) < 0) {
        record_->SetLoadStatus(kUrlLoadFailed);
        AnswerRequester(dispatcher, options, kErrorGeneric);
        return 1;
    }
    return loading ? JoinLoad(dispatcher, options) : StartNewLoad(dispatcher, referrer, options);
}

int UrlLoadState::JoinLoad(MessageDispatcher* dispatcher, const LoadOptions& options) {
    if (!options.quiet) {
        MarkInsecure(dispatcher, options.inline_load ? 1 : 0);
        auto first = reinterpret_cast<std::uintptr_t>(record_);
        // A window that joins once data is announced hears what the others
        // heard so far.
        if (!options.inline_load && HasFlags(kDataAnnounced) && HeaderSentOrNoInfo()) {
            dispatcher->PostMessage(MSG_URL_HEADER_LOADED, first, record_->LastVisited() == 0 ? 1 : 0);
            dispatcher->PostMessage(MSG_URL_DATA_LOADED, first, HasFlags(kInlineRequester) ? 1 : 0);
        }
        // The bytes stored before this window joined are added to its progress in one step; with
        // 5000 bytes stored it starts at 5000 and not at 0.
        std::uint32_t stored = GetContentSize();
        if (WindowPort* window = dispatcher->owner(); window && stored >= 1)
            window->AddProgress(static_cast<std::int32_t>(stored), 0, nullptr);
    }
    // Joining can only switch the flag on. A later requester that is not inline must not clear it
    // for the inline one already waiting; StartNewLoad is where it is set afresh. A quiet
    // requester counts here too.
    if (options.inline_load) SetFlags(kInlineRequester, true);
    return 1;
}

int UrlLoadState::StartNewLoad(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options) {
    // A resumed load skips this whole block: it goes on with the content and the cookie and site
    // flags it already has.
    if (!HasFlags(kResume)) {
        if (!(options.continuation && !options.skip_cross_site))
            SetFlags(kIgnoreCookies | kCrossSite | kParentDomain, false);
        // A conditional request may be answered with "not modified" and no body, which is of use
        // only when stored data exists to fall back on.
        if (info_ && (!store_ || !store_->HasData())) info_->SetFlags(LoadingInformation::kConditionalReload, false);
        if (!HasFlags(kHandlerNeeded)) RetireCurrentStore(false);
    }
    error_detail_.Empty();
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    // Subscribing comes before the status turns to loading, so a failure here leaves the record
    // failed and not loading without a handler.
    if (dispatcher->Subscribe(record_, MSG_RESEND_LOADING_INFO, first) < 0) {
        record_->SetLoadStatus(kUrlLoadFailed);
        AnswerRequester(dispatcher, options, kErrorGeneric);
        return 1;
    }
    SetFlags(kInlineRequester, options.inline_load);
    SetFlags(kDataAnnounced, false);
    record_->SetLoadStatus(kUrlLoading);
    ReleaseHandler();
    // The proxy choice belongs to one load, so the flags and the stored proxy text are cleared
    // together before the next handler is chosen.
    SetFlags(kProxyDecided | kUseProxy, false);
    if (info_) info_->proxy.Empty();
    return StartLoadHandler(dispatcher, referrer);
}

int UrlLoadState::StartLoadHandler(MessageDispatcher* dispatcher, const UrlHandle& referrer) {
    return CreateLoadHandlerByType(dispatcher, referrer);
}

int UrlLoadState::CreateLoadHandlerByType(MessageDispatcher* dispatcher, const UrlHandle& referrer) {
    if (!dispatcher) return 0;
    int type = record_->Name().GetType();
    LoadHandler* handler = nullptr;
    // The HTTP handler also serves other URL types when the proxy flag is set. If the loading
    // information or the handler cannot be made, the handler stays null, which RunHandler turns
    // into a failed load.
    if (IsHttpType(type) || HasFlags(kUseProxy)) {
        LoadingInformation* info = GetLoadingInformation();
        if (info) {
            info->referrer = referrer;
            int status = CreateRegisteredLoadHandler(kHttpLoadHandler, record_, GlobalDispatcher, handler);
            if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        }
    } else if (type == kUrlTypeNews || type == kUrlTypeSnews || type == kUrlTypeInternalMail) {
        // The MIME and news code fills the content.
        KeepEarlierContent();
        // No handler is made on this path. The status is set to loading and the call answers 1,
        // leaving the load open until the content has been filled in.
        AnnounceHeader(kToNotQuiet);
        record_->SetLoadStatus(kUrlLoading);
        record_->SetFlags(UrlRecord::kReloadPending, false);
        SetFlags(kResume | kHandlerNeeded, false);
        return 1;
    } else {
        record_->SetLoadStatus(kUrlLoadFailed);
        const ListHead& entries = dispatchers_->entries();
        if (entries.IsEmpty() || !static_cast<MessageDispatcherListEntry*>(entries.First())->flag_c)
            FailStart(kErrorUnsupportedType);
    }
    MarkInsecure(dispatcher, HasFlags(kInlineRequester) ? 1 : 0);
    if (store_ && !HasFlags(kHandlerNeeded)) return 1;
    return RunHandler(handler);
}

int UrlLoadState::RunHandler(LoadHandler* handler) {
    if (!handler) {
        HandleLoadingFailed(kErrorGeneric);
        return 0;
    }
    // The handler is published before Load runs, since Load may lead back into this object and
    // release or replace it. The comparisons afterwards notice that: a handler no longer current
    // is neither reported as failed a second time nor adopted.
    handler_ = handler;
    if (!HandlerStarted(handler->Load())) {
        if (handler_ == handler) HandleLoadingFailed(kErrorGeneric);
        return 0;
    }
    if (handler_ != handler) return 0;
    // The member is cleared first, so that AdoptHandler receives a handler which is not yet the
    // current one.
    handler_ = nullptr;
    return AdoptHandler(handler) < 0 ? 0 : 1;
}

}  // namespace velka
