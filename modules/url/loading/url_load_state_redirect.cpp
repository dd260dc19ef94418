// Redirects: the moved-to URL of a response, and how the waiting
// dispatchers move on to it.
#include <cstring>
#include <strings.h>
#include <string>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/messages/window_port.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/loading/load_handler.h"
#include "url/loading/loading_information.h"
#include "url/loading/redirect_window_hooks.h"
#include "url/names/url_escaping.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Locations that are resolved as written.
bool KeepsItsCharacters(const char* location) {
    // The comparison ignores case and includes the colon, so "News:alt.test" is kept as written
    // while a relative "newsletter/a b" is escaped.
    for (const char* scheme : {"javascript:", "news:", "newspost:", "snews:", "snewspost:"})
        if (strncasecmp(location, scheme, std::strlen(scheme)) == 0) return true;
    return false;
}

// Returns 0 for a type without a known port, the same value MayFollow sees for a URL that has no
// port written.
int DefaultPort(int type) {
    switch (type) {
        case kUrlTypeHttp:
            return 80;
        case 1:
            return 21;
        case kUrlTypeHttps:
            return 443;
        default:
            return 0;
    }
}

}  // namespace

// One set of hooks for the whole program, made at the first call and returned by reference so that
// it can be filled in. A hook may be unset, so callers test it before use.
RedirectWindowHooks& GetRedirectWindowHooks() {
    static RedirectWindowHooks hooks;
    return hooks;
}

// Returns 0 without doing more when the response is no redirect. Otherwise it resolves the
// location to a target, then either follows it or shows the answer itself.
int UrlLoadState::HandleRedirect() {
    if (info_) info_->SetFlags(LoadingInformation::kRequestUnderWay, false);
    if (!IsHttpType(record_->Name().GetType()) || !info_ || info_->location.IsEmpty() ||
        !IsRedirectCode(info_->response_code))
        return 0;
    // Any target from an earlier response is dropped first, so that a failure below cannot leave a
    // stale one behind.
    info_->moved_to_text.Free();
    (void)info_->SetMovedTo(nullptr);
    int method = info_->Method();
    int code = info_->response_code;
    // A POST answered with 301 or 307 asks the URL manager for a unique URL; the same POST
    // answered with 302 does not.
    bool unique = (method == LoadingInformation::kPost || method == LoadingInformation::kPut) &&
                  (code == 301 || code == 307);
    UrlHandle target;
    try {
        std::string location(info_->location.Text());
        std::string fragment;
        // The fragment is cut off before escaping and passed on separately: "/a b#c" becomes the
        // location "/a b" and the fragment "c".
        if (std::size_t hash = location.find('#'); hash != std::string::npos) {
            fragment = location.substr(hash + 1);
            location.erase(hash);
        }
        if (!KeepsItsCharacters(location.c_str())) {
            // Leaves room for each character to grow to three, plus the closing zero: 10
            // characters get 31 bytes. The resize then cuts the text to the length that
            // EscapeUrlChars returns.
            std::string escaped(location.size() * 3 + 1, '\0');
            escaped.resize(static_cast<std::size_t>(EscapeUrlChars(escaped.data(), location.c_str())));
            location.swap(escaped);
        }
        GlobalUrlManager->GetUrlWithParentFrom8Bit(UrlHandle(record_, nullptr), location.c_str(),
                                                fragment.empty() ? nullptr : fragment.c_str(), unique, target);
    } catch (const std::bad_alloc&) {
        // Running out of memory leaves an empty target, which the test below handles in the same
        // way as a URL manager that found none.
        target = UrlHandle();
    }
    if (target.IsEmpty() || info_->SetMovedTo(&target) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        HandleLoadingFailed(kErrorGeneric);
        return kStatusOutOfMemory;
    }
    // With the location gone, a second call returns at the first test. From here on the moved-to
    // URL alone records the redirect, which is why HandleLoadingFinished looks at both.
    info_->location.Free();
    if (MayFollow(*target.Record())) return FollowRedirect();
    // The redirect answer itself is shown as the content.
    (void)info_->SetMovedTo(nullptr);
    AnnounceHeader(kToPagesNotQuiet);
    return 0;
}

bool UrlLoadState::MayFollow(UrlRecord& target) const {
    const UrlName& from = record_->Name();
    const UrlName& to = target.Name();
    // Without the same-server restriction any type but a file URL may be followed, so a server
    // cannot redirect to local files.
    if (!info_->HasFlags(LoadingInformation::kSameServerRedirects)) return to.GetType() != kUrlTypeFile;
    if (to.GetType() != from.GetType() || to.GetHostRecord() != from.GetHostRecord()) return false;
    int a = from.GetWrittenPort();
    int b = to.GetWrittenPort();
    int standard = DefaultPort(from.GetType());
    // An unwritten port counts as the standard one: for HTTP, no port and 80 match in either
    // direction, while no port and 8080 do not.
    return a == b || (!a && b == standard) || (!b && a == standard);
}

int UrlLoadState::FollowRedirect() {
    // A copy, because PrepareTarget and CheckRedirectLoop may clear the moved-to URL while the
    // target is still in use here.
    UrlHandle target = *info_->MovedTo();
    if (redirects_in_row_ >= kMostRedirectsInRow) {
        (void)info_->SetMovedTo(nullptr);
        HandleLoadingFailed(kErrorRedirectNotLoaded);
        return 0;
    }
    // The target's load, started below as a continuation, counts on.
    if (target.Record()->EnsureLoadState()) target.Record()->LoadState()->redirects_in_row_ = redirects_in_row_ + 1;
    if (info_->range_start) target.Record()->SetRangeStart(info_->range_start);
    MessageDispatcherList* waiting = dispatchers_;
    // This URL gets a fresh, empty list while the waiting dispatchers are moved. Each way out must
    // either put the old list back or hand it to MoveDispatchersTo, which deletes it.
    dispatchers_ = NewOrNull<MessageDispatcherList>();
    if (!dispatchers_) {
        dispatchers_ = waiting;
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return kStatusOutOfMemory;
    }
    int status = PrepareTarget(target, *waiting);
    // 1 means go on, 0 that the redirect was declined, and a negative value that preparing the
    // target failed.
    if (status <= 0) {
        // The dispatchers stay with this URL.
        delete dispatchers_;
        dispatchers_ = waiting;
        return status;
    }
    // Must come before the broadcast, since the target may be replaced by the end of its own chain
    // and the message carries the target's record.
    target = CheckRedirectLoop(target);
    auto first = reinterpret_cast<std::uintptr_t>(record_);
    waiting->Broadcast(MSG_URL_MOVED, first, reinterpret_cast<std::intptr_t>(target.Record()), kToAll, 0);
    int type = target.Record()->Name().GetType();
    // These types are opened through the window, not loaded for the dispatchers, so the
    // dispatchers go back to this URL. Without a window or a hook the redirect fails.
    if (type == kUrlTypeTelnet || type == kUrlTypeMailto || type == kUrlTypeNewsPost || type == kUrlTypeUnknown) {
        delete dispatchers_;
        dispatchers_ = waiting;
        MessageDispatcher* dispatcher = dispatchers_->FirstHandler();
        WindowPort* window = dispatcher ? dispatcher->Owner() : nullptr;
        auto open = GetRedirectWindowHooks().open_url_in_holder;
        return window && open ? open(window, target, info_->referrer) : kStatusFailed;
    }
    return MoveDispatchersTo(target, waiting);
}

int UrlLoadState::PrepareTarget(const UrlHandle& target, MessageDispatcherList& waiting) {
    UrlRecord* to = target.Record();
    bool http_target = IsHttpType(to->Name().GetType());
    if (http_target && to->EnsureLoadState())
        to->LoadState()->SetRequestOption(info_->HasFlags(LoadingInformation::kRequestOption));
    int method = info_->Method();
    // Only a POST or PUT answered with 307 needs the question about repeating the body; anything
    // else goes on at once.
    if (!http_target || info_->response_code != 307 ||
        (method != LoadingInformation::kPost && method != LoadingInformation::kPut))
        return 1;
    MessageDispatcher* dispatcher = waiting.FirstHandler();
    WindowPort* window = dispatcher ? dispatcher->Owner() : nullptr;
    auto ask = GetRedirectWindowHooks().ask_repeat_body;
    // 2 means do not follow. It stands when there is no window, no hook, or when the hook throws,
    // so a body is never sent again without an answer.
    int answer = 2;
    if (window && ask) {
        try {
            std::u16string old_url = record_->Name().GetUniName(kUrlNameMaskedPassword);
            answer = ask(window, old_url.c_str(), to->Name().GetUniName(kUrlNameMaskedPassword));
        } catch (...) {
            answer = 2;
        }
    }
    if (answer == 2) {
        (void)info_->SetMovedTo(nullptr);
        return 0;
    }
    // With the answer 7 the target is loaded without the method and body. Any other answer except
    // 2 copies the content type, body, upload and method to the target.
    if (answer != 7) {
        int status = to->SetRequestContentType(info_->body_content_type.Text());
        if (status >= 0) status = to->SetHttpData(info_->BodyData(), info_->HasFlags(LoadingInformation::kHasBody), false);
        if (status >= 0 && to->LoadState()) {
            to->SetHttpUpload(info_->TakeUpload(), info_->HasFlags(LoadingInformation::kHasBody));
            to->SetHttpMethod(method);
        }
        if (status < 0) {
            if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
            (void)info_->SetMovedTo(nullptr);
            return status;
        }
    }
    to->Name().SetMarks(UrlName::kPrivacyMarkA, true);
    return 1;
}

// Returns the URL the dispatchers should really move to. If A moves to B and B already moved to A,
// the walk from B reaches A: A forgets its target, and B is returned to be loaded again.
UrlHandle UrlLoadState::CheckRedirectLoop(const UrlHandle& target) {
    UrlRecord* record = target.Record();
    // The step limit is needed because a chain may circle among other URLs without ever reaching
    // this one.
    for (int steps = 0; record && steps < kMaxChainSteps; ++steps) {
        if (record == record_) {
            // The chain leads back here: this URL forgets where it moved,
            // and the target loads anew.
            UrlHandle kept = target;
            (void)info_->SetMovedTo(nullptr);
            if (target.Record()->GetLoadStatus() == kUrlLoading) target.Record()->StopLoading(nullptr);
            return kept;
        }
        record = record->GetMovedToRecord(false);
    }
    UrlRecord* final_record = target.Record()->GetFinalRecord(true);
    // A target that is still loading and has itself moved on is skipped in favour of the end of
    // its chain.
    if (target.Record()->GetLoadStatus(true) == kUrlLoading && final_record != target.Record()) {
        if (UrlHandle* end = target.Record()->LoadState()->GetMovedToUrl(true)) return *end;
    }
    return target;
}

// Takes over the waiting list and deletes it. Returns 0 if at least one dispatcher got a load
// started, else kStatusFailed.
int UrlLoadState::MoveDispatchersTo(const UrlHandle& target, MessageDispatcherList* waiting) {
    UrlRecord* to = target.Record();
    bool cookies = !GlobalPreferenceStore || GlobalPreferenceStore->GetNetworkPrefs().enable_cookies != 0;
    if (cookies && IsHttpType(record_->Name().GetType()) && to->EnsureLoadState()) {
        // The target may carry these flags from an earlier load, so they are cleared before it is
        // classified anew against this URL.
        to->LoadState()->SetFlags(kIgnoreCookies | kCrossSite, false);
        to->LoadState()->ClassifyCrossSite(UrlHandle(record_, nullptr));
    }
    // The referrer and the reload flag are copied before the loop, so that nothing the started
    // loads do can change them halfway through the list.
    UrlHandle referrer = info_->referrer;
    bool conditional = info_->HasFlags(LoadingInformation::kConditionalReload);
    int started = 0;
    int status = kStatusOk;
    for (ListLink* link = waiting->Entries().First(); link && status >= 0; link = link->Next()) {
        MessageDispatcherListEntry* entry = MessageDispatcherListEntry::Of(link);
        LoadOptions options;
        options.inline_load = HasFlags(kInlineRequester);
        options.quiet = entry->flag_c != 0;
        options.continuation = true;
        int answer;
        // A target that is already loaded would not be checked with its server by a plain load, so
        // a conditional reload is carried over to it. Entries without a dispatcher take the plain
        // load.
        if (to->GetLoadStatus() == kUrlLoaded && entry->dispatcher && conditional && to->EnsureLoadState()) {
            ReloadOptions reload;
            reload.conditional = true;
            reload.no_cache = HasFlags(kBypassCaches);
            answer = to->LoadState()->Reload(entry->dispatcher, referrer, options, reload);
        } else {
            answer = to->Load(entry->dispatcher, referrer, options);
        }
        // Only the answers 1 and 2 count as a started load.
        if (answer == 1 || answer == 2) ++started;
        if (!entry->dispatcher) continue;
        // The dispatcher leaves this URL after its load on the target was asked for. For the
        // global dispatcher this also drops the subscriptions that a remaining handler needs, so
        // they are made again.
        entry->dispatcher->UnsubscribeAll(record_);
        if (entry->dispatcher == GlobalDispatcher && handler_) status = SubscribeForHandler();
    }
    auto first = reinterpret_cast<std::uintptr_t>(to);
    // The failure names the target, not this URL, because the dispatchers were already told of the
    // move. It goes through the waiting list, as they are no longer in dispatchers_.
    if (!started) {
        waiting->Broadcast(MSG_URL_LOADING_FAILED, first, kErrorRedirectNotLoaded, kToAll, 0);
        if (HasFlags(kInlineRequester))
            waiting->Broadcast(MSG_URL_LOADING_STATUS, first, LoadingStatusValue(to->GetLoadStatus(), 0), kToNotQuiet,
                               0);
    }
    delete waiting;
    if (status < 0) MemoryManager::ReportStatus(status);
    return started ? 0 : kStatusFailed;
}

}  // namespace velka
