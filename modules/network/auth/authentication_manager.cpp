/*
 * Resolves the authentication challenges of HTTP loads. A queued wait holds its URL record, whose
 * loading information supplies the challenge headers: a credential already kept on the host is
 * sent if this load has not used it, otherwise windows are asked. The answer comes through
 * SupplyCredentials or CancelAuthentication, possibly while the question is still open, and finds
 * its wait by the record pointer. FinishAuthentication removes the wait and posts a message that
 * starts the next one. Because asking can delete a wait, the code looks it up again afterwards.
 */
#include "network/auth/authentication_manager.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_dispatcher_list.h"
#include "core/messages/message_ids.h"
#include "core/messages/window_port.h"
#include "core/status.h"
#include "core/text/byte_text.h"
#include "core/text/keyword_table.h"
#include "core/text/uni_string.h"
#include "core/url/url_escapes.h"
#include "netbase/headers/header_parameter_list.h"
#include "network/auth/auth_items.h"
#include "network/auth/digest_auth_credential.h"
#include "network/auth/digest_port.h"
#include "platform/windows/window_controller_manager.h"
#include "url/auth/basic_auth_credential.h"
#include "url/hosts/host_record.h"
#include "url/hosts/host_record_pointer.h"
#include "url/loading/load_handler.h"
#include "url/loading/loading_information.h"
#include "url/loading/proxy_auth_record.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

// One URL waiting for credentials.
class AuthWait : public ListLink, public UrlAllocated {
public:
    explicit AuthWait(UrlRecord* record, bool retry) : url(record, nullptr), retry(retry) {}
    ~AuthWait() override { Unlink(); }

    UrlRecord* Record() const { return url.Record(); }

    // Keeps the record from deletion while it waits.
    UrlHandle url;
    int kind = AuthenticationManager::kServer;
    // Scheme number, with kAuthProxyBit added for a proxy: Basic is 8 for a server and 8 plus that
    // bit for a proxy.
    int type = kAuthNone;
    HostRecordPointer host;
    std::uint16_t port = 0;
    bool proxy = false;
    // Set once the user has to be asked, since a Digest credential is built from it when the
    // answer comes. Null until then, and SupplyCredentials builds nothing without it.
    std::unique_ptr<HeaderParameterList> challenge;
    ByteString realm;
    bool retry;
    // Set before the wait is examined. FindStarted sees started waits alone, so an answer for a
    // wait still in the queue does nothing.
    bool started = false;
    // Set by the first answer or refusal; later ones for the same wait are then ignored, and Ask
    // stops putting the question to more windows.
    bool answered = false;
};

namespace {

constexpr KeywordRow kAuthSchemes[] = {{nullptr, kAuthNone}, {"basic", kAuthBasic}, {"digest", kAuthDigest}};
// A challenge value: items split at commas, quotes removed, the scheme
// first.
constexpr int kChallengeFlags = HeaderParameterList::kSplitAtComma | HeaderParameterList::kUnquoteValues |
                                HeaderParameterList::kBareFirstItem;
// A Digest domain: URIs separated by white space.
constexpr int kDomainFlags =
    HeaderParameterList::kBlankEndsItem | HeaderParameterList::kValueOnly | HeaderParameterList::kLenient;

// Relies on the order of the type constants: whatever lies between kUrlTypeHttp and kUrlTypeWais
// is accepted. A constant moved into or out of that range changes which loads can authenticate.
bool IsAuthUrlType(int type) {
    return (type >= kUrlTypeHttp && type <= kUrlTypeWais) || type == kUrlTypeHttps;
}

UrlLoadState* StateOf(const UrlRecord* url) {
    return url ? url->LoadState() : nullptr;
}

LoadHandler* HandlerOf(const UrlRecord* url) {
    UrlLoadState* state = StateOf(url);
    return state ? state->Handler() : nullptr;
}

ProxyAuthRecord* ChallengeRecordOf(const UrlRecord* url) {
    UrlLoadState* state = StateOf(url);
    LoadingInformation* info = state ? state->Info() : nullptr;
    return info ? info->ProxyAuth() : nullptr;
}

// The user name written in the URL, %-decoded and read as UTF-8.
std::u16string UrlUserName(const UrlName& name) {
    const char* written = name.GetUsername();
    if (!written || !*written) return {};
    // Decoding works in place and updates the length, so it runs on a copy: "a%40b" is suggested
    // as "a@b" while the URL keeps its escapes.
    std::string bytes = written;
    int length = static_cast<int>(bytes.size());
    UnescapeUrl8(bytes.data(), &length);
    UniString text;
    if (text.SetUtf8(bytes.data(), length) < 0 || !text.Text()) return {};
    return text.Text();
}

// What the user is told of a wait's question: who asks, the protection
// space, the name to suggest (the last one given for the host in its role,
// else for a server the URL's), how the password travels and how well it
// is protected. Texts stay empty when memory runs out.
AuthRequestInfo DescribeWait(const AuthWait& wait) {
    AuthRequestInfo info;
    const HostRecord* host = wait.host.Get();
    const int scheme = wait.type & ~kAuthProxyBit;
    const UrlLoadState* state = StateOf(wait.Record());
    const bool secure = state && state->SecurityLevel() == 3;
    info.kind = static_cast<AuthRequestInfo::Kind>(wait.kind);
    info.port = wait.port;
    // Basic rates 1 on a secure connection and 0 elsewhere. Digest rates 2 when a server asks over
    // a secure connection and 1 otherwise, so a proxy's Digest question stays at 1.
    if (scheme == kAuthBasic) info.protection_level = secure ? 1 : 0;
    else if (scheme == kAuthDigest) info.protection_level = secure && !wait.proxy ? 2 : 1;
    try {
        if (host && host->GetName()) info.host_name = host->GetName();
        if (wait.realm.Text()) info.realm = wait.realm.Text();
        if (scheme == kAuthBasic) info.description = "Basic Authentication: Clear text";
        else if (scheme == kAuthDigest) info.description = "Digest Authentication : Password not passed directly";
        // A name in the URL belongs to the server's login, so for a proxy nothing but the host
        // record's proxy name is suggested.
        const char16_t* known =
            !host ? nullptr : wait.proxy ? host->ProxyUserName().Text() : host->ServerUserName().Text();
        if (known && *known) info.user_name = known;
        else if (!wait.proxy && wait.Record()) info.user_name = UrlUserName(wait.Record()->Name());
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
    return info;
}

// Sends the URL's request again with the element, while a window still
// waits for it.
void ApplyCredential(UrlRecord* url, AuthElement* element) {
    UrlLoadState* state = StateOf(url);
    if (!element || !state || state->Dispatchers().Entries().IsEmpty() || !state->Handler()) return;
    state->Handler()->Authenticate(element);
}

void EndAuthentication(UrlRecord* url, LoadHandler::AuthEnd end) {
    if (LoadHandler* handler = HandlerOf(url)) handler->EndAuthentication(end);
}

std::unique_ptr<HeaderParameterList> ParseChallenge(const char* value) {
    auto list = std::make_unique<HeaderParameterList>();
    if (list->Parse(value, kChallengeFlags) != kStatusOk) return nullptr;
    return list;
}

// The scheme and realm of a challenge; kAuthNone without both.
int SchemeOf(const HeaderParameterList& challenge, const char*& realm) {
    // The value Basic realm="x" has "Basic" as its bare first item and gives kAuthBasic with realm
    // x. The realm returned is the list's own text and must not be used after the list is gone.
    const HeaderParameter* item = challenge.GetParameter("realm", HeaderParameterList::kWithValue);
    realm = item ? item->Value() : nullptr;
    const int scheme = challenge.First() ? GetAuthScheme(challenge.First()->Name()) : kAuthNone;
    return realm ? scheme : kAuthNone;
}

bool DigestUsable(const HeaderParameterList& challenge) {
    // A missing or empty algorithm passes, because the credential then takes MD5. The library is
    // asked for last, so a refused algorithm does not load it.
    const char* algorithm = AuthItemValue(challenge, "algorithm");
    if (algorithm && *algorithm && !IsSupportedDigestAlgorithm(algorithm)) return false;
    return GlobalDigestAuthMakers && GlobalDigestAuthMakers->EnsureLibrary();
}

void ReportIfOutOfMemory(int status) {
    if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
}

// A UTF-8 copy of a 16-bit text (null: empty); false when out of memory.
bool Utf8Copy(const char16_t* text, ByteText& out) {
    if (!text) text = u"";
    int length = 0;
    while (text[length]) ++length;
    return out.SetUtf8(text, length) >= 0 && (length == 0 || out.Text());
}

void WipeText(ByteText& text) {
    // Overwritten before it is freed, since the freed memory would still hold the password. The
    // volatile pointer keeps the compiler from dropping stores to memory about to be released.
    if (char* bytes = const_cast<char*>(text.Text())) {
        volatile char* p = bytes;
        for (std::size_t i = 0; bytes[i]; ++i) p[i] = 0;
    }
    text.Free();
}

}  // namespace

int GetAuthScheme(const char* name) {
    if (!name || !*name) return kAuthNone;
    return LookupKeyword(name, kAuthSchemes, static_cast<int>(std::size(kAuthSchemes)));
}

AuthenticationManager::AuthenticationManager() {
    if (GlobalDispatcher) (void)GlobalDispatcher->Subscribe(this, MSG_AUTH_PROCESS_WAITING, 0);
    GlobalAuthenticationPort = this;
}

AuthenticationManager::~AuthenticationManager() {
    // Cleared only while it still points here, so a manager created later keeps its registration.
    if (GlobalAuthenticationPort == this) GlobalAuthenticationPort = nullptr;
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeAll(this);
    waits_.DeleteAll();
}

int AuthenticationManager::WaitCount() const {
    int count = 0;
    for (ListLink* link = waits_.First(); link; link = link->Next()) ++count;
    return count;
}

int AuthenticationManager::OnMessage(unsigned message, std::uintptr_t, std::intptr_t) {
    if (message == MSG_AUTH_PROCESS_WAITING) (void)HandleAuthenticationChallenge();
    return 0;
}

// Processing starts inside this call, so a kept credential may have been sent, or a dialog opened
// and answered, by the time 1 is returned. Older waits not yet started go first: if one of them
// finishes at once, this URL's wait is left for the posted message.
int AuthenticationManager::QueueAuthenticationChallenge(UrlRecord* url, bool retry) {
    if (!url) return 0;
    auto* wait = NewOrNull<AuthWait>(url, retry);
    if (!wait) {
        EndAuthentication(url, LoadHandler::AuthEnd::kOutOfMemory);
        return 0;
    }
    wait->AppendTo(&waits_);
    (void)HandleAuthenticationChallenge();
    return 1;
}

// The request is compared as a pointer and not dereferenced, so a late answer for a URL whose wait
// is gone finds nothing and is dropped.
AuthWait* AuthenticationManager::FindStarted(const void* request) const {
    for (ListLink* link = waits_.First(); link; link = link->Next()) {
        auto* wait = static_cast<AuthWait*>(link);
        if (wait->started && wait->Record() == request) return wait;
    }
    return nullptr;
}

int AuthenticationManager::HandleAuthenticationChallenge() {
    // Each pass searches from the head again, because asking can remove waits. A wait that needs
    // the user leaves the loop running, so several URLs can be asking at once; one that finishes
    // ends the call, and the message posted by FinishAuthentication takes up the rest.
    for (;;) {
        AuthWait* wait = nullptr;
        for (ListLink* link = waits_.First(); link && !wait; link = link->Next())
            if (!static_cast<AuthWait*>(link)->started) wait = static_cast<AuthWait*>(link);
        if (!wait) return 0;
        // Marked before anything can finish it: FinishAuthentication looks for started waits and
        // would leave an unmarked one in the list.
        wait->started = true;
        wait->kind = wait->retry ? kServerAgain : kServer;
        UrlRecord* url = wait->Record();
        ProxyAuthRecord* record = ChallengeRecordOf(url);
        if (!IsAuthUrlType(url->Name().GetType()) || !record) {
            FinishAuthentication(url);
            return 0;
        }
        // One Proxy-Authenticate line makes this a proxy wait, even beside WWW-Authenticate lines,
        // because the proxy must let the request through before the server's challenge matters.
        bool proxy = false;
        for (ListLink* link = record->headers.First(); link && !proxy; link = link->Next())
            proxy = strcasecmp(static_cast<HeaderLine*>(link)->name.Text(), "Proxy-Authenticate") == 0;
        if ((proxy ? ExamineProxy(*wait) : ExamineServer(*wait)) == Outcome::kFinished) {
            FinishAuthentication(url);
            return 0;
        }
        // The wait may be gone once the windows were asked (a dialog
        // answers before it returns): only the record is used.
        Ask(url);
    }
}

AuthenticationManager::Outcome AuthenticationManager::ExamineProxy(AuthWait& wait) {
    UrlRecord* url = wait.Record();
    ProxyAuthRecord& record = *ChallengeRecordOf(url);
    const int url_type = url->Name().GetType();
    for (ListLink* link = record.headers.First(); link; link = link->Next()) {
        auto* line = static_cast<HeaderLine*>(link);
        if (strcasecmp(line->name.Text(), "Proxy-Authenticate") != 0) continue;
        std::unique_ptr<HeaderParameterList> challenge = ParseChallenge(line->text.Text());
        if (!challenge) {
            EndAuthentication(url, LoadHandler::AuthEnd::kOutOfMemory);
            return Outcome::kFinished;
        }
        const char* realm = nullptr;
        const int scheme = SchemeOf(*challenge, realm);
        if (scheme == kAuthNone || !record.host_a.Get()) continue;
        wait.host.Set(record.host_a.Get());
        wait.port = record.value_a ? record.value_a : 80;
        wait.proxy = true;
        wait.kind = wait.retry ? kProxyAgain : kProxy;
        // The bit keeps proxy credentials apart from server credentials on a host record.
        // SupplyCredentials gives the new credential this same type, so that the lookup below can
        // find it for later loads.
        wait.type = scheme + kAuthProxyBit;
        AuthElement* element = wait.host.Get()->FindAuthElement(realm, wait.port, nullptr, url_type, wait.type);
        LoadHandler* handler = HandlerOf(url);
        // A credential this load already sent has been rejected; sending it again would only
        // repeat the challenge, so the user is asked instead.
        if (element && handler && handler->WasProxyCredentialSent(element) == 0) {
            ApplyCredential(url, element);
            return Outcome::kFinished;
        }
        if (wait.realm.SetText(realm) != kStatusOk) {
            EndAuthentication(url, LoadHandler::AuthEnd::kOutOfMemory);
            return Outcome::kFinished;
        }
        // Kept for SupplyCredentials, which needs the nonce and the other items to build a Digest
        // credential.
        wait.challenge = std::move(challenge);
        return Outcome::kAsk;
    }
    EndAuthentication(url, LoadHandler::AuthEnd::kNoProxyChallenge);
    return Outcome::kFinished;
}

AuthenticationManager::Outcome AuthenticationManager::ExamineServer(AuthWait& wait) {
    UrlRecord* url = wait.Record();
    ProxyAuthRecord& record = *ChallengeRecordOf(url);
    const UrlName& name = url->Name();
    const int url_type = name.GetType();
    HostRecord* host = record.host_b.Get();
    // A port in the record is used as it is; with 0, HTTPS gives 443 and the other types 80.
    const std::uint16_t port = record.value_b ? record.value_b : url_type == kUrlTypeHttps ? 443 : 80;
    for (ListLink* link = host ? record.headers.First() : nullptr; link; link = link->Next()) {
        auto* line = static_cast<HeaderLine*>(link);
        if (strcasecmp(line->name.Text(), "WWW-Authenticate") != 0) continue;
        std::unique_ptr<HeaderParameterList> challenge = ParseChallenge(line->text.Text());
        if (!challenge) {
            EndAuthentication(url, LoadHandler::AuthEnd::kOutOfMemory);
            return Outcome::kFinished;
        }
        const char* realm = nullptr;
        const int scheme = SchemeOf(*challenge, realm);
        if (scheme == kAuthNone) continue;
        LoadHandler* handler = HandlerOf(url);
        AuthElement* element = host->FindAuthElement(realm, port, nullptr, url_type, scheme);
        if (element && handler && handler->WasServerCredentialSent(element) == 0) {
            ApplyCredential(url, element);
            // The path tree learns this directory.
            if (scheme == kAuthBasic) ReportIfOutOfMemory(host->AddAuthElement(element, name.GetPath()));
            return Outcome::kFinished;
        }
        // With stale=true the server rejects the nonce and not the password, so the element takes
        // the new challenge and goes out again without a question. If it cannot take it, the code
        // goes on towards asking.
        const char* stale = AuthItemValue(*challenge, "stale");
        if (element && scheme == kAuthDigest && stale && strcasecmp(stale, "true") == 0 &&
            element->TakeChallenge(*challenge) == kStatusOk) {
            ApplyCredential(url, element);
            return Outcome::kFinished;
        }
        // A credential found by path is deleted before the user is asked, so it stays gone even if
        // the question is cancelled. Realms that differ in case alone count as the same and leave
        // it in place.
        if (!element) {
            // A realm that now protects the path replaces the one kept for it.
            AuthElement* by_path = host->FindAuthElement(nullptr, port, name.GetPath(), url_type, scheme);
            if (by_path && strcasecmp(by_path->GetRealm() ? by_path->GetRealm() : "", realm) != 0) delete by_path;
        }
        // A Digest challenge that cannot be computed is passed over, which lets a usable Basic
        // line further down be asked for instead.
        if (scheme == kAuthDigest && !DigestUsable(*challenge)) continue;
        wait.host.Set(host);
        wait.port = port;
        wait.proxy = false;
        wait.type = scheme;
        if (wait.realm.SetText(realm) != kStatusOk) {
            EndAuthentication(url, LoadHandler::AuthEnd::kOutOfMemory);
            return Outcome::kFinished;
        }
        wait.challenge = std::move(challenge);
        return Outcome::kAsk;
    }
    EndAuthentication(url, LoadHandler::AuthEnd::kNoServerChallenge);
    return Outcome::kFinished;
}

void AuthenticationManager::Ask(UrlRecord* url) {
    UniString text;
    if (text.SetLatin1(url->Name().GetName(kUrlNameWithoutUser)) < 0) text.Empty();
    const char16_t* shown = text.Text() ? text.Text() : u"";
    const AuthWait* asking = FindStarted(url);
    if (!asking) return;
    const AuthRequestInfo info = DescribeWait(*asking);
    // Looks the wait up again each time, because a dialog can answer, cancel or remove it before
    // AskCredentials returns.
    auto still_asking = [&] {
        const AuthWait* wait = FindStarted(url);
        return wait && !wait->answered;
    };
    std::vector<MessageDispatcher*> asked;
    bool asked_listener = false;
    for (;;) {
        UrlLoadState* state = StateOf(url);
        if (!state || !still_asking()) return;
        // The windows are walked afresh after each question: a dialog may
        // change the list while it is open.
        MessageDispatcher* next = nullptr;
        for (ListLink* link = state->Dispatchers().Entries().First(); link && !next; link = link->Next()) {
            MessageDispatcher* dispatcher = static_cast<MessageDispatcherListEntry*>(link)->dispatcher;
            if (dispatcher && std::find(asked.begin(), asked.end(), dispatcher) == asked.end()) next = dispatcher;
        }
        // With no window left to ask, the wait stays in the list until an answer comes.
        if (!next) return;
        asked.push_back(next);
        WindowPort* window = next->Owner();
        // A true result means the window took the question; unless it was answered at once, the
        // next window is asked as well.
        if (window && window->AskCredentials(url, shown, info)) continue;
        // The listener is a fallback for windows that did not take the question, and is asked once
        // for the URL however many such windows there are.
        if (asked_listener) continue;
        asked_listener = true;
        AuthenticationListener* listener =
            GlobalWindowControllerManager ? GlobalWindowControllerManager->GetAuthenticationListener() : nullptr;
        if (!listener || listener->AskCredentials(url, shown, info) == 0) {
            // The load is ended while the wait still holds the record; removing the wait first
            // could free the record that EndAuthentication needs.
            EndAuthentication(url, LoadHandler::AuthEnd::kCancelled);
            FinishAuthentication(url);
            return;
        }
    }
}

// Builds a credential from the answer, files it on the host and sends the request again. The wait
// stays listed, marked as answered, until FinishAuthentication is called for the request.
void AuthenticationManager::SupplyCredentials(const char16_t* user_name, const char16_t* password, void* request) {
    AuthWait* wait = FindStarted(request);
    if (!wait || wait->answered) return;
    wait->answered = true;
    UrlRecord* url = wait->Record();
    HostRecord* host = wait->host.Get();
    if (!host || !wait->challenge) return;
    UniString name;
    ReportIfOutOfMemory(name.SetText(user_name) < 0 ? kStatusOutOfMemory : kStatusOk);
    ReportIfOutOfMemory(wait->proxy ? host->SetProxyUserName(name) : host->SetServerUserName(name));
    ByteText user;
    ByteText secret;
    if (!Utf8Copy(user_name, user) || !Utf8Copy(password, secret)) {
        WipeText(user);
        WipeText(secret);
        EndAuthentication(url, LoadHandler::AuthEnd::kOutOfMemory);
        return;
    }
    const int url_type = url->Name().GetType();
    AuthCredential* credential = nullptr;
    if ((wait->type & ~kAuthProxyBit) == kAuthBasic) {
        auto* basic = NewOrNull<BasicAuthCredential>(wait->port, wait->type, url_type);
        if (basic && basic->Set(wait->realm.Text(), user.Text(), secret.Text()) == kStatusOk) credential = basic;
        else delete basic;
    } else {
        auto* digest = NewOrNull<DigestAuthCredential>(wait->type, url_type, wait->port);
        if (digest && digest->Init(*wait->challenge, wait->realm.Text(), user.Text(), secret.Text()) == kStatusOk)
            credential = digest;
        else delete digest;
    }
    // Wiped before the first return below, so the scratch copies are gone whether or not the
    // credential was made.
    WipeText(user);
    WipeText(secret);
    if (!credential) {
        EndAuthentication(url, LoadHandler::AuthEnd::kOutOfMemory);
        return;
    }
    // The type is compared with its proxy bit in place, so the domain item applies to server
    // challenges alone.
    if (wait->type == kAuthDigest && AuthItemValue(*wait->challenge, "domain")) {
        // Deleted, with its aliases, when no URI of the domain covers the URL.
        if (!FileDigestByDomain(*wait, credential)) {
            EndAuthentication(url, LoadHandler::AuthEnd::kDomainMismatch);
            return;
        }
    } else {
        // A server's Digest credential without a domain is filed at "/", to serve the whole
        // server; the others are filed at the path of the URL that asked.
        ReportIfOutOfMemory(host->AddAuthElement(credential, wait->type == kAuthDigest ? "/" : url->Name().GetPath()));
    }
    // Filing comes before this, because AnswerOtherWaits finds credentials through the host record
    // and is not handed this pointer.
    ApplyCredential(url, credential);
    AnswerOtherWaits(*wait);
}

bool AuthenticationManager::FileDigestByDomain(AuthWait& wait, AuthCredential* credential) {
    UrlRecord* url = wait.Record();
    HostRecord* host = wait.host.Get();
    HeaderParameterList uris;
    ReportIfOutOfMemory(uris.Parse(AuthItemValue(*wait.challenge, "domain"), kDomainFlags));
    if (!uris.First()) {
        ReportIfOutOfMemory(host->AddAuthElement(credential, ""));
        return true;
    }
    const UrlName& name = url->Name();
    const std::string url_path = name.GetPath() ? name.GetPath() : "";
    const std::string url_host = name.GetHostName() ? name.GetHostName() : "";
    bool covered = false;
    std::vector<std::string> other_paths;
    for (const HeaderParameter* item = uris.First(); item && GlobalUrlManager; item = item->Next()) {
        std::string uri = item->Name() ? item->Name() : "";
        // Drops the fragment: "/a#b" becomes "/a". Without a '#', find gives npos, min turns that
        // into the size and erase removes nothing.
        uri.erase(std::min(uri.find('#'), uri.size()));
        UrlHandle resolved;
        if (!uri.empty() && uri[0] == '/') GlobalUrlManager->GetRelativeUrlFrom8Bit(wait.url, uri.c_str(), false, resolved);
        else GlobalUrlManager->GetUrlFrom8Bit(uri.c_str(), resolved);
        if (resolved.IsEmpty()) continue;
        const UrlName& result = resolved.Record()->Name();
        const int type = result.GetType();
        if (type != kUrlTypeHttp && type != kUrlTypeHttps) continue;
        const std::string path = result.GetPath() ? result.GetPath() : "";
        const int port = result.GetWrittenPort() ? result.GetWrittenPort() : type == kUrlTypeHttps ? 443 : 80;
        const bool same_server = result.GetHostName() && strcasecmp(result.GetHostName(), url_host.c_str()) == 0 &&
                                 port == wait.port;
        // A plain prefix test: "/docs/" covers "/docs/a.html" because the first six characters
        // agree. One credential can be filed at several paths this way.
        if (same_server && url_path.compare(0, path.size(), path) == 0) {
            ReportIfOutOfMemory(host->AddAuthElement(credential, path.c_str()));
            covered = true;
        } else {
            // Held back until the loop ends, because an alias refers to the credential, and that
            // is deleted when nothing covers the URL.
            other_paths.push_back(path);
        }
    }
    // Nothing has been filed on the host at this point, so the credential is still this method's
    // to delete.
    if (!covered) {
        delete credential;
        return false;
    }
    for (const std::string& path : other_paths) {
        auto* alias = NewOrNull<AuthCredentialAlias>(credential);
        if (!alias) MemoryManager::ReportStatus(kStatusOutOfMemory);
        else ReportIfOutOfMemory(host->AddAuthElement(alias, path.c_str()));
    }
    return true;
}

void AuthenticationManager::AnswerOtherWaits(const AuthWait& answered) {
    for (ListLink* link = waits_.First(); link;) {
        auto* other = static_cast<AuthWait*>(link);
        // Advanced before anything else, because RemoveWait below deletes the wait the link
        // belongs to.
        link = link->Next();
        // Waits not started are left out: they look for a kept credential themselves when their
        // turn comes.
        if (other == &answered || !other->started || other->answered || !other->host.Get()) continue;
        UrlRecord* url = other->Record();
        AuthElement* element = other->host.Get()->FindAuthElement(other->realm.Text(), other->port, nullptr,
                                                                  url->Name().GetType(), other->type);
        LoadHandler* handler = HandlerOf(url);
        if (!element || !handler) continue;
        const int sent =
            other->proxy ? handler->WasProxyCredentialSent(element) : handler->WasServerCredentialSent(element);
        // This load was already refused with the same credential, so its own question stays open.
        if (sent != 0) continue;
        // Marked before sending, so that an answer or refusal arriving from within the send is
        // ignored.
        other->answered = true;
        ApplyCredential(url, element);
        RemoveWait(other);
    }
}

void AuthenticationManager::RemoveWait(AuthWait* wait) {
    UrlLoadState* state = StateOf(wait->Record());
    // Done before the delete, since the wait's handle may be the last thing keeping the record
    // alive.
    if (LoadingInformation* info = state ? state->Info() : nullptr) info->ReleaseProxyAuthRecord();
    delete wait;
}

void AuthenticationManager::FinishAuthentication(void* request) {
    AuthWait* wait = FindStarted(request);
    if (!wait) return;
    RemoveWait(wait);
    // Posted and not called, so the next wait starts from the message and not inside whatever code
    // reported the end. If the remaining waits have all started, the message finds nothing to do.
    if (waits_.First() && GlobalDispatcher) (void)GlobalDispatcher->PostMessage(MSG_AUTH_PROCESS_WAITING, 0, 0);
}

void AuthenticationManager::CancelAuthentication(void* request) {
    AuthWait* wait = FindStarted(request);
    if (!wait || wait->answered) return;
    wait->answered = true;
    EndAuthentication(wait->Record(), LoadHandler::AuthEnd::kCancelled);
    if (HostRecord* host = wait->host.Get()) {
        // The remembered name is cleared, so the next question suggests the URL's name for a
        // server and none for a proxy.
        const UniString empty;
        ReportIfOutOfMemory(wait->proxy ? host->SetProxyUserName(empty) : host->SetServerUserName(empty));
    }
}

}  // namespace velka
