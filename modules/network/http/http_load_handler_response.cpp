// The HTTP load handler's response processing: what the response headers
// say about caching, validators, cookies, Refresh, file name and content
// type, what each status means for the load, and the end of the response
// with the pages that stand in for bodiless redirects.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/date_parser.h"
#include "core/language/language_table.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "netbase/headers/header_parameter_list.h"
#include "netbase/headers/received_header.h"
#include "netbase/headers/received_header_list.h"
#include "network/http/auth_challenge.h"
#include "network/http/multipart_response_parser.h"
#include "network/http/http_load_handler.h"
#include "network/http/http_errors.h"
#include "network/http/http_prefs.h"
#include "network/http/http_request.h"
#include "network/http/http_response.h"
#include "network/http/request_target.h"
#include "url/hosts/host_record.h"
#include "platform/system/system_info.h"
#include "url/cache/cache_store.h"
#include "url/cookies/cookie_store.h"
#include "url/loading/http_status_codes.h"
#include "url/loading/link_header_entry.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/pages/text_to_html.h"
#include "url/records/content_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/records/visit_time.h"

namespace velka {

namespace {

// Used when there is no preference store. The strategy steers two places: HandleStatus ends a
// failed load without its body under 1, and SendHeaderMessage holds back the header message of a
// non-200, non-redirect answer under 2.
constexpr int kDefaultErrorStrategy = 2;
constexpr int kDefaultCookieMode = 3;

bool ClientPullOn() {
    return HttpIntegerPref(kPrefClientPull) != 0;
}

// Stored values above 2 count as 2, so a preference of 5 behaves like the default. Smaller values
// pass through unchanged, and callers compare with 1 and 2 exactly.
int ErrorStrategy() {
    if (!GlobalPreferenceStore) return kDefaultErrorStrategy;
    const int strategy = GlobalPreferenceStore->GetNetworkPrefs().http_error_strategy;
    return strategy > 2 ? 2 : strategy;
}

bool CookiesOn() {
    return (GlobalPreferenceStore ? GlobalPreferenceStore->GetNetworkPrefs().enable_cookies : kDefaultCookieMode) != 0;
}

// Calls the function for every header of the name, in order.
template <typename Function>
void ForEachHeader(const ReceivedHeaderList& headers, const char* name, Function function) {
    // Each step resumes the search after the header just handled, so repeated headers come in the
    // order received. A header without a value is passed as an empty string, which lets the
    // callbacks use string functions without a null test.
    for (const ReceivedHeader* header = headers.FindHeader(name); header; header = headers.FindHeader(name, header))
        function(header->Value() ? header->Value() : "");
}

// When a header is repeated, the last one wins. Null means that no such header came, while an
// empty string means that it came without a value. The pointer leads into the header list and is
// good only as long as that header lives.
const char* LastValue(const ReceivedHeaderList& headers, const char* name) {
    const char* last = nullptr;
    ForEachHeader(headers, name, [&](const char* value) { last = value; });
    return last;
}

// A copy of the value without the white space around it.
std::string Trimmed(std::string_view value) {
    const std::size_t first = value.find_first_not_of(" \t\r\n");
    // A value of nothing but white space gives an empty string. Without this return, first would
    // be npos and substr would throw.
    if (first == std::string_view::npos) return {};
    const std::size_t last = value.find_last_not_of(" \t\r\n");
    return std::string(value.substr(first, last - first + 1));
}

// The comma-separated items of a Link value, commas inside <...> and
// quotes kept.
std::vector<std::string> SplitLinkValue(std::string_view value) {
    // Example: <a,b>; title="x,y", <c> gives two items, <a,b>; title="x,y" and <c>. The first
    // comma falls while bracketed is set and the second while quoted is set, so just the third one
    // splits.
    std::vector<std::string> items;
    std::string item;
    bool quoted = false;
    bool bracketed = false;
    for (char c : value) {
        // Quotes inside <...> and angle brackets inside quotes are plain characters, so neither
        // state can upset the other. A quote that is not closed makes the rest of the value one
        // item.
        if (c == '"' && !bracketed) quoted = !quoted;
        else if (c == '<' && !quoted) bracketed = true;
        else if (c == '>' && !quoted) bracketed = false;
        if (c == ',' && !quoted && !bracketed) {
            // Items that are empty after trimming are dropped, so doubled or leading commas leave
            // nothing behind.
            if (std::string trimmed = Trimmed(item); !trimmed.empty()) items.push_back(std::move(trimmed));
            item.clear();
            continue;
        }
        item += c;
    }
    // The last item has no comma after it and is still waiting here when the loop ends.
    if (std::string trimmed = Trimmed(item); !trimmed.empty()) items.push_back(std::move(trimmed));
    return items;
}

// Running out of memory is reported but does not stop the caller: the remaining headers are still
// read and the load goes on.
void SetOrReport(ByteText& field, const char* value) {
    if (field.SetText(value) < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
}

// The bytes of a header value as 16-bit units, one each.
std::u16string Widened(std::string_view bytes) {
    std::u16string wide;
    // The step through unsigned char matters where char is signed: the byte 0xE9 would otherwise
    // be sign-extended to 0xFFE9 and not become 0x00E9.
    for (char c : bytes) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
    return wide;
}

// Gives an empty string when the conversion fails, so callers write nothing in its place and are
// not told of the failure.
std::string Utf8Of(const std::u16string& text) {
    ByteText bytes;
    if (bytes.SetUtf8(text.c_str(), static_cast<int>(text.size())) < 0 || !bytes.Text()) return {};
    return bytes.Text();
}

}  // namespace

// Runs the steps in a fixed order: stored content and cookies first, then the digest check, the
// old values' reset, the new headers, the status, the content type and file name, and finally the
// header message and the redirect. A step that returns false or a negative status has already
// ended or failed the load, and nothing after it may run.
void HttpLoadHandler::ProcessResponseHeaders() {
    UrlLoadState* state = State();
    LoadingInformation* info = state ? state->Info() : nullptr;
    HttpResponse* response = request_ ? request_->GetResponse() : nullptr;
    if (!info || !response) return;
    CallGuard guard(this);
    UrlRecord* record = Record();
    state->SetStoredTime(CurrentVisitTime());
    // An inline load of known length asks for its room at once.
    if (state->HasFlags(UrlLoadState::kInlineRequester) && response->length_known)
        AskCacheRoom(*state, static_cast<std::int64_t>(response->content_length));
    const ReceivedHeaderList& headers = response->has_trailers ? response->trailers : response->headers;
    const int status = response->status;

    // An earlier redirect target survives a 304, which confirms the stored answer and lets
    // HandleNotModified follow it, and a new redirect. For other statuses it is stale and is
    // dropped.
    if ((info->MovedTo() || !info->moved_to_text.IsEmpty()) && status != 304 && !IsRedirectCode(status)) {
        (void)info->SetMovedTo(nullptr);
        info->moved_to_text.Free();
    }
    info->location.Free();
    info->SetFlags(LoadingInformation::kAttachment, false);

    // A load that keeps its stored content (a resume, a reload) continues it
    // with the rest, keeps it under an error answer, or starts it again.
    if (state->HasFlags(UrlLoadState::kHandlerNeeded)) {
        // A 206 carries the missing rest, so the store is opened again and keeps what it has.
        if (status == 206) {
            state->ReopenStore();
        } else if (status >= 400) {
            // From here on the stored content is kept: the flag stops the error's ETag and status
            // from replacing those of the content, and HandleFinished reads the real status from
            // the response.
            error_body_ = true;
        } else if (info->response_code > 299) {
            state->RetireCurrentStore(false);
        } else if (CacheStore* store = state->Store()) {
            store->Clear();
        }
    }
    if (state->HasFlags(UrlLoadState::kKeepAllHeaders)) {
        std::string kept;
        for (const ReceivedHeader* header = headers.First(); header; header = header->Next())
            kept.append(header->Name()).append(": ").append(header->Value() ? header->Value() : "").append("\r\n");
        SetOrReport(info->kept_headers, kept.c_str());
    }
    StoreCookies(*state, headers);
    // On false the failure has already been posted, so no header of an answer that failed the
    // check gets into the record beyond the cookies and kept headers handled above.
    if (!CheckDigestResponses(*response, false)) return;
    // A 304 speaks about content that is already stored, so the stored charset, type and
    // validators must stay. For other answers the reset has to come before the headers are read,
    // or it would wipe the new values.
    if (status != 304) {
        state->SetFlags(UrlLoadState::kRevalidate | UrlLoadState::kNoStore | UrlLoadState::kOctetStreamRetyped, false);
        (void)state->SetCharset(nullptr);
        if (!state->HasFlags(UrlLoadState::kDataAnnounced)) ResetResponseValues(*state, *info);
    }
    ReadCachingHeaders(*state, *info, headers, *response);
    ReadOtherHeaders(*state, *info, headers, *response);
    // With an error body the stored content's code stays. HandleStatus runs after this line and
    // may still change it, for example to 403.
    if (!error_body_) info->response_code = static_cast<std::uint16_t>(status);
    if (!HandleStatus(*state, *info, *response, headers)) return;

    info->reason.Free();
    if (status != 200) SetOrReport(info->reason, response->reason.Text());
    if (DecideContentType(*state, *info, headers) < 0) return;
    const char* disposition_name = nullptr;
    // Lives outside the callback because disposition_name points into its text until
    // DecideFileName has run. With several headers, the last one that has a file name supplies it.
    std::string candidate;
    ForEachHeader(headers, "Content-Disposition", [&](const char* value) {
        HeaderParameterList parameters;
        if (parameters.Parse(value, HeaderParameterList::kSplitAtSemicolon | HeaderParameterList::kUnquoteValues |
                                        HeaderParameterList::kExtendedParameters) < 0)
            return;
        if (parameters.First() && strcasecmp(parameters.First()->Name(), "attachment") == 0)
            info->SetFlags(LoadingInformation::kAttachment, true);
        if (const HeaderParameter* name = parameters.GetParameter("filename", HeaderParameterList::kWithValue)) {
            // Dots at the end are cut off: "report.pdf.." becomes "report.pdf". A name made of
            // dots alone becomes empty but still counts as given, so Content-Location is not
            // consulted.
            candidate = name->Value();
            while (!candidate.empty() && candidate.back() == '.') candidate.pop_back();
            disposition_name = candidate.c_str();
        }
    });
    if (!disposition_name && !info->content_location.IsEmpty()) disposition_name = info->content_location.Text();
    if (disposition_name) DecideFileName(*state, *info, disposition_name);
    state->SetContentLength(response->length_known ? static_cast<std::uint32_t>(response->content_length) : 0);
    info->SetFlags(LoadingInformation::kContentCut, false);
    if (const char* coding = LastValue(headers, "Content-Encoding")) {
        SetOrReport(info->content_coding, coding);
        HeaderParameterList codings;
        if (codings.Parse(coding, HeaderParameterList::kSplitAtComma) >= 0 &&
            (codings.GetParameter("x-compress") || codings.GetParameter("compress")))
            state->SetFlags(UrlLoadState::kNoStore, false);
    }
    ForEachHeader(headers, "Link", [&](const char* value) {
        for (const std::string& item : SplitLinkValue(value)) {
            auto* entry = NewOrNull<LinkHeaderEntry>();
            if (!entry) {
                MemoryManager::ReportStatus(kStatusOutOfMemory);
                return;
            }
            // Parsing may throw a status code as an int. The entry is then deleted here and the
            // loop goes on with the next item; otherwise it joins the list of links, which
            // ResetResponseValues empties.
            try {
                entry->Parse(item.c_str());
                entry->AppendTo(&info->Links());
            } catch (int thrown) {
                MemoryManager::ReportStatus(thrown);
                delete entry;
            }
        }
    });
    // While an authentication state is set the request may still be repeated with credentials, so
    // the reload stays pending.
    if (!(info->Flags() & (LoadingInformation::kServerAuthMask | LoadingInformation::kProxyAuthMask)))
        record->SetFlags(UrlRecord::kReloadPending, false);
    // The header message goes before the redirect, since the redirect may start the same URL again
    // with another handler.
    SendHeaderMessage(*state, *info);
    HandleRedirectAnswer(*state, *info, *response);
}

// Called once when the headers are in and again, with final set, when the body has ended. A check
// that needs the body stays pending after the first call and is taken up by the second. False
// means that a failure has been posted.
bool HttpLoadHandler::CheckDigestResponses(const HttpResponse& response, bool final) {
    struct Side {
        bool& pending;
        const char* header;
        bool proxy;
        int error;
    };
    for (const Side& side : {Side{server_digest_check_, "Authentication-Info", false, kErrorServerAuthInfo},
                             Side{proxy_digest_check_, "Proxy-Authentication-Info", true, kErrorProxyAuthInfo}}) {
        if (!side.pending) continue;
        // Sent after a chunked body, the value stands among the trailers.
        const char* value = response.has_trailers ? LastValue(response.trailers, side.header) : nullptr;
        if (!value) value = LastValue(response.headers, side.header);
        if (!value) continue;
        HeaderParameterList parsed;
        if (parsed.Parse(value, HeaderParameterList::kSplitAtComma | HeaderParameterList::kUnquoteValues) < 0) {
            PostFailure(kErrorGeneric);
            return false;
        }
        DigestCheck& check = side.proxy ? request_->ProxyDigestCheck() : request_->ServerDigestCheck();
        const DigestCheck::Result result = check.Verify(parsed, final);
        if (result == DigestCheck::Result::kNeedsBody) continue;
        // The member is a reference, so this clears the handler's own flag although side is const.
        // The second call then skips this side.
        side.pending = false;
        // The credential learns a next nonce whatever the verdict.
        const RequestTarget* target = request_->Target();
        HostRecord* host = side.proxy ? target->connect_host.Get() : target->origin_host.Get();
        const std::uint32_t id = side.proxy ? request_->GetProxyAuthId() : request_->GetServerAuthId();
        if (host && host->ForwardAuthenticationInfo(id, parsed) == kStatusOutOfMemory)
            MemoryManager::ReportStatus(kStatusOutOfMemory);
        if (result == DigestCheck::Result::kFailed) {
            PostFailure(side.error);
            return false;
        }
    }
    return true;
}

void HttpLoadHandler::ResetResponseValues(UrlLoadState& state, LoadingInformation& info) {
    // A delay of -1 stands for no Refresh, since 0 is a delay a header can ask for. An expiry of 0
    // is what ReadCachingHeaders takes as no expiry given.
    info.refresh_delay = -1;
    info.expiry = 0;
    info.SetFlags(LoadingInformation::kMultipartActive | LoadingInformation::kMustRevalidate, false);
    Record()->SetContentType(kContentUndecided);
    (void)state.SetMimeTypeText(nullptr);
    for (ByteText* text : {&info.entity_tag, &info.date, &info.last_modified, &info.refresh_url, &info.location,
                           &info.content_type, &info.content_coding, &info.content_location, &info.content_language})
        text->Free();
    info.disposition_file_name.Empty();
    info.Links().DeleteAll();
}

// Gathers the cookie headers and hands them to the store in one call, the Set-Cookie2 values
// before the Set-Cookie values. Nothing is stored when cookies are off or the load is marked to
// ignore them.
void HttpLoadHandler::StoreCookies(UrlLoadState& state, const ReceivedHeaderList& headers) {
    if (!GlobalUrlManager || !CookiesOn() || state.HasFlags(UrlLoadState::kIgnoreCookies)) return;
    std::vector<ReceivedCookieHeader> cookies;
    for (const char* name : {"Set-Cookie2", "Set-Cookie"})
        ForEachHeader(headers, name, [&](const char* value) { cookies.push_back({name, value}); });
    if (cookies.empty()) return;
    const int status =
        GlobalUrlManager->Cookies().HandleSetCookieHeaders(Record(), cookies, state.HasFlags(UrlLoadState::kCrossSite));
    if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
}

void HttpLoadHandler::ReadCachingHeaders(UrlLoadState& state, LoadingInformation& info,
                                         const ReceivedHeaderList& headers, const HttpResponse& response) {
    // Replaces the time set at the start of header processing with the request's own time. A
    // request time of 0 counts as unknown, and the current time is used.
    state.SetStoredTime(response.request_time ? response.request_time : CurrentVisitTime());
    const bool secure_get = Record()->Name().GetType() == kUrlTypeHttps && request_->Method() == HttpMethod::kGet;
    ForEachHeader(headers, "Cache-Control", [&](const char* value) {
        state.HandleCacheControlHeader(value);
        HeaderParameterList parameters;
        // must-revalidate gets this extra treatment for GET requests over https alone. Other loads
        // leave the header to HandleCacheControlHeader.
        if (secure_get && parameters.Parse(value, HeaderParameterList::kSplitAtComma) >= 0 &&
            parameters.GetParameter("must-revalidate")) {
            state.SetFlags(UrlLoadState::kRevalidate, true);
            info.SetFlags(LoadingInformation::kMustRevalidate, true);
        }
    });
    ForEachHeader(headers, "Pragma", [&](const char* value) {
        // Compares the first eight characters without regard to case, so "No-Cache, x" matches
        // too, but the word further along in the value does not.
        if (strncasecmp(value, "no-cache", 8) == 0) state.SetFlags(UrlLoadState::kRevalidate, true);
    });
    ForEachHeader(headers, "Expires", [&](const char* value) { state.HandleExpiresHeader(value); });
    const HttpMethod method = request_->Method();
    const char* path = Record()->Name().GetPath();
    // Must follow the Cache-Control and Expires headers, because it asks whether they left an
    // expiry. With the preference on, a GET or HEAD whose path has a query and no expiry is
    // checked again at its next use.
    if (!info.expiry && HttpIntegerPref(kPrefAlwaysCheckNeverExpiringGETQueries) &&
        (method == HttpMethod::kGet || method == HttpMethod::kHead) && path && std::strchr(path, '?'))
        state.SetFlags(UrlLoadState::kRevalidate, true);
}

void HttpLoadHandler::ReadOtherHeaders(UrlLoadState& state, LoadingInformation& info,
                                       const ReceivedHeaderList& headers, const HttpResponse& response) {
    // The tag of an error page must not replace the tag of the stored content that is being kept,
    // or later checks would compare the wrong one.
    if (const char* tag = LastValue(headers, "ETag"); tag && !error_body_) SetOrReport(info.entity_tag, tag);
    if (const char* date = LastValue(headers, "Date")) SetOrReport(info.date, date);
    info.age = 0;
    if (const char* age_text = LastValue(headers, "Age")) {
        std::uint32_t age = static_cast<std::uint32_t>(std::strtoul(age_text, nullptr, 10));
        const auto now = static_cast<std::uint32_t>(std::time(nullptr)) +
                         static_cast<std::uint32_t>(GlobalSystemInfo ? GlobalSystemInfo->GetTimezoneOffset() : 0);
        const auto date = info.date.IsEmpty() ? 0u : static_cast<std::uint32_t>(ParseHttpDate8(info.date.Text()));
        // Takes the larger of the stated age and the age worked out from Date, then adds the time
        // since the request. With Age 100, a Date 300 seconds before now and a request 10 seconds
        // ago, the result is 300 + 10 = 310.
        if (now >= date && now - date > age) age = now - date;
        info.age = age + (now > response.request_time ? now - response.request_time : 0);
    }
    if (const char* modified = LastValue(headers, "Last-Modified")) SetOrReport(info.last_modified, modified);
    if (const char* refresh = LastValue(headers, "Refresh")) {
        HeaderParameterList parameters;
        if (parameters.Parse(refresh, HeaderParameterList::kSplitAtSemicolon | HeaderParameterList::kUnquoteValues |
                                          HeaderParameterList::kLenient) >= 0 &&
            parameters.First()) {
            // The delay is the first parameter's name because it stands without an equals sign:
            // "5; url=next.html" gives a delay of 5 and the URL next.html. Text that is no number
            // gives 0, an immediate refresh.
            info.refresh_delay = static_cast<std::int16_t>(std::atoi(parameters.First()->Name()));
            if (const HeaderParameter* url = parameters.GetParameter("url", HeaderParameterList::kWithValue))
                SetOrReport(info.refresh_url, url->Value());
        }
    }
    if (const char* location = LastValue(headers, "Content-Location")) SetOrReport(info.content_location, location);
    if (const char* language = LastValue(headers, "Content-Language")) SetOrReport(info.content_language, language);
    // -1 means undecided. The first header with a known word settles it, and later ones are
    // skipped. With none, a 206 is itself proof that the server serves byte ranges; other answers
    // leave the support unknown.
    int ranges = -1;
    ForEachHeader(headers, "Accept-Ranges", [&](const char* value) {
        HeaderParameterList parameters;
        if (ranges >= 0 || parameters.Parse(value, HeaderParameterList::kSplitAtComma) < 0) return;
        if (parameters.GetParameter("bytes")) ranges = UrlLoadState::kRangesBytes;
        else if (parameters.GetParameter("none")) ranges = UrlLoadState::kRangesNone;
    });
    if (ranges < 0) ranges = response.status == 206 ? UrlLoadState::kRangesBytes : UrlLoadState::kRangesUnknown;
    state.SetRangeSupport(ranges);
    const int status = response.status;
    if (IsRedirectCode(status) || status == 305) {
        if (const char* location = LastValue(headers, "Location")) {
            // The handler keeps its own trimmed copy for the pages it writes later, while
            // info.location serves the redirect. Status 305 is included because WriteUseProxyPage
            // shows the address.
            location_ = Trimmed(location);
            SetOrReport(info.location, location_.c_str());
        }
    }
}

// Returns true when the caller should go on with the content type and header message, and false
// when the load has been settled here. After EndLoadEarly the request is already released, so the
// caller must stop.
bool HttpLoadHandler::HandleStatus(UrlLoadState& state, LoadingInformation& info, HttpResponse& response,
                                   const ReceivedHeaderList& headers) {
    constexpr std::uint32_t kAuthStates = LoadingInformation::kServerAuthMask | LoadingInformation::kProxyAuthMask;
    const int status = response.status;
    if (status == 304) {
        info.SetFlags(LoadingInformation::kServerAuthMask, false);
        return HandleNotModified(state, info);
    }
    if (status == 401 || status == 407) {
        const bool proxy = status == 407;
        // A HEAD request's refusal stays as it is.
        if (!proxy && request_->Method() == HttpMethod::kHead) return true;
        // A refusal with a usable challenge keeps its authentication state, which holds back the
        // header message until HandleFinished queues the challenge. Without one the status becomes
        // 403 in both places, so that HandleFinished does not try to authenticate.
        if (!KeepAuthChallenge(info, headers, proxy, *request_->Target())) {
            // Without a challenge the answer is a refusal.
            info.SetFlags(kAuthStates, false);
            response.status = 403;
            if (!error_body_) info.response_code = 403;
            return true;
        }
        // A state that is already set is kept, so a repeated refusal can be told from the first
        // one.
        if (GetAuthState(info, proxy) == AuthState::kNone) SetAuthState(info, proxy, AuthState::kChallengeSeen);
        return true;
    }
    if (status == 204) {
        EndLoadEarly(state, response, kUrlLoaded);
        return false;
    }
    info.SetFlags(kAuthStates, false);
    // 404 and 205 count as errors here, and so does a status below 100. 417 does not, because
    // HandleFinished answers it by sending the request again and needs it alive.
    const bool error = status == 205 || status < 100 || (status >= 400 && status != 417);
    if (error && ErrorStrategy() == 1 && !state.HasFlags(UrlLoadState::kInlineRequester)) {
        EndLoadEarly(state, response, status == 205 ? kUrlLoaded : kUrlLoadFailed);
        return false;
    }
    return true;
}

// Puts the stored content back in use and marks the URL as loaded. Returns true only when the
// stored answer was itself a redirect and following it succeeded; otherwise the pages are told
// that nothing was reloaded, and false ends the header processing.
bool HttpLoadHandler::HandleNotModified(UrlLoadState& state, LoadingInformation& info) {
    UrlRecord* record = Record();
    state.Dispatchers().SetFlagB(0);
    state.KeepEarlierContent();
    record->SetLoadStatus(kUrlLoaded);
    record->SetFlags(UrlRecord::kReloadPending, false);
    info.SetFlags(LoadingInformation::kRequestUnderWay, false);
    if (state.GetMovedToUrl(false) && ClientPullOn() && state.FollowRedirect() >= 0) return true;
    ClearProgress();
    const auto url = reinterpret_cast<std::uintptr_t>(record);
    state.BroadcastMessage(MSG_URL_LOADING_STATUS, url, record->GetLoadStatus(), UrlLoadState::kToAll);
    state.BroadcastMessage(MSG_URL_NOT_RELOADED, url, 0, UrlLoadState::kToAll);
    // HandleFinished looks at both flags together. Setting them here keeps it from announcing the
    // header a second time.
    state.SetFlags(UrlLoadState::kDataAnnounced, true);
    info.SetFlags(LoadingInformation::kHeaderSent, true);
    return false;
}

void HttpLoadHandler::EndLoadEarly(UrlLoadState& state, HttpResponse& response, int load_status) {
    if (response.has_trailers) {
        // First() gives a new header on each pass because the previous one has been unlinked. The
        // list is empty when the loop ends, so each trailer stands among the headers exactly once.
        while (ReceivedHeader* header = response.trailers.First()) {
            header->Unlink();
            header->AppendTo(&response.headers);
        }
        response.has_trailers = false;
    }
    ReleaseRequest();
    UrlRecord* record = Record();
    if (MessageDispatcher* dispatcher = Dispatcher()) {
        // Unsubscribed before the broadcasts, so that the load's end does not come back to this
        // handler as further work.
        dispatcher->UnsubscribeAll(this);
        dispatcher->Unsubscribe(record, MSG_COMM_DATA_READY, Id());
    }
    record->SetLoadStatus(load_status);
    const int error = HttpStatusToErrorCode(state.Info() ? state.Info()->response_code : response.status);
    const auto url = reinterpret_cast<std::uintptr_t>(record);
    state.BroadcastMessage(MSG_URL_LOADING_STATUS, url, UrlLoadState::LoadingStatusValue(load_status, error),
                           UrlLoadState::kToAll);
    state.BroadcastMessage(MSG_URL_LOADING_FAILED, url, error, UrlLoadState::kToAll);
    state.ReleaseDispatchers();
}

// Sets the record's content type and starts the multipart parser where the type calls for it. A
// negative return means that the failure has been posted. An answer without Content-Type is
// decided without a MIME type and is no error.
int HttpLoadHandler::DecideContentType(UrlLoadState& state, LoadingInformation& info,
                                       const ReceivedHeaderList& headers) {
    UrlRecord* record = Record();
    const char* value = LastValue(headers, "Content-Type");
    if (!value) {
        record->SetContentType(state.DecideContentTypeOf(nullptr));
        return kStatusOk;
    }
    HeaderParameterList parameters;
    if (parameters.Parse(value, HeaderParameterList::kSplitAtSemicolon | HeaderParameterList::kUnquoteValues) < 0) {
        PostFailure(kErrorGeneric);
        return kStatusOutOfMemory;
    }
    const HeaderParameter* first = parameters.First();
    const char* mime_type = first ? first->Name() : "";
    bool octet_stream = false;
    for (const char* c = mime_type; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // One control character or byte above 127 makes the whole type unusable. It is then
        // treated as application/octet-stream, recorded as having no viewer, and kept away from
        // the multipart parser.
        if (byte < 32 || byte > 127) octet_stream = true;
    }
    if (octet_stream) mime_type = "application/octet-stream";
    if (info.content_type.SetText(mime_type) < 0 || state.SetMimeTypeText(mime_type) < 0) {
        PostFailure(kErrorGeneric);
        return kStatusOutOfMemory;
    }
    if (const HeaderParameter* charset = parameters.GetParameter("charset", HeaderParameterList::kAny, first);
        charset && state.SetCharset(charset->HasValue() ? charset->Value() : "") < 0)
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    int code;
    // These texts are compared exactly with the raw header value. "text/plain; charset=utf-8" does
    // not match and is taken at its word. A match leaves the type undecided, which also holds back
    // the header message.
    if (!HttpIntegerPref(kPrefTrustServerTypes) &&
        (std::strcmp(value, "text/plain") == 0 || std::strcmp(value, "text/plain; charset=iso-8859-1") == 0 ||
         std::strcmp(value, "text/plain; charset=ISO-8859-1") == 0)) {
        code = kContentUndecided;
    } else {
        code = state.DecideContentTypeOf(mime_type);
    }
    record->SetContentType(octet_stream ? kContentNoViewer : code);
    if (!octet_stream && code == kContentMultipart) {
        const HeaderParameter* boundary = parameters.GetParameter("boundary", HeaderParameterList::kWithValue);
        const char* text = boundary ? boundary->Value() : nullptr;
        if (!text) {
            // Some servers name it in a header of its own after the type.
            const ReceivedHeader* type = headers.FindHeader("Content-Type");
            const ReceivedHeader* own = type ? headers.FindHeader("Boundary", type, ReceivedHeaderList::kByText) : nullptr;
            text = own ? own->Value() : nullptr;
        }
        StartMultipart(state, info, text);
    }
    return kStatusOk;
}

// The parser belongs to this method until SetMultipartParser takes it; on failure before that it
// is deleted here. The active flag is set last, so ActiveMultipart does not hand out a parser that
// is only half set up.
void HttpLoadHandler::StartMultipart(UrlLoadState& state, LoadingInformation& info, const char* boundary) {
    // A load that keeps every header keeps the body whole.
    if (state.HasFlags(UrlLoadState::kKeepAllHeaders)) return;
    MessageDispatcher* dispatcher = Dispatcher();
    auto* parser = NewOrNull<MultipartResponseParser>(dispatcher);
    int status = parser && dispatcher ? kStatusOk : kStatusOutOfMemory;
    if (status == kStatusOk) {
        try {
            parser->Init(boundary, Id(), UrlHandle(Record(), nullptr));
        } catch (int thrown) {
            status = thrown;
        }
    }
    const unsigned messages[] = {MSG_MULTIPART_NEW_PART, MSG_MULTIPART_DATA, MSG_MULTIPART_FINISHED};
    // The first failure stops the remaining subscriptions, and its status is the one reported.
    for (unsigned message : messages)
        if (status == kStatusOk) status = dispatcher->Subscribe(Record(), message, Id());
    if (status < 0) {
        MemoryManager::ReportStatus(status);
        delete parser;
        return;
    }
    info.SetMultipartParser(parser);
    info.SetFlags(LoadingInformation::kMultipartActive, true);
}

MultipartResponseParser* HttpLoadHandler::ActiveMultipart() const {
    UrlLoadState* state = State();
    LoadingInformation* info = state ? state->Info() : nullptr;
    if (!info || !info->HasFlags(LoadingInformation::kMultipartActive)) return nullptr;
    return static_cast<MultipartResponseParser*>(info->Multipart());
}

void HttpLoadHandler::DecideFileName(UrlLoadState& state, LoadingInformation& info, const char* candidate) {
    UniString name;
    const char* charset = state.Charset();
    // A charset other than utf-8 makes the name's bytes Latin-1; with no charset or utf-8 they are
    // tried as UTF-8. If that fails, Latin-1 is the fallback.
    const bool latin1 = charset && *charset && strcasecmp(charset, "utf-8") != 0;
    if ((latin1 ? name.SetLatin1(candidate) : name.SetUtf8(candidate)) < 0 && name.SetLatin1(candidate) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return;
    }
    std::u16string text(name.Text() ? name.Text() : u"");
    // Reduces a path to a bare name: "C:\docs\a.txt?v=2" loses everything up to the last
    // backslash, giving "a.txt?v=2", and then the query, giving "a.txt".
    if (std::size_t last = text.find_last_of(u":/\\"); last != std::u16string::npos) text.erase(0, last + 1);
    if (std::size_t query = text.find(u'?'); query != std::u16string::npos) text.erase(query);
    if (info.disposition_file_name.SetText(text.c_str()) < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
}

void HttpLoadHandler::SendHeaderMessage(UrlLoadState& state, LoadingInformation& info) {
    // Each part of a multipart answer announces itself.
    if (info.HasFlags(LoadingInformation::kMultipartActive)) return;
    const int code = Record()->ContentTypeCode();
    const int status = info.response_code;
    bool send;
    if (request_->Method() == HttpMethod::kHead) {
        // A HEAD answer has no body whose arrival could settle anything later, so its header is
        // announced at once.
        send = true;
    } else if (code == kContentUndecided || code == kContentMimeDocument) {
        send = false;
    } else if (state.HasFlags(UrlLoadState::kDataAnnounced) ||
               (ErrorStrategy() == 2 && status != 200 && !IsRedirectCode(status)) ||
               (info.Flags() & (LoadingInformation::kServerAuthMask | LoadingInformation::kProxyAuthMask)) ||
               state.HasFlags(UrlLoadState::kInlineRequester)) {
        send = false;
    } else {
        // A redirect that is about to be followed is not announced. With client pull off or no
        // location, the page gets to show the redirect answer itself.
        send = !(ClientPullOn() && IsRedirectCode(status) && !info.location.IsEmpty());
    }
    if (send) state.AnnounceHeader(UrlLoadState::kToPagesNotQuiet);
    // Set even when nothing was sent. HandleFinished therefore also asks for kHeaderSent before it
    // takes the header as announced.
    state.SetFlags(UrlLoadState::kDataAnnounced, true);
}

void HttpLoadHandler::HandleRedirectAnswer(UrlLoadState& state, LoadingInformation& info,
                                           const HttpResponse& response) {
    if (request_->Method() == HttpMethod::kHead || !IsRedirectCode(info.response_code) || info.location.IsEmpty())
        return;
    // An explicit length of 0 means that no body will follow, so the page can be written now.
    // HandleFinished writes its page only when the length is unknown, so one answer does not get
    // both.
    const bool generated = response.length_known && response.content_length == 0;
    if (generated) {
        if (info.content_type.SetText("text/html") < 0) MemoryManager::ReportStatus(kStatusOutOfMemory);
        Record()->SetContentType(kContentHtml);
        // The location comes from the server and goes into both an attribute and the text, so it
        // is escaped first. Widening and converting back gives valid UTF-8 whatever bytes it held.
        const std::string escaped = Utf8Of(EscapedForHtml(Widened(location_)));
        state.WriteDocumentText("<HTML>\r\n<HEAD>\r\n<TITLE>Redirect</TITLE>\r\n</HEAD>\r\n<BODY>\r\nRedirected to <A href=\"");
        state.WriteDocumentText(escaped.c_str());
        state.WriteDocumentText("\">");
        state.WriteDocumentText(escaped.c_str());
    }
    if (ClientPullOn()) {
        CallGuard guard(this);
        if (state.HandleRedirect() < 0) PostFailure(kErrorGeneric);
        // A redirect to this same URL loaded it again with a new handler:
        // the load is no longer this handler's to end.
        if (state.Handler() != this) return;
    }
    // Ended once the redirect is decided: a window that stays with this URL
    // hears of its header before its data. A redirect that failed (too many
    // in a row) stays failed.
    if (generated && Record()->GetLoadStatus() != kUrlLoadFailed) state.FinishDocumentData();
}

// Builds the page from the language table's strings. False means a missing table or string or a
// failed allocation; HandleFinished then fails the load.
bool HttpLoadHandler::WriteBodilessRedirectPage(UrlLoadState& state, LoadingInformation& info) {
    UniString title;
    UniString sentence;
    if (!GlobalLanguageTable || GlobalLanguageTable->GetString(kStringRedirectTitle, title) < 0 ||
        GlobalLanguageTable->GetString(kStringRedirectText, sentence) < 0 || info.content_type.SetText("text/html") < 0)
        return false;
    Record()->SetContentType(kContentHtml);
    const std::u16string location = Widened(location_);
    const std::u16string link = u"<A href=\"" + EscapedForHtml(location) + u"\">" + EscapedForHtml(location) + u"</A>";
    std::u16string text(sentence.Text() ? sentence.Text() : u"%s");
    // The link replaces the first %s by plain text replacement, so percent signs in the address,
    // as in "%20", are not read as formats. "Moved to %s." becomes the sentence with the link
    // before the full stop; without a placeholder the link goes at the end.
    if (std::size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, link);
    else text += u" " + link;
    const std::u16string page = u"<HTML>\r\n<HEAD>\r\n<TITLE>" + EscapedForHtml(title.Text() ? title.Text() : u"") +
                                u"</TITLE>\r\n</HEAD>\r\n<BODY>\r\n" + text + u"\r\n</BODY>\r\n</HTML>";
    // The page is written as UTF-8, so the charset must say so before its text is stored.
    if (state.SetCharset("utf-8") < 0) return false;
    state.WriteDocumentText(Utf8Of(page).c_str());
    Record()->SetFlags(UrlRecord::kDocumentWritten, true);
    return true;
}

// The proxy address is shown as escaped text without a link, and this method does not act on it.
// False means that memory ran out before anything was written.
bool HttpLoadHandler::WriteUseProxyPage(UrlLoadState& state, LoadingInformation& info) {
    if (info.content_type.SetText("text/html") < 0) return false;
    Record()->SetContentType(kContentHtml);
    const std::u16string location = Widened(location_);
    state.WriteDocumentText(
        "<HTML>\r\n<HEAD>\r\n<TITLE>Redirect to alternative proxy</TITLE>\r\n</HEAD>\r\n<BODY>\r\nThe server "
        "tried to redirect Velka to the alternative proxy \"");
    state.WriteDocumentText(Utf8Of(EscapedForHtml(location)).c_str());
    return true;
}

// Closes the response in order: multipart parts, final digest check, substitute page, repeated
// request, authentication, header message, end of data. The early returns for a resend or a queued
// challenge keep the request, while failures and the normal end release it.
void HttpLoadHandler::HandleFinished() {
    UrlLoadState* state = State();
    if (!state) return;
    CallGuard guard(this);
    LoadingInformation* info = state->Info();
    if (!info) {
        PostFailure(kErrorGeneric);
        ReleaseRequest();
        return;
    }
    if (MultipartResponseParser* parser = ActiveMultipart()) {
        parser->SetSourceEnded();
        // Parts are still on their way, so the load must stay open and the request is kept.
        if (!parser->IsFinished()) return;
    }
    HttpResponse* response = request_ ? request_->GetResponse() : nullptr;
    if (!response) return;
    ClearProgress();
    if (!CheckDigestResponses(*response, true)) {
        ReleaseRequest();
        return;
    }
    // A body the connection cut off ends as loaded, marked as a part.
    info->SetFlags(LoadingInformation::kContentCut, response->body_cut);
    const int last = info->response_code;
    // With an error body, response_code belongs to the stored content. If a resume of a stored 200
    // is answered with 401, last is 200 and decisive is 401, so the challenge is still queued.
    const int decisive = error_body_ ? response->status : last;
    const bool bodiless = !response->length_known && state->GetContentSize() == 0 &&
                          (Record()->ContentTypeCode() == kContentHtml ||
                           Record()->ContentTypeCode() == kContentUndecided) &&
                          !location_.empty();
    const bool generate = bodiless && (IsRedirectCode(last) || last == 305);
    if (generate) {
        const bool written =
            last == 305 ? WriteUseProxyPage(*state, *info) : WriteBodilessRedirectPage(*state, *info);
        if (!written) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            PostFailure(kErrorGeneric);
            ReleaseRequest();
            return;
        }
    }
    // The same request object is reset and loaded again. Returning here keeps it from being
    // released and keeps the finished message from going out for the refused attempt.
    if (decisive == 417) {
        request_->ResetForResend();
        (void)request_->Load();
        return;
    }
    // A queued challenge leaves the request in place while the load waits. If it cannot be queued,
    // the refusal ends like an ordinary answer and its body is shown.
    if ((decisive == 401 || decisive == 407) && QueueAuthChallenge(Record(), *info, decisive == 407)) return;
    const bool announced = state->HasFlags(UrlLoadState::kDataAnnounced) && info->HasFlags(LoadingInformation::kHeaderSent);
    // Catches up on headers that were held back, for instance while the type was undecided. A type
    // still undecided now and a redirect stay unannounced.
    if (!announced && Record()->ContentTypeCode() != kContentUndecided && !IsRedirectCode(last)) {
        state->SetFlags(UrlLoadState::kDataAnnounced, true);
        state->AnnounceHeader(UrlLoadState::kToPagesNotQuiet);
    }
    // A written page ends once its header is announced, so that the windows
    // hear of the header before the data.
    if (generate) state->FinishDocumentData();
    (void)PostToDispatcher(MSG_COMM_FINISHED, 0);
    ReleaseRequest();
}

}  // namespace velka
