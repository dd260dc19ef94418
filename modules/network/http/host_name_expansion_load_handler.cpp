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
#include "network/chain/socket_connection.h"
#include "platform/network/socket_address.h"
#include "network/http/http_prefs.h"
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
        entries.push_back(text.substr(at, end - at));
        if (end == text.size()) break;
        at = end + 1;
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
        if (at == text.size() && trailing) entries.emplace_back();
    }
    return entries;
}

// The lower-case ASCII form of the text; empty when it holds other
// characters.
std::string LowerAscii(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == 0 || c > 0x7E) return {};
        out += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    return out;
}

std::u16string PrefText(StringPref pref, const char16_t* fallback) {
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
    url_host_.Set(record ? record->Name().GetHostRecord() : nullptr);
}

HostNameExpansionLoadHandler::~HostNameExpansionLoadHandler() {
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
    ReleaseSocket();
}

int HostNameExpansionLoadHandler::Make(UrlRecord* record, MessageDispatcher* dispatcher, LoadHandler*& out) {
    out = NewOrNull<HostNameExpansionLoadHandler>(record, dispatcher);
    return out ? kStatusOk : kStatusOutOfMemory;
}

void HostNameExpansionLoadHandler::Register(bool on) {
    RegisterLoadHandlerFactory(kHostNameExpansionHandler, on ? &HostNameExpansionLoadHandler::Make : nullptr);
}

void HostNameExpansionLoadHandler::ReleaseSocket() {
    if (!lookup_socket_) return;
    SocketConnection* socket = lookup_socket_;
    lookup_socket_ = nullptr;
    socket->Stop();
    SafeDeleteProtocolObject(socket);
}

int HostNameExpansionLoadHandler::Load() {
    CallGuard guard(this);
    ProgressInformation(kProgressExpanding, 0, nullptr);
    const HostRecord* host = url_host_.Get();
    if (!host || !Record() || !GlobalDispatcher) return 0;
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
    if (GlobalDispatcher->SubscribeMany(Record(), Id(), kMessages, 3) != kStatusOk) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return 0;
    }
    return TryNextCandidate();
}

int HostNameExpansionLoadHandler::TryNextCandidate() {
    auto fail = [this](int error) {
        (void)PostToDispatcher(MSG_COMM_FAILED, error);
        return 0;
    };
    if (next_candidate_ >= candidates_.size()) return fail(kErrorNoCandidate);
    const std::string& candidate = candidates_[next_candidate_++];
    HostRecord* host = GlobalUrlManager ? GlobalUrlManager->FindOrCreateHostRecord(candidate.c_str(), true) : nullptr;
    if (!host) return fail(kErrorGeneric);
    candidate_host_.Set(host);
    // A host whose address is known exists without a lookup.
    if ((host->CurrentAddress() && host->CurrentAddress()->IsValid()) || host->Forward().Get()) {
        if (GlobalDispatcher->Subscribe(this, MSG_COMM_HOST_RESOLVED, Id()) != kStatusOk) return fail(kErrorGeneric);
        (void)GlobalDispatcher->PostMessage(MSG_COMM_HOST_RESOLVED, Id(), 0);
        return 1;
    }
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

int HostNameExpansionLoadHandler::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t) {
    const bool own = first == Id();
    const bool from_socket = lookup_socket_ && first == lookup_socket_->Id();
    if (!own && !from_socket) return 0;
    CallGuard guard(this);
    if (message == MSG_COMM_HOST_RESOLVED) {
        if (own) GlobalDispatcher->Unsubscribe(this, MSG_COMM_HOST_RESOLVED, Id());
        CandidateExists();
    } else if (from_socket && message == MSG_COMM_FAILED) {
        (void)TryNextCandidate();
    }
    return 0;
}

void HostNameExpansionLoadHandler::CandidateExists() {
    ReleaseSocket();
    if (candidate_host_.Get() == url_host_.Get()) {
        (void)PostToDispatcher(MSG_URL_RESTART_LOAD, 0);
        return;
    }
    RedirectToCandidate();
}

void HostNameExpansionLoadHandler::RedirectToCandidate() {
    UrlRecord* record = Record();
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
    const int status = state->HandleRedirect();
    (void)PostToDispatcher(status >= 0 ? MSG_COMM_FINISHED : MSG_COMM_FAILED, status >= 0 ? 0 : kErrorGeneric);
}

void HostNameExpansionLoadHandler::ProgressInformation(int code, std::int32_t value, const char16_t* text) {
    if (code == kProgressNoBody || code == kProgressHeaderReceived) return;
    if (code == kProgressSending || code == kProgressUploadDone) {
        UniString name;
        const HostRecord* host = candidate_host_.Get();
        if (name.SetLatin1(host && host->GetName() ? host->GetName() : "") < 0) name.Empty();
        LoadHandler::ProgressInformation(kProgressLookingUp, value, name.Text());
        return;
    }
    LoadHandler::ProgressInformation(code, value, text);
}

void HostNameExpansionLoadHandler::StopLoading(bool) {
    ReleaseSocket();
}

}  // namespace velka
