/*
 * Keeps error pairs within a fixed set of classes and codes. The filter looks a code up in the
 * table and replaces an unknown value instead of refusing it, so storing a pair cannot fail.
 */
#include "security/objects/ssl_error_codes.h"

#include <algorithm>
#include <array>

namespace velka {

namespace {

// The order carries no meaning, as the lookup is linear. 511 is absent, so the filter has to let
// it through by itself.
constexpr std::array kAcceptedCodes = {
    kSslCloseNotify, kSslUnexpectedMessage, kSslBadRecordMac, kSslDecryptionFailed, kSslRecordOverflow,
    kSslDecompressionFailure, kSslHandshakeFailure, kSslNoCertificate, kSslBadCertificate,
    kSslUnsupportedCertificate, kSslCertificateRevoked, kSslCertificateExpired, kSslCertificateUnknown,
    kSslIllegalParameter, kSslUnknownCa, kSslAccessDenied, kSslDecodeError, kSslDecryptError,
    kSslExportRestriction, kSslProtocolVersion, kSslInsufficientSecurity, kSslInternalError, kSslUserCanceled,
    kSslNoRenegotiation, kSslV2NoCertificate, kSslCertificateRejected, kSslV2UnsupportedCertificate,
    kSslV2NoCipher, kSslV2Disabled, kSslOutOfMemory, kSslCertificateNotYetValid, kSslAllVersionsDisabled,
    kSslStoreNotLoaded, kSslNoSecurityStore,
    // Accepted, raised nowhere.
    1360, 1616, 1872, kSslNotEncrypted};

}  // namespace

bool IsAcceptedSslCode(int code) {
    return std::find(kAcceptedCodes.begin(), kAcceptedCodes.end(), code) != kAcceptedCodes.end();
}

SslErrorPair FilterSslErrorPair(int error_class, int code) {
    SslErrorPair pair;
    const bool known_class =
        error_class == kSslClassNone || error_class == kSslClassWarning || error_class == kSslClassFatal;
    // Class and code are filtered independently: (2, 40) stays as it is, while (3, 999) becomes
    // (511, 80).
    pair.error_class = known_class ? error_class : kSslClassInternal;
    pair.code = (code == kSslNoCode || IsAcceptedSslCode(code)) ? code : kSslInternalError;
    return pair;
}

}  // namespace velka
