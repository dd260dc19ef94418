#pragma once

namespace velka {

class LoadingInformation;
class ReceivedHeaderList;
class RequestTarget;
class UrlRecord;

// Where a load's authentication stands towards the proxy or the server.
enum class AuthState : unsigned { kNone = 0, kChallengeSeen = 1, kCredentialsSent = 2 };

[[nodiscard]] AuthState GetAuthState(const LoadingInformation& info, bool proxy);
void SetAuthState(LoadingInformation& info, bool proxy, AuthState state);

// A 401 or 407 answer's challenges ("WWW-Authenticate", or for a proxy
// "Proxy-Authenticate") kept in the URL's loading information for the
// authentication manager, with the hosts and ports the request went to.
// False when the answer brings none, or when they cannot be kept (out of
// memory reported).
bool KeepAuthChallenge(LoadingInformation& info, const ReceivedHeaderList& headers, bool proxy,
                       const RequestTarget& target);

// Hands the URL's kept challenge to the authentication manager once the
// load's authentication state for the side (proxy or server) is no longer
// none (a rejected credential is asked for again): true when the manager
// took over the load.
bool QueueAuthChallenge(UrlRecord* url, LoadingInformation& info, bool proxy);

}  // namespace velka
