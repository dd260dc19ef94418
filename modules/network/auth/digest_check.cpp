/*
 * Checks an Authentication-Info header against the values kept from the request's own Digest
 * value. StartBody makes a new MD5 digest, UpdateBody feeds it the response body, and Verify
 * recomputes the server's proof from the kept texts. With "auth-int" the body must be fed whole
 * before Verify runs with final true, since HexDigest then finishes the running digest.
 */
#include "network/auth/digest_check.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netbase/headers/header_parameter_list.h"
#include "network/auth/auth_items.h"
#include "network/auth/digest_auth_credential.h"

namespace velka {

bool DigestCheck::StartBody() {
    body_.reset(GlobalDigestAuthMakers ? GlobalDigestAuthMakers->CreateMd5() : nullptr);
    if (body_) body_->Reset();
    return body_ != nullptr;
}

void DigestCheck::Drop() {
    Clear();
    body_.reset();
}

void DigestCheck::UpdateBody(const void* data, std::size_t length) {
    if (body_ && length) body_->Update(data, length);
}

DigestCheck::Result DigestCheck::Verify(const HeaderParameterList& header, bool final) {
    // With no Digest value recorded there is nothing to compare, so the header passes.
    if (!filled) return Result::kVerified;
    const char* qop = AuthItemValue(header, "qop");
    const bool integrity = qop && strcasecmp(qop, "auth-int") == 0;
    if (qop && !integrity && strcasecmp(qop, "auth") != 0) return Result::kFailed;
    // Without a body digest waiting would bring nothing, so the check goes on at once.
    if (integrity && !final && body_) return Result::kNeedsBody;
    bool passed = true;
    if (const char* value = AuthItemValue(header, "cnonce"))
        passed = !client_nonce.IsEmpty() && std::strcmp(value, client_nonce.Text()) == 0;
    const char* count = AuthItemValue(header, "nc");
    if (!count) count = AuthItemValue(header, "nonce-count");
    // A count is accepted only beside a qop. The first character must be a hexadecimal digit
    // because strtoul would also take blanks or a sign; "0000000a" matches a count of 10.
    if (passed && count)
        passed = qop && std::isxdigit(static_cast<unsigned char>(*count)) &&
                 std::strtoul(count, nullptr, 16) == nonce_count;
    const char* rspauth = AuthItemValue(header, "rspauth");
    if (passed && rspauth) {
        std::unique_ptr<AuthDigest> digest(GlobalDigestAuthMakers ? GlobalDigestAuthMakers->CreateMd5() : nullptr);
        if (!digest) return Result::kFailed;
        char body[AuthDigest::kHexRoom] = "";
        // With no body digest, the lone null piece yields the digest of empty input.
        if (integrity) {
            if (body_) HexDigest(*body_, body);
            else DigestOfPieces(*digest, {nullptr}, body);
        }
        char h_a2[AuthDigest::kHexRoom];
        if (integrity) DigestOfPieces(*digest, {"", uri.Text(), body}, h_a2);
        else DigestOfPieces(*digest, {"", uri.Text()}, h_a2);
        char expected[AuthDigest::kHexRoom];
        // Eight hexadecimal digits hold any 32-bit count, plus the terminator: 10 becomes
        // "0000000a".
        char counted[9];
        std::snprintf(counted, sizeof counted, "%08x", static_cast<unsigned>(nonce_count));
        if (qop)
            DigestOfPieces(*digest, {h_a1.Text(), nonce.Text(), counted, client_nonce.Text(), qop, h_a2}, expected);
        else
            DigestOfPieces(*digest, {h_a1.Text(), nonce.Text(), h_a2}, expected);
        passed = strcasecmp(expected, rspauth) == 0;
    }
    return passed ? Result::kVerified : Result::kFailed;
}

}  // namespace velka
