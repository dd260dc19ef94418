#include "security/objects/crypto_library.h"

#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/provider.h>
#include <openssl/x509.h>

#include "security/objects/ssl_error_status.h"

namespace velka {

bool LoadCryptoProviders() {
    // Loaded once for the life of the process; libcrypto unloads them at exit.
    static OSSL_PROVIDER* const default_provider = OSSL_PROVIDER_load(nullptr, "default");
    static OSSL_PROVIDER* const legacy_provider = OSSL_PROVIDER_load(nullptr, "legacy");
    (void)legacy_provider;
    ERR_clear_error();
    return default_provider != nullptr;
}

namespace {

// Errors that leave the operation sound: a certificate already in a store, an
// unknown purpose, and a signature or key algorithm the library lacks (MD2
// signatures and the like, which then simply do not verify).
bool IsIgnoredCryptoError(int library, int reason) {
    if (library == ERR_LIB_X509)
        return reason == X509_R_CERT_ALREADY_IN_HASH_TABLE || reason == X509_R_UNKNOWN_PURPOSE_ID;
    if (library == ERR_LIB_ASN1)
        return reason == ASN1_R_UNKNOWN_MESSAGE_DIGEST_ALGORITHM || reason == ASN1_R_UNKNOWN_PUBLIC_KEY_TYPE ||
               reason == ASN1_R_UNSUPPORTED_PUBLIC_KEY_TYPE;
    return false;
}

}  // namespace

bool DrainCryptoLibraryErrors() {
    bool found = false;
    while (ERR_get_error() != 0) found = true;
    return found;
}

bool CheckCryptoLibraryErrors(SslErrorStatus& status) {
    bool found = false;
    bool decoding = false;
    while (const unsigned long error = ERR_get_error()) {
        const int library = ERR_GET_LIB(error);
        if (IsIgnoredCryptoError(library, ERR_GET_REASON(error))) continue;
        found = true;
        if (library == ERR_LIB_X509 || library == ERR_LIB_ASN1) decoding = true;
    }
    if (!found) return false;
    if (decoding) status.Raise(kSslClassFatal, kSslDecodeError);
    else status.Raise(kSslClassInternal, kSslInternalError);
    return true;
}

}  // namespace velka
