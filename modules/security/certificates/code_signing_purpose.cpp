#include "security/certificates/code_signing_purpose.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

#include <cstdint>

namespace velka {

namespace {

// The purpose's number: one the library does not use for a purpose of its
// own (its numbers run up to X509_PURPOSE_MAX).
constexpr int kCodeSigningPurposeId = X509_PURPOSE_MAX + 100;
constexpr char kShortName[] = "codesign";
constexpr char kName[] = "Code signing";
// The library's answer for an authority guessed from its key usage alone.
constexpr int kGuessedAuthority = 2;

// The bits of the Netscape certificate type (0 without the extension).
int NetscapeType(const X509* certificate) {
    auto* bits = static_cast<ASN1_BIT_STRING*>(X509_get_ext_d2i(certificate, NID_netscape_cert_type, nullptr, nullptr));
    const int type = bits && bits->length > 0 ? bits->data[0] : 0;
    ASN1_BIT_STRING_free(bits);
    return type;
}

int CheckCodeSigning(const X509_PURPOSE* /*purpose*/, const X509* certificate, int issuer) {
    auto* x = const_cast<X509*>(certificate);
    const std::uint32_t flags = X509_get_extension_flags(x);
    if ((flags & EXFLAG_XKUSAGE) && !(X509_get_extended_key_usage(x) & XKU_CODE_SIGN)) return 0;
    const bool has_type = (flags & EXFLAG_NSCERT) != 0;
    if (issuer) {
        const int authority = X509_check_ca(x);
        if (authority == 0) return 0;
        if (has_type) return (NetscapeType(x) & NS_OBJSIGN_CA) ? authority : 0;
        return authority == kGuessedAuthority ? 0 : authority;
    }
    if (has_type && !(NetscapeType(x) & NS_OBJSIGN)) return 0;
    if ((flags & EXFLAG_KUSAGE) && !(X509_get_key_usage(x) & KU_DIGITAL_SIGNATURE)) return 0;
    return 1;
}

}  // namespace

bool AddCodeSigningPurpose() {
    const int existing = X509_PURPOSE_get_by_sname(kShortName);
    const int id = existing >= 0 ? X509_PURPOSE_get_id(X509_PURPOSE_get0(existing)) : kCodeSigningPurposeId;
    const bool added = X509_PURPOSE_add(id, X509_TRUST_OBJECT_SIGN, 0, CheckCodeSigning, kName, kShortName, nullptr) == 1;
    ERR_clear_error();
    return added;
}

}  // namespace velka
