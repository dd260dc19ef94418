#pragma once

#include <cstdint>
#include <memory>

#include "core/text/text_buffer.h"
#include "core/text/uni_string.h"
#include "core/text/uni_string_array.h"
#include "security/objects/ssl_byte_vector.h"

namespace velka {

// One number of a key as shown in the details.
struct CertificateKeyEntry {
    bool negative = false;
    UniString label;
    SslVector16 value;
};

// One extension as shown in the details.
struct CertificateExtensionEntry {
    bool critical = false;
    UniString label;
    UniString value_text;
    // Shown as a dump when there is no value text.
    SslVector16 raw_value;
};

// Language strings of the detail text.
inline constexpr int kDetailRsaModulusPublic = 21346;
inline constexpr int kDetailRsaModulusPrivate = 21347;
inline constexpr int kDetailRsaExponentPublic = 21348;
inline constexpr int kDetailRsaExponentPrivate = 21349;
inline constexpr int kDetailRsaPrivateExponent = 21350;
inline constexpr int kDetailRawPublicKey = 21364;
inline constexpr int kDetailUnknownExtension = 21365;
inline constexpr int kDetailUnknownSignature = 21367;
inline constexpr int kDetailVersion = 21368;
inline constexpr int kDetailSerialNumber = 21369;
inline constexpr int kDetailValidFrom = 21370;
inline constexpr int kDetailValidUntil = 21371;
inline constexpr int kDetailFingerprint = 21372;
inline constexpr int kDetailKeyAlgorithm = 21373;
inline constexpr int kDetailSignatureAlgorithm = 21374;
inline constexpr int kDetailExtensions = 21375;
inline constexpr int kDetailCriticalMarker = 21376;
inline constexpr int kDetailStoredKeyLabel = 21461;

// Everything the certificate dialogs show of one certificate (or of one
// stored key), as texts and byte strings; SslCertificate::FillDetails fills
// it and FormatCertificateDetails writes it out.
class CertificateDetails {
public:
    // The RSA key entries: the title and the eight numbers.
    static constexpr std::uint16_t kRsaEntryCount = 9;

    CertificateDetails() = default;
    CertificateDetails(const CertificateDetails&) = delete;
    CertificateDetails& operator=(const CertificateDetails&) = delete;

    // Empties every text and vector, frees the entries, counts and the
    // stored-key flag to 0.
    void Clear();

    std::int32_t version = 0;
    std::int32_t spare = 0;
    UniStringArray subject;
    UniStringArray issuer;
    UniString serial_number;
    UniString valid_from;
    UniString valid_until;
    SslVector16 md5_fingerprint;
    SslVector16 sha1_fingerprint;
    UniString signature_algorithm;
    SslVector32 signature;
    bool stored_key = false;
    UniString stored_key_text;
    SslVector32 stored_key_bytes;
    std::uint16_t key_count = 0;
    UniString key_algorithm;
    std::unique_ptr<CertificateKeyEntry[]> keys;
    std::uint16_t extension_count = 0;
    std::unique_ptr<CertificateExtensionEntry[]> extensions;
};

// The text of a language string (empty without a language table). Answers 0
// or a negative status.
[[nodiscard]] int LanguageLabel(int id, UniString& text);

// Appends the detail text of the record, and the subject and issuer names
// (their non-empty parts, one a line) to their own outputs. Answers 0 or the
// first failing status; what was written stays.
[[nodiscard]] int FormatCertificateDetails(const CertificateDetails& details, TextBuffer& text, TextBuffer& subject,
                                           TextBuffer& issuer);

}  // namespace velka
