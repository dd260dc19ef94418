/*
 * Finds an existing host for a host name by trying candidate names in turn, then restarts the load
 * or redirects the URL to the one found. Load builds the list and TryNextCandidate tests one
 * entry: by a known address, by a probe request through a proxy, or by a lookup. Results arrive as
 * messages in OnMessage, which leads to CandidateExists or to the next candidate. When the list is
 * used up, a failure is posted. The probe lasts for one candidate, while the lookup socket is
 * reused until a host is found or loading stops.
 */
#include "network/http/host_name_expansion_load_handler.h"

#include <cstring>
#include <string>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "netbase/chain/progress_codes.h"
#include "netbase/headers/received_header_list.h"
#include "network/auth/request_authorization.h"
#include "network/chain/socket_connection.h"
#include "network/chain/socket_errors.h"
#include "platform/network/socket_address.h"
#include "network/http/auth_challenge.h"
#include "network/http/http_errors.h"
#include "network/http/http_prefs.h"
#include "network/http/http_request.h"
#include "network/http/http_response.h"
#include "network/http/proxy_host_record.h"
#include "network/http/request_target.h"
#include "url/auth/auth_element.h"
#include "url/hosts/host_record.h"
#include "url/loading/load_handler_factory.h"
#include "url/loading/loading_information.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/pages/text_to_html.h"
#include "url/records/content_type.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

bool IsSeparator(char16_t c) {
    return c == u';' || c == u',' || c == u' ' || c == u'\t';
}

// The entries of a list text; an empty text has none. A separator at the
// end adds an empty entry when trailing is set.
std::vector<std::u16string> ListEntries(const std::u16string& text, bool trailing) {
    std::vector<std::u16string> entries;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && !IsSeparator(text[end])) ++end;
        // Only blanks are skipped behind a separator, so "com; org" gives two entries, while
        // "com;;org" gives an empty one between them.
        entries.push_back(text.substr(at, end - at));
        if (end == text.size()) break;
        at = end + 1;
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
        // With trailing set, "com;" gives "com" and an empty entry, which lets a list ask for a
        // try without a suffix.
        if (at == text.size() && trailing) entries.emplace_back();
    }
    return entries;
}

// The lower-case ASCII form of the text; empty when it holds other
// characters.
std::string LowerAscii(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        // One unusable character empties the whole result, so callers test for empty instead of
        // getting a shortened name.
        if (c == 0 || c > 0x7E) return {};
        out += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    return out;
}

std::u16string PrefText(StringPref pref, const char16_t* fallback) {
    // The fallback applies only while there is no preference store. A store that answers null
    // gives an empty text, not the fallback.
    const char16_t* text = GlobalPreferenceStore ? GlobalPreferenceStore->GetStringPrefText(pref) : fallback;
    return text ? text : u"";
}

// The Location scheme for a candidate host.
const char* SchemeFor(const std::string& host, bool secure) {
    auto starts = [&](const char* prefix) { return host.rfind(prefix, 0) == 0; };
    if (starts("news.") || starts("nntp.")) return "news";
    if (starts("snews.") || starts("secnews.") || starts("nntps.")) return "snews";
    if (starts("gopher.")) return "gopher";
    if (starts("wais.")) return "wais";
    return secure ? "https" : "http";
}

}  // namespace

std::vector<std::string> BuildHostNameCandidates(const std::string& name, const std::u16string& prefixes,
                                                 const std::u16string& suffixes, bool bare_first) {
    std::u16string wide_name(name.begin(), name.end());
    std::vector<std::string> candidates;
    if (!prefixes.empty() || !suffixes.empty()) {
        std::vector<std::u16string> prefix_entries = ListEntries(prefixes, false);
        std::vector<std::u16string> suffix_entries = ListEntries(suffixes, true);
        // An empty entry stands in for an empty list so that the loops still run: no prefixes and
        // the suffix "com" give shop.com.
        if (prefix_entries.empty()) prefix_entries.emplace_back();
        if (suffix_entries.empty()) suffix_entries.emplace_back();
        for (const std::u16string& prefix : prefix_entries) {
            for (const std::u16string& suffix : suffix_entries) {
                std::u16string candidate = prefix;
                if (!prefix.empty()) candidate += u'.';
                candidate += wide_name;
                if (!suffix.empty()) candidate += u'.';
                candidate += suffix;
                // A name that is not plain ASCII cannot be looked up.
                if (std::string ascii = LowerAscii(candidate); !ascii.empty()) candidates.push_back(ascii);
            }
        }
    }
    std::string bare = LowerAscii(wide_name);
    if (bare_first) candidates.insert(candidates.begin(), bare);
    else candidates.push_back(bare);
    return candidates;
}

HostNameExpansionLoadHandler::HostNameExpansionLoadHandler(UrlRecord* record, MessageDispatcher* dispatcher)
    : LoadHandler(record, dispatcher) {
    // Stays null without a record; Load checks for that before using it.
    url_host_.Set(record ? record->Name().GetHostRecord() : nullptr);
}

HostNameExpansionLoadHandler::~HostNameExpansionLoadHandler() {
    // Subscriptions go first, so that no message is delivered to this handler once its parts are
    // being released.
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
    ReleaseSocket();
    ReleaseProbe();
}

int HostNameExpansionLoadHandler::Make(UrlRecord* record, MessageDispatcher* dispatcher, LoadHandler*& out) {
    out = NewOrNull<HostNameExpansionLoadHandler>(record, dispatcher);
    return out ? kStatusOk : kStatusOutOfMemory;
}

void HostNameExpansionLoadHandler::Register(bool on) {
    RegisterLoadHandlerFactory(kHostNameExpansionHandler, on ? &HostNameExpansionLoadHandler::Make : nullptr);
}

void HostNameExpansionLoadHandler::ReleaseProbe() {
    if (!probe_) return;
    HttpRequest* probe = probe_;
    // The member is cleared before the request is closed, so a call back into this handler
    // meanwhile finds no probe and does not act on it.
    probe_ = nullptr;
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeId(this, probe->Id());
    probe->ConnectionClosed();
    SetSink(nullptr);
    tunnel_open_ = false;
}

void HostNameExpansionLoadHandler::ReleaseSocket() {
    if (!lookup_socket_) return;
    SocketConnection* socket = lookup_socket_;
    // Cleared before Stop for the same reason: the handler's other methods test this member.
    lookup_socket_ = nullptr;
    socket->Stop();
    SafeDeleteProtocolObject(socket);
}

// Returns 0 when nothing was started and otherwise the answer of the first candidate's attempt,
// where 1 means that a message will bring the result.
int HostNameExpansionLoadHandler::Load() {
    CallGuard guard(this);
    ProgressInformation(kProgressExpanding, 0, nullptr);
    const HostRecord* host = url_host_.Get();
    if (!host || !Record() || !GlobalDispatcher) return 0;
    // The strings and vectors of the list throw when memory runs out; this turns it into a
    // reported status.
    try {
        candidates_ = BuildHostNameCandidates(host->GetName() ? host->GetName() : "",
                                              PrefText(kPrefHostNameExpansionPrefix, u"www"),
                                              PrefText(kPrefHostNameExpansionPostfix, u"com"),
                                              HttpIntegerPref(kPrefCheckLocalHostName) != 0);
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return 0;
    }
    static constexpr unsigned kMessages[] = {MSG_COMM_FINISHED, MSG_COMM_FAILED, MSG_URL_RESTART_LOAD};
    // The URL record, not this handler, is subscribed under this handler's id. It must be in place
    // before the first candidate, which may post a failure at once.
    if (GlobalDispatcher->SubscribeMany(Record(), Id(), kMessages, 3) != kStatusOk) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return 0;
    }
    return TryNextCandidate();
}

// Takes the next list entry and starts one test for it. Returns 1 while the outcome is pending and
// 0 when the test could not be started or no entry is left.
int HostNameExpansionLoadHandler::TryNextCandidate() {
    auto fail = [this](int error) {
        (void)PostToDispatcher(MSG_COMM_FAILED, error);
        return 0;
    };
    if (next_candidate_ >= candidates_.size()) return fail(kErrorNoCandidate);
    // The position moves on before the test, so a later call goes to the following name whatever
    // became of this one.
    const std::string& candidate = candidates_[next_candidate_++];
    HostRecord* host = GlobalUrlManager ? GlobalUrlManager->FindOrCreateHostRecord(candidate.c_str(), true) : nullptr;
    if (!host) return fail(kErrorGeneric);
    // Set before any test starts, because CandidateExists and the progress text read it later.
    candidate_host_.Set(host);
    // A host whose address is known exists without a lookup.
    if ((host->CurrentAddress() && host->CurrentAddress()->IsValid()) || host->Forward().Get()) {
        // The answer is posted instead of acted on here, so it is handled from the message loop as
        // a lookup's would be. OnMessage drops this subscription when the message arrives.
        if (GlobalDispatcher->Subscribe(this, MSG_COMM_HOST_RESOLVED, Id()) != kStatusOk) return fail(kErrorGeneric);
        (void)GlobalDispatcher->PostMessage(MSG_COMM_HOST_RESOLVED, Id(), 0);
        return 1;
    }
    const UrlName& name = Record()->Name();
    const bool secure = name.GetType() == kUrlTypeHttps;
    const int written_port = name.GetWrittenPort();
    // A port written in the URL wins; otherwise 443 is taken for https and 80 for the rest.
    const auto port = static_cast<std::uint16_t>(written_port ? written_port : secure ? 443 : 80);
    if (GlobalPreferenceStore) {
        const char16_t* proxy = secure ? GlobalPreferenceStore->GetHttpsProxy() : GlobalPreferenceStore->GetHttpProxy();
        // When the proxy applies to this host and port, the name is tested by a request through
        // the proxy and no lookup is made here.
        if (proxy && *proxy && GlobalPreferenceStore->IsProxyUsedFor(host->GetUniName(), port))
            return StartProbe(*host, port, proxy);
    }
    // Created for the first candidate that needs a lookup and kept for later ones, so the
    // callbacks and the subscription are set up once.
    if (!lookup_socket_) {
        lookup_socket_ = SocketConnection::Create(GlobalDispatcher, host, 80);
        if (!lookup_socket_) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            return fail(kErrorGeneric);
        }
        if (lookup_socket_->SetCallbacks(this, this) != kStatusOk ||
            GlobalDispatcher->Subscribe(this, MSG_COMM_HOST_RESOLVED, lookup_socket_->Id()) != kStatusOk) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            return 0;
        }
        lookup_socket_->SetUpper(this);
    }
    return lookup_socket_->ResolveHost(host) == 0 ? 0 : 1;
}

// Asks the proxy for the candidate host: CONNECT for an https URL, HEAD on the root for others.
// Returns 1 when the probe is under way; its end reaches ProbeEnded through OnMessage.
int HostNameExpansionLoadHandler::StartProbe(HostRecord& host, std::uint16_t port, const char16_t* proxy) {
    auto fail = [this] {
        (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneric);
        return 0;
    };
    const UrlName& name = Record()->Name();
    const bool secure = name.GetType() == kUrlTypeHttps;
    auto* target = NewOrNull<RequestTarget>();
    std::uint16_t proxy_port = 80;
    // The proxy is looked up only if the target was allocated, so the single test below covers
    // both failures, and deleting a null target does nothing.
    HostRecord* proxy_host = target ? ProxyHostRecord(proxy, proxy_port) : nullptr;
    // "name:port" for a tunnel, the absolute URL of the root otherwise.
    std::string uri = host.GetName() ? host.GetName() : "";
    if (const int written_port = name.GetWrittenPort()) uri += ":" + std::to_string(written_port);
    if (!secure) uri = "http://" + uri + "/";
    if (!proxy_host || target->request_uri.SetText(uri.c_str()) != kStatusOk) {
        delete target;
        return fail();
    }
    // The connection goes to the proxy while the origin names the candidate. AskProxyCredentials
    // later passes both pairs on from this same target.
    target->connect_host.Set(proxy_host);
    target->connect_port = proxy_port;
    target->origin_host.Set(&host);
    target->origin_port = port;
    target->proxied = true;
    probe_ = NewOrNull<HttpRequest>(GlobalDispatcher, secure ? HttpMethod::kConnect : HttpMethod::kHead, target, false);
    // The target is deleted here only while no request exists; later failures release the probe
    // and leave the target alone.
    if (!probe_) {
        delete target;
        return fail();
    }
    if (secure) probe_->OwnTarget();
    SetSink(probe_);
    if (probe_->CreateResponse() != kStatusOk) {
        ReleaseProbe();
        return fail();
    }
    // A credential kept for the proxy goes with every probe.
    if (AuthElement* element = proxy_host->FindAuthElement(nullptr, proxy_port, nullptr, name.GetType(), kAuthProxyBit)) {
        if (const int status = SetRequestProxyCredential(*element, Record(), *probe_); status != kStatusOk) {
            if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
            ReleaseProbe();
            return 0;
        }
    }
    // A CONNECT request tells nobody of its end: the handler listens itself.
    static constexpr unsigned kEnds[] = {MSG_COMM_FINISHED, MSG_COMM_FAILED};
    if (probe_->SetCallbacks(this, this) != kStatusOk ||
        (secure && GlobalDispatcher->SubscribeMany(this, probe_->Id(), kEnds, 2) != kStatusOk)) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        ReleaseProbe();
        return 0;
    }
    if (probe_->Load() == 0) {
        ReleaseProbe();
        return fail();
    }
    return 1;
}

// Judges the candidate by how the probe ended. Any answer that does not point to a missing host,
// such as 200, 301 or 403, counts as proof that it exists.
void HostNameExpansionLoadHandler::ProbeEnded(unsigned message, std::intptr_t error) {
    const HttpResponse* response = probe_->GetResponse();
    // An open tunnel counts as 200; with neither tunnel nor response the status is 0 and the error
    // code decides.
    const int status = tunnel_open_ ? 200 : response ? response->status : 0;
    // This comes before the release because the credentials request reads the probe's response and
    // target, and the same probe is sent again afterwards.
    if (message == MSG_COMM_FINISHED && status == 407 && AskProxyCredentials()) return;
    // A 407 gets this far only when no credentials could be asked for, and the candidate is then
    // passed over. A failure with another error than the two listed does not count as missing.
    const bool missing = status == 400 || status == 404 || (status >= 500 && status <= 599) ||
                         (message == MSG_COMM_FAILED && (error == kErrorHostNotFound || error == kErrorProxyNotFound)) ||
                         (message == MSG_COMM_FINISHED && status == 407);
    // Released before going on, since TryNextCandidate may store a new probe in the same member.
    ReleaseProbe();
    if (missing) (void)TryNextCandidate();
    else CandidateExists();
}

// Keeps the proxy's challenge and queues the URL for credentials. False leaves the decision to
// ProbeEnded; true means the probe must stay as it is.
bool HostNameExpansionLoadHandler::AskProxyCredentials() {
    UrlLoadState* state = Record()->LoadState();
    LoadingInformation* info = state ? state->Info() : nullptr;
    const HttpResponse* response = probe_->GetResponse();
    if (!info || !response) return false;
    const ReceivedHeaderList& headers = response->has_trailers ? response->trailers : response->headers;
    // Only a state of none is raised. After a credential was sent the state stays
    // kCredentialsSent, which tells the manager that the credential was refused.
    if (KeepAuthChallenge(*info, headers, true, *probe_->Target()) && GetAuthState(*info, true) == AuthState::kNone)
        SetAuthState(*info, true, AuthState::kChallengeSeen);
    if (GetAuthState(*info, true) == AuthState::kNone) return false;
    // The manager answers later through Authenticate; the probe waits.
    if (!QueueAuthChallenge(Record(), *info, true)) (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneric);
    // Also true when queueing failed: the failure is already posted, so the caller must not go on
    // to another candidate.
    return true;
}

void HostNameExpansionLoadHandler::Authenticate(AuthElement* element) {
    UrlLoadState* state = Record() ? Record()->LoadState() : nullptr;
    LoadingInformation* info = state ? state->Info() : nullptr;
    // An answer can come after StopLoading has released the probe; it is then ignored, as is a
    // credential that is not for a proxy.
    if (!element || !(element->GetType() & kAuthProxyBit) || !probe_ || !info) return;
    CallGuard guard(this);
    const int status = SetRequestProxyCredential(*element, Record(), *probe_);
    if (status == kStatusOutOfMemory) {
        EndAuthentication(AuthEnd::kOutOfMemory);
        return;
    }
    if (status != kStatusOk) {
        (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneric);
        return;
    }
    state->SetFlags(UrlLoadState::kDataAnnounced, false);
    // Recorded before the resend, so that another 407 is handled as a refused credential and not
    // as a first challenge.
    SetAuthState(*info, true, AuthState::kCredentialsSent);
    // The same request is used again, and its earlier response state has to be reset before it is
    // loaded a second time.
    probe_->ResetForResend();
    if (probe_->Load() == 0) (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneric);
}

int HostNameExpansionLoadHandler::WasProxyCredentialSent(AuthElement* element) {
    // The answer is 0 only when a probe exists and carries a different credential; a null element
    // or no probe gives 1.
    return element && probe_ && probe_->GetProxyAuthId() != element->Id() ? 0 : 1;
}

int HostNameExpansionLoadHandler::ConnectionEstablished() {
    // The tunnel is open: the candidate exists. The probe ends from the
    // message loop, not inside the connection's call.
    if (probe_ && probe_->IsConnect() && !tunnel_open_) {
        // ProbeEnded reads this flag as status 200. It also keeps a repeated call from posting a
        // second end.
        tunnel_open_ = true;
        probe_->Post(MSG_COMM_FINISHED, 0);
    }
    return 1;
}

// Sorts messages by sender id: the probe, this handler itself, or the lookup socket. Other ids are
// ignored.
int HostNameExpansionLoadHandler::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    const bool own = first == Id();
    const bool from_socket = lookup_socket_ && first == lookup_socket_->Id();
    // Handled first and left at once, because ProbeEnded may release the probe or replace it by
    // the next candidate's.
    if (probe_ && first == probe_->Id()) {
        if (message == MSG_COMM_FINISHED || message == MSG_COMM_FAILED) {
            CallGuard guard(this);
            ProbeEnded(message, second);
        }
        return 0;
    }
    if (!own && !from_socket) return 0;
    CallGuard guard(this);
    if (message == MSG_COMM_HOST_RESOLVED) {
        // This subscription belongs to one candidate with a known address; TryNextCandidate makes
        // a new one if another such candidate comes.
        if (own) GlobalDispatcher->Unsubscribe(this, MSG_COMM_HOST_RESOLVED, Id());
        CandidateExists();
    } else if (from_socket && message == MSG_COMM_FAILED) {
        (void)TryNextCandidate();
    }
    return 0;
}

// Ends the search. If the found record is the URL's own host, the bare name was right and the load
// is restarted; otherwise the URL is redirected to the candidate.
void HostNameExpansionLoadHandler::CandidateExists() {
    ReleaseSocket();
    if (candidate_host_.Get() == url_host_.Get()) {
        (void)PostToDispatcher(MSG_URL_RESTART_LOAD, 0);
        return;
    }
    RedirectToCandidate();
}

// Fills in the loading information as if a server had answered 301, writes a short page with the
// link, and lets the normal redirect handling take over.
void HostNameExpansionLoadHandler::RedirectToCandidate() {
    UrlRecord* record = Record();
    // Done before the load state is fetched, so that everything below is written to the record in
    // its final form.
    if (GlobalUrlManager) GlobalUrlManager->MakeRecordUnique(record);
    UrlLoadState* state = record->LoadState();
    LoadingInformation* info = state ? state->Info() : nullptr;
    if (!info) return;
    const UrlName& name = record->Name();
    const std::string host = candidate_host_.Get()->GetName() ? candidate_host_.Get()->GetName() : "";
    std::string location = SchemeFor(host, name.GetType() == kUrlTypeHttps);
    location += "://" + host;
    if (const int port = name.GetWrittenPort()) location += ":" + std::to_string(port);
    location += name.GetPath() ? name.GetPath() : "";
    info->response_code = 301;
    if (info->reason.SetText("Internal Host Redirection") < 0 || info->location.SetText(location.c_str()) < 0 ||
        info->content_type.SetText("text/html") < 0 || state->SetMimeTypeText("text/html") < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneric);
        return;
    }
    record->SetContentType(kContentHtml);
    std::u16string wide(location.begin(), location.end());
    ByteText escaped;
    // The location goes into the markup twice, inside the href and as the link text, so one
    // escaped copy is made for both. The unescaped form stays in the loading information.
    const std::u16string html = EscapedForHtml(wide);
    if (escaped.SetUtf8(html.c_str(), static_cast<int>(html.size())) < 0) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        (void)PostToDispatcher(MSG_COMM_FAILED, kErrorGeneric);
        return;
    }
    state->WriteDocumentText("<HTML>\r\n<HEAD>\r\n<TITLE>Redirect</TITLE>\r\n</HEAD>\r\n<BODY>\r\nRedirected to <A href=\"");
    state->WriteDocumentText(escaped.Text());
    state->WriteDocumentText("\">");
    state->WriteDocumentText(escaped.Text());
    state->FinishDocumentData();
    // Comes last, once the code, the location and the page are complete; its result decides
    // whether a finish or a failure is posted.
    const int status = state->HandleRedirect();
    (void)PostToDispatcher(status >= 0 ? MSG_COMM_FINISHED : MSG_COMM_FAILED, status >= 0 ? 0 : kErrorGeneric);
}

// Filters what the probe and the lookup report, so that the user sees a search for a host and not
// the progress of a hidden request.
void HostNameExpansionLoadHandler::ProgressInformation(int code, std::int32_t value, const char16_t* text) {
    if (code == kProgressNoBody || code == kProgressHeaderReceived) return;
    // The proxy refused the tunnel: its answer decides, once the connection
    // is done with it.
    if (code == kProgressConnectRefused && probe_) {
        // Posting the end, instead of judging it here, lets the connection's call return before
        // the probe can be released.
        probe_->Post(MSG_COMM_FINISHED, 0);
        return;
    }
    // The probe's sending steps are shown as a lookup of the candidate's name. If the name cannot
    // be copied, an empty text is shown.
    if (code == kProgressSending || code == kProgressUploadDone) {
        UniString name;
        const HostRecord* host = candidate_host_.Get();
        if (name.SetLatin1(host && host->GetName() ? host->GetName() : "") < 0) name.Empty();
        LoadHandler::ProgressInformation(kProgressLookingUp, value, name.Text());
        return;
    }
    LoadHandler::ProgressInformation(code, value, text);
}

// Both releases accept that nothing is running, so a second stop does no harm. Clearing probe_
// also makes a late Authenticate return early.
void HostNameExpansionLoadHandler::StopLoading(bool) {
    ReleaseProbe();
    ReleaseSocket();
}

}  // namespace velka
