/*
 * Keeps a load's authentication progress and its latest challenge in the loading information. The
 * state takes two flag bits for the proxy and two for the server, so the sides advance
 * independently. KeepAuthChallenge copies the answer's challenge headers and leaves the state
 * alone. QueueAuthChallenge refuses while the state is still none, so a caller sets the state
 * between the two calls.
 */
#include "network/http/auth_challenge.h"

#include <cstdint>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "netbase/headers/received_header.h"
#include "netbase/headers/received_header_list.h"
#include "network/auth/authentication_manager.h"
#include "network/http/request_target.h"
#include "url/loading/loading_information.h"
#include "url/loading/proxy_auth_record.h"

namespace velka {

namespace {

int Shift(bool proxy) {
    return proxy ? LoadingInformation::kProxyAuthShift : LoadingInformation::kServerAuthShift;
}

}  // namespace

AuthState GetAuthState(const LoadingInformation& info, bool proxy) {
    return static_cast<AuthState>((info.Flags() >> Shift(proxy)) & 3u);
}

void SetAuthState(LoadingInformation& info, bool proxy, AuthState state) {
    // Both bits are cleared first: going from kChallengeSeen (1) to kCredentialsSent (2) by adding
    // bits alone would leave 3, which is no state.
    info.SetFlags(3u << Shift(proxy), false);
    info.SetFlags(static_cast<std::uint32_t>(state) << Shift(proxy), true);
}

bool KeepAuthChallenge(LoadingInformation& info, const ReceivedHeaderList& headers, bool proxy,
                       const RequestTarget& target) {
    const char* name = proxy ? "Proxy-Authenticate" : "WWW-Authenticate";
    if (!headers.FindHeader(name)) return false;
    if (!info.EnsureProxyAuthRecord()) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return false;
    }
    ProxyAuthRecord& record = *info.ProxyAuth();
    // The record may hold an earlier answer's lines; a new answer replaces them.
    record.headers.DeleteAll();
    record.host_a.Set(target.connect_host.Get());
    record.value_a = target.connect_port;
    record.host_b.Set(target.origin_host.Get());
    record.value_b = target.origin_port;
    for (const ReceivedHeader* header = headers.FindHeader(name); header; header = headers.FindHeader(name, header)) {
        auto* line = NewOrNull<HeaderLine>();
        // A header without a value is kept as an empty line. On failure the line is not in the
        // list yet, so it is deleted here, and the record is released so that no partial set of
        // challenges remains.
        if (!line || line->name.SetText(name) < 0 || line->text.SetText(header->Value() ? header->Value() : "") < 0) {
            delete line;
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            info.ReleaseProxyAuthRecord();
            return false;
        }
        line->AppendTo(&record.headers);
    }
    return true;
}

bool QueueAuthChallenge(UrlRecord* url, LoadingInformation& info, bool proxy) {
    const AuthState state = GetAuthState(info, proxy);
    if (state == AuthState::kNone || !GlobalAuthenticationManager) return false;
    return GlobalAuthenticationManager->QueueAuthenticationChallenge(url, state == AuthState::kCredentialsSent) != 0;
}

}  // namespace velka
