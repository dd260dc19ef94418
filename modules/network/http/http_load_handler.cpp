// The HTTP load handler's request set-up and the life of its load: the
// target, the request's header values, reading the body and passing the
// request's messages and progress to the URL's load state.
#include "network/http/http_load_handler.h"

#include <cstring>
#include <string>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "core/url/url_escapes.h"
#include "netbase/chain/progress_codes.h"
#include "netbase/encoding/base64.h"
#include "network/chain/http_server_entry.h"
#include "network/headers/user_agent_info.h"
#include "network/auth/request_authorization.h"
#include "network/http/auth_challenge.h"
#include "network/http/http_errors.h"
#include "network/http/http_prefs.h"
#include "network/http/http_request.h"
#include "network/http/proxy_host_record.h"
#include "network/http/request_target.h"
#include "url/auth/auth_element.h"
#include "url/cache/cache_store.h"
#include "url/cookies/cookie_store.h"
#include "url/hosts/host_record.h"
#include "url/loading/load_handler_factory.h"
#include "url/loading/loading_information.h"
#include "url/upload/upload_element.h"
#include "network/http/multipart_response_parser.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/content_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// The longest "user:password" text sent as Basic credentials of the URL.
constexpr std::size_t kMaxUrlCredentials = 2047;

// A plain cast: it holds only while HttpMethod's values match the method codes of
// LoadingInformation.
HttpMethod MethodOf(int code) {
    return static_cast<HttpMethod>(code);
}

}  // namespace

HttpLoadHandler::HttpLoadHandler(UrlRecord* record, MessageDispatcher* dispatcher)
    : LoadHandler(record, dispatcher) {}

// The request goes first, while the handler can still unsubscribe from its id. The bytes this load
// had reserved are then taken out of the URL manager's total, which would otherwise keep counting
// them after the load is gone.
HttpLoadHandler::~HttpLoadHandler() {
    ReleaseRequest();
    if (MessageDispatcher* dispatcher = Dispatcher()) dispatcher->UnsubscribeAll(this);
    if (GlobalUrlManager) GlobalUrlManager->AddReservedCacheBytes(-reserved_bytes_);
    reserved_bytes_ = 0;
}

int HttpLoadHandler::Make(UrlRecord* record, MessageDispatcher* dispatcher, LoadHandler*& out) {
    out = NewOrNull<HttpLoadHandler>(record, dispatcher);
    return out ? kStatusOk : kStatusOutOfMemory;
}

void HttpLoadHandler::Register(bool on) {
    RegisterLoadHandlerFactory(kHttpLoadHandler, on ? &HttpLoadHandler::Make : nullptr);
}

UrlLoadState* HttpLoadHandler::State() const {
    return Record() ? Record()->LoadState() : nullptr;
}

// Returns a new target that the caller must delete or hand on, or null. Lack of memory is reported
// here, while a URL that is neither http nor https and has no proxy gives null without a report.
RequestTarget* HttpLoadHandler::BuildRequestTarget() {
    UrlRecord* record = Record();
    const UrlName& name = record->Name();
    HostRecord* host = name.GetHostRecord();
    if (!host) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return nullptr;
    }
    const int type = name.GetType();
    UrlLoadState* state = State();
    LoadingInformation* info = state ? state->Info() : nullptr;
    const bool explicit_proxy = info && !info->proxy.IsEmpty();
    if (!IsHttpType(type) && !explicit_proxy) return nullptr;
    auto* target = NewOrNull<RequestTarget>();
    if (!target) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return nullptr;
    }
    const int written_port = name.GetWrittenPort();
    // A written port of 0 means the URL names none. An https URL then gets 443 and every other
    // type 80, so a non-HTTP URL loaded through a proxy has 80 as its origin port; a written 8080
    // is used as it is.
    const auto port = static_cast<std::uint16_t>(written_port ? written_port : type == kUrlTypeHttps ? 443 : 80);
    // Origin and connection start out as the same host and port. The proxy branch below replaces
    // only the connect pair, so the origin pair still names the URL's own server for credentials
    // and the host name check.
    target->origin_host.Set(host);
    target->connect_host.Set(host);
    target->origin_port = port;
    target->connect_port = port;
    target->user = name.GetUsername();
    target->password = name.GetPassword();
    // The load state decided the proxy of this load when it started it.
    const char16_t* proxy = explicit_proxy ? info->proxy.Text() : nullptr;
    int status = kStatusOk;
    if (proxy && *proxy) {
        std::uint16_t proxy_port = 80;
        HostRecord* proxy_host = ProxyHostRecord(proxy, proxy_port);
        if (!proxy_host) {
            delete target;
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            return nullptr;
        }
        target->connect_host.Set(proxy_host);
        target->connect_port = proxy_port;
        target->proxied = true;
        // A secure request goes through a tunnel and names its path only.
        status = target->request_uri.SetText(type == kUrlTypeHttps ? name.GetPath() : name.GetName(kUrlNameFull));
    } else {
        const char* path = name.GetPath();
        // The path is made to start with a slash: "a?b" becomes "/a?b", "/a" stays as it is, and a
        // null path gives "/".
        status = target->request_uri.SetText(path && *path == '/' ? "" : "/");
        if (status == kStatusOk && path) status = target->request_uri.AppendText(path);
    }
    if (status == kStatusOk && target->request_uri.IsEmpty()) status = target->request_uri.SetText("/");
    if (status != kStatusOk) {
        delete target;
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return nullptr;
    }
    return target;
}

// Each step that fails before the request exists must delete target itself. Once the request is
// built it has the target, and fail only disposes of the request. The steps after that fill in
// header values, so they all have to come before request_->Load().
int HttpLoadHandler::Load() {
    CallGuard guard(this);
    UrlRecord* record = Record();
    UrlLoadState* state = State();
    if (!record || !state) return 0;
    RequestTarget* target = BuildRequestTarget();
    if (!target) return 0;
    const HostRecord* origin = target->origin_host.Get();
    if (!origin->GetName() || !*origin->GetName()) {
        delete target;
        state->BroadcastMessage(MSG_URL_LOADING_FAILED, reinterpret_cast<std::uintptr_t>(record), kErrorNoHostName,
                                UrlLoadState::kToAll);
        return 0;
    }
    LoadingInformation* info = state->GetLoadingInformation();
    if (!info) {
        delete target;
        return 0;
    }
    const int type = record->Name().GetType();
    const bool http = IsHttpType(type);
    // URLs of other types, which get here only through an explicit proxy, are fetched with GET
    // whatever method the loading information holds.
    const int method = http ? info->Method() : LoadingInformation::kGet;
    info->SetFlags(LoadingInformation::kRequestUnderWay, true);
    ReleaseRequest();
    request_ = NewOrNull<HttpRequest>(OwnDispatcher(), MethodOf(method), target, type == kUrlTypeHttps);
    if (!request_) {
        delete target;
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return 0;
    }
    // Drops the half-built request and gives Load's failure answer, 0. Only lack of memory is
    // reported; other statuses just end the load.
    auto fail = [this](int status) {
        if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        SafeDeleteProtocolObject(request_);
        request_ = nullptr;
        return 0;
    };
    if (request_->CreateResponse() != kStatusOk) return fail(kStatusOutOfMemory);
    info->SetFlags(LoadingInformation::kHeaderSent, false);
    error_body_ = false;
    if (type != kUrlTypeHttps) ProgressInformation(kProgressSecurity, 0, nullptr);

    if (http) {
        // The host's identity is stored one higher than the mode it stands for, leaving 0 for "no
        // choice of its own": identity 3 selects mode 2. With 0 the configured mode is used,
        // together with its version code.
        if (const HostRecord* host = record->Name().GetHostRecord(); host && host->UserAgentIdentity() > 0)
            info->SetUserAgent(host->UserAgentIdentity() - 1, 0);
        else if (GlobalUserAgentInfo)
            info->SetUserAgent(GlobalUserAgentInfo->ConfiguredMode(), GlobalUserAgentInfo->VersionCode());
        const UrlRecord* referrer = info->referrer.IsEmpty() ? nullptr : info->referrer.Record();
        const int referrer_type = referrer ? referrer->Name().GetType() : -1;
        // An http referrer is sent to both kinds of target, an https one only to https, so the
        // address of a secure page is not sent along with a plain request. The name is taken
        // without its user part.
        if (referrer_type == kUrlTypeHttp || (referrer_type == kUrlTypeHttps && type == kUrlTypeHttps)) {
            if (request_->SetReferer(referrer->Name().GetName(kUrlNameWithoutUser)) != kStatusOk)
                return fail(kStatusOutOfMemory);
        }
        if (!AddCookies(*info)) return fail(kStatusOutOfMemory);
        if (method == LoadingInformation::kPost || method == LoadingInformation::kPut) {
            // kHasBody is cleared each time a body is put on a request (below). A later load of
            // the same POST or PUT without a new body therefore ends up here and is answered
            // without sending, unless a reload is pending on the record.
            if (!info->HasFlags(LoadingInformation::kHasBody) && !(record->Flags() & UrlRecord::kReloadPending)) {
                SafeDeleteProtocolObject(request_);
                request_ = nullptr;
                AnswerWithoutSending(*state);
                return 1;
            }
            if (UploadElement* upload = info->Upload()) {
                // The upload may have been read by an earlier request, so it is reset before it
                // serves this one. Body text is looked at only when there is no upload.
                upload->Reset();
                request_->SetUpload(upload);
            } else if (info->BodyData() && *info->BodyData() &&
                       request_->SetBody(info->BodyData(), info->HasFlags(LoadingInformation::kBodyOption)) !=
                           kStatusOk) {
                return fail(kStatusOutOfMemory);
            }
            if (request_->SetContentType(info->body_content_type.Text()) != kStatusOk)
                return fail(kStatusOutOfMemory);
            // kConditionalReload has to be cleared before AddValidators runs, or the POST or PUT
            // would carry If-Modified-Since or If-None-Match.
            info->SetFlags(LoadingInformation::kHasBody | LoadingInformation::kConditionalReload, false);
        }
    }
    AddValidators(*info, *state);
    if (info->HasFlags(LoadingInformation::kNoCacheReload)) request_->SetNoCache(true);
    // The URL's own user name and password are put on first and the stored credentials after them,
    // so where both exist the stored server value is the last one set.
    if (int status = AddUrlCredentials(*info); status != kStatusOk) return fail(status);
    if (int status = AddStoredCredentials(*info); status != kStatusOk) return fail(status);
    request_->SetAcceptCodings(info->HasFlags(LoadingInformation::kRequestOption));
    if (state->HasFlags(UrlLoadState::kHandlerNeeded)) request_->SetNoAutomaticResend(true);
    request_->SetUpper(this);
    if (request_->SetCallbacks(this, this) != kStatusOk) return fail(kStatusOutOfMemory);
    const int answer = request_->Load();
    if (answer == 0) return fail(kStatusFailed);
    return answer;
}

// Walks the load state through the end of a successful load with no request behind it: the record
// counts as loaded HTML, the header is announced, then the data. The dispatchers are released
// last, after both announcements have gone out.
void HttpLoadHandler::AnswerWithoutSending(UrlLoadState& state) {
    UrlRecord* record = Record();
    const auto url = reinterpret_cast<std::uintptr_t>(record);
    record->SetLoadStatus(kUrlLoaded);
    record->SetContentType(kContentHtml);
    state.SetFlags(UrlLoadState::kDataAnnounced, true);
    state.AnnounceHeader(UrlLoadState::kToAll);
    state.BroadcastMessage(MSG_URL_DATA_LOADED, url, state.InlineFlag(), UrlLoadState::kToAll);
    state.ReleaseDispatchers();
}

// Chooses between continuing a partial body, a conditional request and a plain one. Failures are
// reported but do not stop the load, as the caller gets no status.
void HttpLoadHandler::AddValidators(LoadingInformation& info, UrlLoadState& state) {
    const bool http = IsHttpType(Record()->Name().GetType());
    auto text_or_null = [](const ByteText& text) { return text.IsEmpty() ? nullptr : text.Text(); };
    int status = kStatusOk;
    if (state.HasFlags(UrlLoadState::kResume)) {
        // With nothing stored there is no range to ask for, and the whole body is requested. With
        // 5000 bytes stored, SetRange gets 5000 and the answer should go on from there.
        const std::uint32_t stored = Record()->GetContentSize(false);
        if (stored) request_->SetRange(stored);
        if (http && stored) {
            const char* tag = text_or_null(info.entity_tag);
            // If-Range needs a strong validator, so a weak tag such as W/"a1" is passed over for
            // the Last-Modified value, and failing that for the Date value. If none is there the
            // range goes without If-Range.
            const char* validator = tag && std::strncmp(tag, "W/", 2) != 0 ? tag : nullptr;
            if (!validator) validator = text_or_null(info.last_modified);
            if (!validator) validator = text_or_null(info.date);
            if (validator) status = request_->SetIfRange(validator);
        }
        // A resumed load must not be conditional as well, so the block below is skipped for it.
        info.SetFlags(LoadingInformation::kConditionalReload, false);
    }
    if (info.HasFlags(LoadingInformation::kConditionalReload)) {
        const int last = info.response_code;
        // A not-modified answer would only confirm what is stored. After an error (404, say), or a
        // 302 that has no expiry or has to be revalidated, that is not wanted, so the request goes
        // without validators and with no-cache. After a 200 the validators are used.
        if (last >= 400 || (last == 302 && (!info.expiry || state.HasFlags(UrlLoadState::kRevalidate)))) {
            request_->SetNoCache(true);
        } else {
            const char* since = text_or_null(info.last_modified);
            if (!since) since = text_or_null(info.date);
            if (since && status == kStatusOk) status = request_->SetIfModifiedSince(since);
            if (const char* tag = text_or_null(info.entity_tag); tag && status == kStatusOk)
                status = request_->SetIfNoneMatch(tag);
        }
    }
    if (status != kStatusOk) MemoryManager::ReportStatus(status);
}

// Joins user and password as "user:password", with an empty text for a missing half, and encodes
// the result as Basic credentials. A text over the limit, measured before unescaping, is left out
// and kStatusOk is still returned, so the request goes without it.
int HttpLoadHandler::AddUrlCredentials(LoadingInformation& info) {
    const RequestTarget* target = request_->Target();
    if (!target->user && !target->password) return kStatusOk;
    std::string joined;
    joined += target->user ? target->user : "";
    joined += ':';
    joined += target->password ? target->password : "";
    int status = kStatusOk;
    if (joined.size() <= kMaxUrlCredentials) {
        int length = static_cast<int>(joined.size());
        // Works in place and lowers length: "a%40b:c" has 7 characters and leaves "a@b:c" with 5.
        // From here on length counts, not joined.size().
        UnescapeUrl8(joined.data(), &length);
        // The 8 extra bytes hold the 6 of "Basic " and leave 2 zeros. The encoded text starts at
        // offset 6, and c_str() ends at the first zero after it: 5 input bytes give 8 characters,
        // 14 with the prefix.
        std::string value(Base64EncodedCapacity(static_cast<std::size_t>(length)) + 8, '\0');
        std::memcpy(value.data(), "Basic ", 6);
        EncodeBase64(reinterpret_cast<const unsigned char*>(joined.data()), static_cast<std::size_t>(length),
                     value.data() + 6);
        status = request_->SetAuthorization(value.c_str());
        std::fill(value.begin(), value.end(), '\0');
        SetAuthState(info, false, AuthState::kCredentialsSent);
    }
    std::fill(joined.begin(), joined.end(), '\0');
    return status;
}

// Serves both the first sending and the answer to a challenge. The proxy bit of the type selects
// the header, and the type without that bit tells whether it is Digest. The matching check flag is
// set only after the value was put on the request, so a failed element leaves it unchanged.
int HttpLoadHandler::ApplyCredential(AuthElement& element, LoadingInformation& info) {
    const bool proxy = (element.GetType() & kAuthProxyBit) != 0;
    const bool digest = (element.GetType() & ~kAuthProxyBit) == kAuthDigest;
    if (proxy) {
        if (const int status = SetRequestProxyCredential(element, Record(), *request_); status != kStatusOk)
            return status;
        proxy_digest_check_ = digest;
    } else {
        ByteString value;
        int status = GetRequestAuthorization(element, Record(), *request_, value);
        if (status == kStatusOk) status = request_->SetAuthorization(value.Text());
        // The text is wiped before the status is looked at, so that the failing path does not skip
        // it.
        value.Wipe();
        if (status != kStatusOk) return status;
        // The id is kept on the request so that WasServerCredentialSent can later tell whether
        // this very element was the one sent.
        request_->SetServerAuthId(element.Id());
        server_digest_check_ = digest;
    }
    SetAuthState(info, proxy, AuthState::kCredentialsSent);
    return kStatusOk;
}

int HttpLoadHandler::AddStoredCredentials(LoadingInformation& info) {
    // Both flags are cleared before the preference is read, so a check left from an earlier
    // request cannot apply to this one when pre-authentication is off.
    server_digest_check_ = false;
    proxy_digest_check_ = false;
    if (!HttpIntegerPref(kPrefAllowPreAuthentication)) return kStatusOk;
    const RequestTarget* target = request_->Target();
    const UrlName& name = Record()->Name();
    const int url_type = name.GetType();
    // The proxy's credential is looked up without a path, by the proxy's host and port. The
    // server's lookup below passes the URL's path too, since credentials there can differ from
    // path to path.
    AuthElement* proxy = target->proxied ? target->connect_host.Get()->FindAuthElement(
                                               nullptr, target->connect_port, nullptr, url_type, kAuthProxyBit)
                                         : nullptr;
    AuthElement* server =
        target->origin_host.Get()->FindAuthElement(nullptr, target->origin_port, name.GetPath(), url_type, kAuthNone);
    // An element that cannot answer this request (a Digest credential that
    // lost its nonce) is left out; only lack of memory stops the load.
    for (AuthElement* element : {proxy, server}) {
        if (!element) continue;
        if (int status = ApplyCredential(*element, info); status == kStatusOutOfMemory) return status;
    }
    return kStatusOk;
}

// The load state must exist: Load and Authenticate both test it before they call this. Having no
// cookies to send counts as success, and so does a load that ignores cookies.
int HttpLoadHandler::AddCookies(LoadingInformation&) {
    UrlLoadState* state = State();
    if (!GlobalUrlManager || state->HasFlags(UrlLoadState::kIgnoreCookies)) return 1;
    // The limits start at the far ends, the lowest at the largest int and the highest at 0, so
    // that the first cookie found can move both.
    int lowest = 0x7FFFFFFF;
    int highest = 0;
    bool password_mark = false;
    const char* cookies = nullptr;
    try {
        cookies = GlobalUrlManager->Cookies().GetCookiesForUrl(Record(), lowest, highest, false, false, password_mark,
                                                             state->HasFlags(UrlLoadState::kCrossSite));
    } catch (int status) {
        // Only lack of memory fails the load. After another thrown status the request goes without
        // a Cookie header.
        if (status == kStatusOutOfMemory) return 0;
        cookies = nullptr;
    }
    if (!cookies) return 1;
    return request_->SetCookie(cookies, lowest, highest) == kStatusOk ? 1 : 0;
}

// request_ is cleared before anything is called on the request, so a call that comes back into the
// handler meanwhile finds none and cannot release it twice. Unsubscribing from its id has to
// precede the deletion, as the id is read from the request.
void HttpLoadHandler::ReleaseRequest() {
    if (!request_) return;
    HttpRequest* request = request_;
    request_ = nullptr;
    if (MessageDispatcher* dispatcher = Dispatcher()) dispatcher->UnsubscribeId(this, request->Id());
    request->ConnectionClosed();
    SafeDeleteProtocolObject(request);
}

// Neither way deletes the request or clears request_; that is left to ReleaseRequest.
void HttpLoadHandler::StopLoading(bool quietly) {
    if (!request_) return;
    if (quietly) request_->ConnectionClosed();
    else request_->Stop();
}

// Sends the existing request object again instead of building a new one, so its method, body and
// target stay. Failures are not returned: lack of memory ends the authentication, and others are
// posted as MSG_COMM_FAILED.
void HttpLoadHandler::Authenticate(AuthElement* element) {
    UrlLoadState* state = State();
    LoadingInformation* info = state ? state->Info() : nullptr;
    if (!element || !info || !request_) return;
    CallGuard guard(this);
    // The answer to come replaces the stored content unless the load keeps
    // it: no validators then.
    if (!state->HasFlags(UrlLoadState::kHandlerNeeded) &&
        (request_->SetIfModifiedSince(nullptr) != kStatusOk || request_->SetIfNoneMatch(nullptr) != kStatusOk)) {
        EndAuthentication(AuthEnd::kOutOfMemory);
        return;
    }
    const int status = ApplyCredential(*element, *info);
    if (status == kStatusOutOfMemory) {
        EndAuthentication(AuthEnd::kOutOfMemory);
        return;
    }
    // The cookies are looked up again because the store may have changed since the request first
    // went out, for one through the answer that asked for the credentials.
    if (status != kStatusOk || !AddCookies(*info)) {
        PostFailure(kErrorGeneric);
        return;
    }
    // What the challenge answer left behind is cleared before the request goes: the announced
    // mark, the current store and the response code. Otherwise reading could start on the new
    // answer before its header has been handled.
    state->SetFlags(UrlLoadState::kDataAnnounced, false);
    state->RetireCurrentStore(false);
    info->response_code = 0;
    request_->ResetForResend();
    if (request_->Load() == 0) PostFailure(kErrorGeneric);
}

// Answers 0 only when there is an element and a request and their ids differ. A null element or a
// released request gives 1, the same as a match.
int HttpLoadHandler::WasProxyCredentialSent(AuthElement* element) {
    return element && request_ && request_->GetProxyAuthId() != element->Id() ? 0 : 1;
}

int HttpLoadHandler::WasServerCredentialSent(AuthElement* element) {
    return element && request_ && request_->GetServerAuthId() != element->Id() ? 0 : 1;
}

void HttpLoadHandler::EndAuthentication(AuthEnd end) {
    ReleaseRequest();
    LoadHandler::EndAuthentication(end);
}

void HttpLoadHandler::MarkRequest() {
    if (request_) request_->SetNoAutomaticResend(true);
}

void HttpLoadHandler::ClearProgress() {
    const char* host = Record()->Name().GetHostName();
    UniString name;
    if (name.SetLatin1(host ? host : "") < 0) name.Empty();
    ProgressInformation(kProgressNoBody, 0, name.Text());
}

void HttpLoadHandler::HandleFailed(int error) {
    // A hang after an unasked 100 Continue is the one failure that keeps the request and its
    // progress text. Every other error releases the request before the failure is posted.
    if (error != kErrorContinueHang) {
        ReleaseRequest();
        ClearProgress();
    }
    (void)PostToDispatcher(MSG_COMM_FAILED, error);
}

// Unlike HandleFailed, this leaves request_ in place.
void HttpLoadHandler::PostFailure(int error) {
    (void)PostToDispatcher(MSG_COMM_FAILED, error);
}

int HttpLoadHandler::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    // A message still queued for a request that has since been released or replaced carries the
    // old id and is dropped here.
    if (!request_ || first != request_->Id()) return 0;
    CallGuard guard(this);
    switch (message) {
        case MSG_COMM_FAILED:
            HandleFailed(static_cast<int>(second));
            break;
        case MSG_COMM_DATA_READY:
            // A multipart answer is first moved from the request into the parser, so that the
            // parts are there when the load state is told to read. The reader tests request_ at
            // each call, since the request may go while the parser is filling.
            if (MultipartResponseParser* parser = ActiveMultipart())
                parser->FillFromSource([this](char* buffer, std::uint32_t size) {
                    return request_ ? request_->ReadData(buffer, size) : 0u;
                });
            ProcessReceivedData();
            break;
        case MSG_COMM_FINISHED:
            HandleFinished();
            break;
        default:
            break;
    }
    return 0;
}

std::uint32_t HttpLoadHandler::ReadOwnData(char* buffer, std::uint32_t size) {
    if (!request_) return 0;
    UrlLoadState* state = State();
    if (!state) return 0;
    CallGuard guard(this);
    // Each part of a multipart answer announces itself as the parser finds
    // it.
    MultipartResponseParser* parser = ActiveMultipart();
    if (parser && state->Info()) return ReadMultipart(*parser, *state->Info(), buffer, size);
    if (!state->HasFlags(UrlLoadState::kDataAnnounced)) {
        // The handler reminds itself: data-ready is posted under its own id, so the load state
        // comes back to read once the header may have been handled. The 0 returned here means "not
        // yet", not the end of the body.
        if (MessageDispatcher* dispatcher = Dispatcher())
            dispatcher->PostDelayedMessage(MSG_COMM_DATA_READY, Id(), 0, kHeaderWaitMs);
        return 0;
    }
    AskCacheRoom(*state, size);
    const std::uint32_t count = request_->ReadData(buffer, size);
    // request_ is tested again after each call that could have led to its release. The Digest
    // checks are given the bytes exactly as they were read, in reading order.
    if (count && request_) request_->UpdateDigestChecks(buffer, count);
    if (count && request_) {
        HttpServerEntry* server = request_->Server();
        UniString host;
        if (host.SetLatin1(server && request_->GetHostName() ? request_->GetHostName() : "") < 0) host.Empty();
        ProgressInformation(kProgressLoadedWithoutFlag, static_cast<std::int32_t>(count), host.Text());
    }
    // For a dropped error body the bytes have been taken from the request and counted, but the
    // caller is told there are none.
    return error_body_ ? 0 : count;
}

void HttpLoadHandler::AskCacheRoom(UrlLoadState& state, std::int64_t size) {
    CacheStore* store = state.Store();
    if (!GlobalUrlManager || (store && store->GetCacheType() == kCacheTypeLocalFile)) return;
    const std::int64_t stored = store ? store->GetContentSize() : 0;
    // Only the change since the last call is added: with 3000 bytes stored and 2000 reserved it is
    // 1000. After a switch to an empty store it is negative and gives the old reservation back.
    GlobalUrlManager->AddReservedCacheBytes(stored - reserved_bytes_);
    reserved_bytes_ = stored;
    // Once beyond_cache_ is set, no room is asked for again and the message is not posted a second
    // time.
    if (!beyond_cache_ && GlobalUrlManager->FreeCacheRoom() < size && !GlobalUrlManager->MakeCacheRoom(size)) {
        beyond_cache_ = true;
        const int delay = state.HasFlags(UrlLoadState::kInlineRequester) ? kInlineCacheFullDelayMs : kCacheFullDelayMs;
        if (MessageDispatcher* dispatcher = Dispatcher())
            (void)dispatcher->PostDelayedMessage(MSG_URL_CACHE_FULL, reinterpret_cast<std::uintptr_t>(Record()), 0,
                                                 delay);
    }
    // Tested at every call and not only when the room runs out, because the store may not exist
    // yet at that moment or may be replaced later.
    if (beyond_cache_ && store && store->GetCacheType() == kCacheTypeDisk) store->SetCacheType(kCacheTypeTemporary);
}

std::uint32_t HttpLoadHandler::ReadMultipart(MultipartResponseParser& parser, LoadingInformation& info, char* buffer,
                                            std::uint32_t size) {
    // Nothing is read while the load state has not taken the next part or
    // holds it back.
    const bool holding = info.HasFlags(LoadingInformation::kHoldNextPart);
    // Both cases post data-ready again so that reading resumes by itself: after 100 ms when the
    // part is held back, at once when the load state has yet to take it.
    if (holding || info.HasFlags(LoadingInformation::kReplacementPending)) {
        if (MessageDispatcher* dispatcher = Dispatcher())
            dispatcher->PostDelayedMessage(MSG_COMM_DATA_READY, Id(), 0, holding ? kHeaderWaitMs : 0);
        return 0;
    }
    if (UrlLoadState* state = State()) AskCacheRoom(*state, size);
    parser.FillFromSource(
        [this](char* block, std::uint32_t room) { return request_ ? request_->ReadData(block, room) : 0u; });
    const std::uint32_t count = parser.ReadPartData(buffer, size);
    if (count && request_) request_->UpdateDigestChecks(buffer, count);
    // The parser can still hold part data after the request has delivered its last byte, so the
    // end is handled only when the source has ended and the parser is finished too. The count read
    // just now is still returned.
    if (parser.SourceEnded() && parser.IsFinished()) HandleFinished();
    return error_body_ ? 0 : count;
}

void HttpLoadHandler::ProgressInformation(int code, std::int32_t value, const char16_t* text) {
    switch (code) {
        case kProgressHeaderReceived:
            ProcessResponseHeaders();
            return;
        case kProgressConnectRefused:
            ConnectionBase::ProcessReceivedData();
            return;
        case kProgressReload: {
            UrlLoadState* state = State();
            if (!state) return;
            LoadingInformation* info = state->Info();
            // Read before the flags are cleared below. Only a load whose header had already gone
            // out has readers to tell that their content is being replaced.
            const bool announced =
                info ? info->HasFlags(LoadingInformation::kHeaderSent) : state->HasFlags(UrlLoadState::kDataAnnounced);
            state->RetireCurrentStore(true);
            state->SetFlags(UrlLoadState::kDataAnnounced, false);
            if (info) info->SetFlags(LoadingInformation::kHeaderSent, false);
            if (announced) {
                const auto url = reinterpret_cast<std::uintptr_t>(Record());
                state->BroadcastMessage(MSG_URL_CONTENT_REPLACED, url, 0, UrlLoadState::kToPagesNotQuiet);
                state->BroadcastMessage(MSG_INLINE_CONTENT_RESET, url, 0, UrlLoadState::kToInlineNotQuiet);
            }
            return;
        }
        case kProgressServerName:
            // The secure layer names the server by the URL, never showing
            // its password.
            if (auto* answer = ProgressAnswerAt<std::u16string>(text); answer && Record()) {
                // For this code text is no text to show: it leads to a string of the caller's that
                // is filled in as the answer, left empty when the URL has no name to give.
                const char16_t* name = Record()->Name().GetUniName(kUrlNameMaskedPassword);
                *answer = name ? name : u"";
            }
            return;
        default:
            LoadHandler::ProgressInformation(code, value, text);
            return;
    }
}

}  // namespace velka
