#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/text/byte_string.h"
#include "url/records/url_allocated.h"

namespace velka {

class AuthCredentialAlias;
class HeaderParameterList;
class UploadElement;
class UrlRecord;

// The kind of a stored credential: its scheme, plus kAuthProxyBit for a
// proxy's.
inline constexpr int kAuthNone = 0;
inline constexpr int kAuthProxyBit = 4;
inline constexpr int kAuthBasic = 8;
inline constexpr int kAuthProxyBasic = kAuthBasic + kAuthProxyBit;
inline constexpr int kAuthDigest = 16;
inline constexpr int kAuthProxyDigest = kAuthDigest + kAuthProxyBit;

// The URL type an alias without a target answers.
inline constexpr int kAuthUnknownUrlType = 36;

// What a Digest value was made from, kept with the request that carried it
// so that the server's Authentication-Info can be checked against it. The
// texts are wiped when they are replaced or dropped.
class DigestUse {
public:
    DigestUse() = default;
    ~DigestUse() { Clear(); }
    DigestUse(const DigestUse&) = delete;
    DigestUse& operator=(const DigestUse&) = delete;

    void Clear();

    // Set by the credential that wrote a value from these.
    bool filled = false;
    ByteString h_a1;
    ByteString nonce;
    ByteString client_nonce;
    // The request-URI of the value (host:port for a tunnel's CONNECT).
    ByteString uri;
    std::uint32_t nonce_count = 0;
};

// What a credential needs of the request it answers.
struct AuthorizationInput {
    UrlRecord* url = nullptr;
    // The request's method code (LoadingInformation::Method).
    int method = 0;
    // The request is the CONNECT of a tunnel to a secure origin.
    bool tunnel = false;
    const char* request_uri = nullptr;
    const char* origin_host = nullptr;
    std::uint16_t origin_port = 0;
    // The request's body text (POST and PUT); null without one.
    const char* body_text = nullptr;
    // The request's body element (POST and PUT), in place of a text; null
    // without one. Hashing it rewinds it.
    UploadElement* body_upload = nullptr;
    // Where a Digest value records what it was made from (the server's or
    // the proxy's, by the credential's kind); null keeps no record.
    DigestUse* server_use = nullptr;
    DigestUse* proxy_use = nullptr;
};

// A credential or an alias of one, kept on the host record of the server or
// proxy it answers. Each element has an id of its own (1, 2, 3, ...; never
// reused) by which a request remembers which credential it carried.
class AuthElement : public ListLink, public UrlAllocated {
public:
    AuthElement();
    // Leaves the list it is in.
    ~AuthElement() override;

    std::uint32_t Id() const { return id_; }
    // The id of the credential an alias stands for; 0 for a credential.
    virtual std::uint32_t GetTargetId() const { return 0; }
    virtual int GetUrlType() const = 0;
    virtual std::uint16_t GetPort() const = 0;
    virtual const char* GetRealm() const = 0;
    virtual const char* GetUserName() const = 0;
    virtual int GetType() const = 0;
    // A new header value for the request: 0 (the value may be empty when
    // there is nothing to send), -2 when it cannot be made, another
    // negative status when the request cannot be answered.
    [[nodiscard]] virtual int GetAuthorizationFor(ByteString& value, const AuthorizationInput& input) = 0;
    [[nodiscard]] virtual int SetSecret(const char* password) = 0;
    virtual void RemoveAlias(AuthCredentialAlias*) {}
    // 0 when registered; -1 when this element takes no aliases.
    [[nodiscard]] virtual int AddAlias(AuthCredentialAlias*) { return -1; }
    // The server's Authentication-Info (or Proxy-Authentication-Info).
    [[nodiscard]] virtual int ProcessAuthenticationInfo(const HeaderParameterList&) { return 0; }
    // A new challenge of the same realm for a credential that was sent (a
    // stale Digest nonce); -1 for kinds that take none.
    [[nodiscard]] virtual int TakeChallenge(const HeaderParameterList&) { return -1; }

private:
    std::uint32_t id_;
};

}  // namespace velka
