#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/text/byte_string.h"
#include "network/auth/digest_port.h"
#include "url/auth/auth_credential.h"

namespace velka {

class HeaderParameterList;

// The Digest algorithms: 1 MD5, 2 MD5-sess, 0 for any other name (case
// does not matter; null or empty is not a name here).
int IsSupportedDigestAlgorithm(const char* name);
// Finishes the digest and writes it as lower-case hexadecimal digits and a
// terminator (AuthDigest::kHexRoom bytes).
void HexDigest(AuthDigest& digest, char* output);

// A Digest credential (RFC 2617: MD5 and MD5-sess, qop "auth" and
// "auth-int", client nonce and nonce count, opaque, stale nonces,
// nextnonce). It keeps the password, since every request needs a fresh
// response; the password and H(A1) are wiped when they go.
class DigestAuthCredential : public AuthCredential {
public:
    // The credential's state.
    static constexpr int kUnusable = -1;
    static constexpr int kNewNonce = 0;
    static constexpr int kReady = 1;
    // Bits of the qop offered.
    static constexpr int kQopOffered = 1;
    static constexpr int kQopAuth = 2;
    static constexpr int kQopAuthInt = 4;

    DigestAuthCredential(int type, int url_type, std::uint16_t port) : AuthCredential(port, type, url_type) {}
    ~DigestAuthCredential() override;

    // SetNames, a copy of the password, then ParseChallenge; 0, -1 when the
    // challenge cannot be answered, -2 when out of memory.
    [[nodiscard]] int Init(const HeaderParameterList& challenge, const char* realm, const char* user_name,
                           const char* password);
    // Takes the challenge: a stale one renews only the nonce (and client
    // nonce) of a ready credential, any other starts over. 0, or -1 (the
    // credential is unusable).
    [[nodiscard]] int ParseChallenge(const HeaderParameterList& challenge);

    [[nodiscard]] int SetSecret(const char*) override { return 0; }
    // The Authorization value for the request; the nonce count rises by one
    // with each value. 0 with no value for a method it cannot name.
    [[nodiscard]] int GetAuthorizationFor(ByteString& value, const AuthorizationInput& input) override;
    // nextnonce: the new nonce (and client nonce; H(A1) again for MD5-sess).
    [[nodiscard]] int ProcessAuthenticationInfo(const HeaderParameterList& header) override;
    [[nodiscard]] int TakeChallenge(const HeaderParameterList& challenge) override { return ParseChallenge(challenge); }

    int State() const { return state_; }
    int Algorithm() const { return algorithm_; }
    int QopBits() const { return qop_; }
    std::uint32_t NonceCount() const { return nonce_count_; }
    const char* ClientNonce() const { return client_nonce_.Text(); }
    const char* HA1() const { return h_a1_.Text(); }

private:
    // A new client nonce: 32 random bytes in Base64; 0 or a negative status.
    [[nodiscard]] int MakeClientNonce();
    // H(A1) from the names and password, and for MD5-sess from the nonce and
    // client nonce; 0 or a negative status.
    [[nodiscard]] int ComputeHA1();
    [[nodiscard]] int ComputeResponse(ByteString& value, const AuthorizationInput& input);

    ByteString password_;
    int state_ = kNewNonce;
    ByteString nonce_;
    std::uint32_t nonce_count_ = 0;
    ByteString client_nonce_;
    ByteString opaque_;
    bool has_opaque_ = false;
    int algorithm_ = 0;
    std::unique_ptr<AuthDigest> digest_;
    ByteString h_a1_;
    int qop_ = 0;
};

// The digest of the pieces joined with ":" as lower-case hexadecimal (a
// null piece adds nothing but its separator), into AuthDigest::kHexRoom
// bytes.
void DigestOfPieces(AuthDigest& digest, std::initializer_list<const char*> pieces, char* hex);

}  // namespace velka
