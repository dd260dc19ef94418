#pragma once

namespace velka {

// The error pairs of the secure layer are modelled on the alerts of SSL 3.0
// and TLS 1.0: the class is the alert level, the code the alert description,
// widened by private codes whose low 8 bits hold the description they are
// sent as and whose upper bits number the variant.

// Classes.
inline constexpr int kSslClassNone = 0;
inline constexpr int kSslClassWarning = 1;
inline constexpr int kSslClassFatal = 2;
// A locally detected failure that has no alert level of its own.
inline constexpr int kSslClassInternal = 511;

// Codes: the alert descriptions.
inline constexpr int kSslCloseNotify = 0;
inline constexpr int kSslUnexpectedMessage = 10;
inline constexpr int kSslBadRecordMac = 20;
inline constexpr int kSslDecryptionFailed = 21;
inline constexpr int kSslRecordOverflow = 22;
inline constexpr int kSslDecompressionFailure = 30;
inline constexpr int kSslHandshakeFailure = 40;
inline constexpr int kSslNoCertificate = 41;
inline constexpr int kSslBadCertificate = 42;
inline constexpr int kSslUnsupportedCertificate = 43;
inline constexpr int kSslCertificateRevoked = 44;
inline constexpr int kSslCertificateExpired = 45;
inline constexpr int kSslCertificateUnknown = 46;
inline constexpr int kSslIllegalParameter = 47;
inline constexpr int kSslUnknownCa = 48;
inline constexpr int kSslAccessDenied = 49;
inline constexpr int kSslDecodeError = 50;
inline constexpr int kSslDecryptError = 51;
inline constexpr int kSslExportRestriction = 60;
inline constexpr int kSslProtocolVersion = 70;
inline constexpr int kSslInsufficientSecurity = 71;
inline constexpr int kSslInternalError = 80;
inline constexpr int kSslUserCanceled = 90;
inline constexpr int kSslNoRenegotiation = 100;
// Private codes.
inline constexpr int kSslV2NoCipher = 296;
inline constexpr int kSslV2NoCertificate = 298;
inline constexpr int kSslCertificateNotYetValid = 317;
inline constexpr int kSslOutOfMemory = 336;
inline constexpr int kSslNotEncrypted = 346;
inline constexpr int kSslV2Disabled = 552;
inline constexpr int kSslCertificateRejected = 554;
inline constexpr int kSslAllVersionsDisabled = 592;
inline constexpr int kSslV2UnsupportedCertificate = 810;
inline constexpr int kSslStoreNotLoaded = 848;
inline constexpr int kSslNoSecurityStore = 1104;
// The code of the no-error pair, and of an error without a code.
inline constexpr int kSslNoCode = 511;

// An error pair: (kSslClassNone, kSslNoCode) is no error.
struct SslErrorPair {
    int error_class = kSslClassNone;
    int code = kSslNoCode;

    friend bool operator==(const SslErrorPair&, const SslErrorPair&) = default;
};

// True for the codes a pair may hold (kSslNoCode apart).
[[nodiscard]] bool IsAcceptedSslCode(int code);

// The pair as it is stored: a class other than 0, 1 and 2 becomes 511; a code
// that is neither 511 nor accepted becomes internal_error (80).
[[nodiscard]] SslErrorPair FilterSslErrorPair(int error_class, int code);

}  // namespace velka
