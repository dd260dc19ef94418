#pragma once

#include <cstdint>
#include <string>

namespace velka {

// What a question for a user name and password tells the user, built by
// the authentication manager for each question: who asks (the server, or
// the proxy, perhaps again after a rejected answer), for which protection
// space (host, port and realm), the name to suggest, how the password
// travels and how well the exchange is protected.
struct AuthRequestInfo {
    enum class Kind { kServer, kServerAgain, kProxy, kProxyAgain };

    Kind kind = Kind::kServer;
    std::string host_name;
    std::uint16_t port = 0;
    // The last user name given for the host in this role, else the URL's.
    std::u16string user_name;
    std::string realm;
    // "Basic Authentication: Clear text" or "Digest Authentication :
    // Password not passed directly"; empty for other schemes.
    std::string description;
    // 0 clear text, 1 protected, 2 protected and over a secure connection.
    int protection_level = 0;
};

}  // namespace velka
