#pragma once

#include <cstddef>
#include <memory>

#include "network/auth/digest_port.h"
#include "url/auth/auth_element.h"

namespace velka {

class HeaderParameterList;

// What a request's Digest value was made from, for the server or the
// proxy, and the digest of the response body for "auth-int": the server's
// Authentication-Info is checked against it once the response came.
class DigestCheck : public DigestUse {
public:
    // The result of Verify.
    enum class Result : int { kFailed = 0, kVerified = 1, kNeedsBody = 2 };

    // Starts the body digest for a value just written; false when it cannot
    // be made.
    [[nodiscard]] bool StartBody();
    // Wipes the texts and drops the body digest.
    void Drop();
    // Feeds response body bytes.
    void UpdateBody(const void* data, std::size_t length);
    bool HasBodyDigest() const { return body_ != nullptr; }

    // Checks the parsed Authentication-Info: every item present must fit
    // (qop, cnonce, nc, rspauth computed with A2 = ":" request-URI, and
    // ":" H(body) for "auth-int"). kNeedsBody for "auth-int" before the body
    // is complete (final false).
    [[nodiscard]] Result Verify(const HeaderParameterList& header, bool final);

private:
    std::unique_ptr<AuthDigest> body_;
};

}  // namespace velka
