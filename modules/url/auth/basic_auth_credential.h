#pragma once

#include "url/auth/auth_credential.h"

namespace velka {

// A Basic credential: it keeps only the header value ("Basic " and the
// Base64 form of "user:password"), wiped when it is replaced or dropped.
class BasicAuthCredential : public AuthCredential {
public:
    // The longest "user:password" text that is encoded (with two bytes of
    // room), and the longest Base64 text.
    static constexpr std::size_t kLongestPair = 2048;
    static constexpr std::size_t kLongestEncoded = 2046;

    using AuthCredential::AuthCredential;
    ~BasicAuthCredential() override { header_value_.Wipe(); }

    // SetNames, then SetSecret; 0 or -2.
    [[nodiscard]] int Set(const char* realm, const char* user_name, const char* password);
    // Builds the header value from the user name and the password (null:
    // empty); an empty user name or a pair too long leaves it empty. 0 or
    // -2.
    [[nodiscard]] int SetSecret(const char* password) override;
    // A copy of the header value; -2 when there is none or it cannot be
    // copied. The request details do not matter.
    [[nodiscard]] int GetAuthorizationFor(ByteString& value, const AuthorizationInput& input) override;

private:
    ByteString header_value_;
};

}  // namespace velka
