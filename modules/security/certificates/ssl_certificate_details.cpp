/*
 * Builds the readable details of one chain certificate, from serial, names and dates to key,
 * extensions and signature. FillDetails drives the work from top to bottom and hands the serial,
 * the RSA numbers and the extension values to the helpers above it. Those that need libcrypto's
 * printed form let it write into a memory BIO and copy the result into a UniString before freeing
 * the BIO. Helpers report failure by throwing, and FillDetails turns a thrown int into a false
 * result.
 */
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/x509v3.h>

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <new>

#include "security/certificates/certificate_details.h"
#include "security/certificates/certificate_text.h"
#include "security/certificates/ssl_certificate.h"
#include "security/objects/crypto_library.h"

namespace velka {

namespace {

// The RSA numbers in the order of the details, with their labels for a
// public key and for a private one.
struct RsaNumber {
    const char* name;
    int public_label;
    int private_label;
};

// Row i fills key entry i + 1, so reordering rows reorders the details. Only the modulus and the
// public exponent have two different labels; the rows from the private exponent on exist in
// private keys alone, so both columns agree.
constexpr RsaNumber kRsaNumbers[] = {
    {OSSL_PKEY_PARAM_RSA_N, kDetailRsaModulusPublic, kDetailRsaModulusPrivate},
    {OSSL_PKEY_PARAM_RSA_E, kDetailRsaExponentPublic, kDetailRsaExponentPrivate},
    {OSSL_PKEY_PARAM_RSA_D, kDetailRsaPrivateExponent, kDetailRsaPrivateExponent},
    {OSSL_PKEY_PARAM_RSA_FACTOR1, kDetailRsaPrivateExponent + 1, kDetailRsaPrivateExponent + 1},
    {OSSL_PKEY_PARAM_RSA_FACTOR2, kDetailRsaPrivateExponent + 2, kDetailRsaPrivateExponent + 2},
    {OSSL_PKEY_PARAM_RSA_EXPONENT1, kDetailRsaPrivateExponent + 3, kDetailRsaPrivateExponent + 3},
    {OSSL_PKEY_PARAM_RSA_EXPONENT2, kDetailRsaPrivateExponent + 4, kDetailRsaPrivateExponent + 4},
    {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, kDetailRsaPrivateExponent + 5, kDetailRsaPrivateExponent + 5},
};

// What a memory I/O object holds.
struct BioText {
    // Points into the BIO's own buffer: it must be used before the BIO is written to, reset or
    // freed.
    const char* bytes;
    int length;
};

BioText ContentsOf(BIO* bio) {
    char* bytes = nullptr;
    const long length = BIO_get_mem_data(bio, &bytes);
    // An empty buffer, or one too long for an int, is reported as length 0, so callers need only
    // test the length.
    return {bytes, length > 0 && length <= std::numeric_limits<int>::max() ? static_cast<int>(length) : 0};
}

// The serial as a decimal number when it fits 32 bits without sign, else
// "0x" and libcrypto's hexadecimal form.
void SerialText(const ASN1_INTEGER* serial, UniString& text) {
    std::int64_t value = 0;
    // 4294967295 is still shown in decimal, while 4294967296 takes the other path and becomes
    // 0x0100000000. Negative serials and those beyond 64 bits go that way too.
    if (ASN1_INTEGER_get_int64(&value, serial) == 1 && value >= 0 && value <= 0xFFFFFFFF) {
        char buffer[24];
        std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
        text.SetLatin1OrThrow(buffer);
        return;
    }
    text.SetLatin1OrThrow("0x");
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) ThrowStatus(kStatusOutOfMemory);
    i2a_ASN1_INTEGER(bio, serial);
    const BioText hex = ContentsOf(bio);
    if (hex.length > 0) text.AppendLatin1OrThrow(hex.bytes, hex.length);
    BIO_free(bio);
}

// An extension's value as libcrypto prints it, its leading blanks and tabs
// dropped; bytes outside printable ASCII other than line feeds escaped.
void ExtensionText(X509_EXTENSION* extension, UniString& text) {
    BIO* bio = BIO_new(BIO_s_mem());
    if (!bio) ThrowStatus(kStatusOutOfMemory);
    // With flag 0 libcrypto refuses an extension it doesn't know or can't parse. The reset then
    // discards any partial output before the raw value is printed instead. The indent of 16 is
    // what the blank skipping below removes from the first line.
    if (X509V3_EXT_print(bio, extension, 0, 16) != 1) {
        (void)BIO_reset(bio);
        ASN1_STRING_print(bio, X509_EXTENSION_get_data(extension));
    }
    const BioText printed = ContentsOf(bio);
    int start = 0;
    while (start < printed.length && (printed.bytes[start] == ' ' || printed.bytes[start] == '\t')) ++start;
    // Splits at line feeds so that the escaping never sees one, and puts each back unescaped. For
    // "A\nB" the first round appends "A" and the line feed and moves i to 2; the second appends
    // "B" and ends the loop with i at 4.
    for (int i = start; i < printed.length;) {
        int end = i;
        while (end < printed.length && printed.bytes[end] != '\n') ++end;
        ThrowIfFailed(AppendEscapedText(reinterpret_cast<const unsigned char*>(printed.bytes + i), end - i, text));
        if (end < printed.length) text.AppendLatin1OrThrow("\n");
        i = end + 1;
    }
    BIO_free(bio);
}

void FillRsaEntries(EVP_PKEY* key, CertificateDetails& details) {
    BIGNUM* private_exponent = nullptr;
    // A key counts as private when its private exponent can be fetched. The number is a fresh copy
    // that serves only this test, so it is wiped and freed at once.
    const bool is_private = EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_D, &private_exponent) == 1;
    BN_clear_free(private_exponent);
    char title[64];
    std::snprintf(title, sizeof title, "%s (%d bit):", is_private ? "Private-Key" : "Public-Key",
                  EVP_PKEY_get_bits(key));
    // Entry 0 carries only the title, such as "Public-Key (2048 bit):", and no value.
    details.keys[0].label.SetLatin1OrThrow(title);
    for (std::uint16_t i = 0; i < CertificateDetails::kRsaEntryCount - 1; ++i) {
        // Must start as null in each round, so that libcrypto allocates a new number, which is
        // freed at the end of the round.
        BIGNUM* number = nullptr;
        // A number the key lacks leaves its entry untouched rather than moving later ones up, so
        // each number keeps a fixed position.
        if (EVP_PKEY_get_bn_param(key, kRsaNumbers[i].name, &number) != 1 || !number) continue;
        CertificateKeyEntry& entry = details.keys[i + 1];
        ThrowIfFailed(LanguageLabel(is_private ? kRsaNumbers[i].private_label : kRsaNumbers[i].public_label,
                                    entry.label));
        // BN_bn2bin writes the magnitude alone, big-endian and without leading zeros, so the sign
        // is kept separately. An exponent of 65537 gives the three bytes 01 00 01; zero gives an
        // empty value.
        entry.negative = BN_is_negative(number) != 0;
        entry.value.Resize(static_cast<std::uint32_t>(BN_num_bytes(number)));
        if (entry.value.Length() > 0) BN_bn2bin(number, entry.value.Data());
        BN_clear_free(number);
    }
}

}  // namespace

bool SslCertificate::FillDetails(std::uint32_t index, CertificateDetails& details) const {
    details.Clear();
    X509* certificate = GetLibraryCertificate(index);
    // An index out of range is no failure: the details stay cleared and the answer is true.
    if (!certificate) return true;
    bool filled = true;
    try {
        // X.509 encodes versions from zero, so a stored 2 is shown as version 3.
        details.version = static_cast<std::int32_t>(X509_get_version(certificate)) + 1;
        // The fingerprint lists run parallel to the chain, so the certificate's index selects its
        // digests as well.
        details.md5_fingerprint.CopyFrom(*const_cast<SslVector16List&>(md5_fingerprints_).At(index));
        details.sha1_fingerprint.CopyFrom(*const_cast<SslVector16List&>(sha1_fingerprints_).At(index));
        SerialText(X509_get0_serialNumber(certificate), details.serial_number);
        NameToTextList(X509_get_subject_name(certificate), details.subject);
        NameToTextList(X509_get_issuer_name(certificate), details.issuer);
        ThrowIfFailed(TimeToText(X509_get0_notBefore(certificate), details.valid_from));
        ThrowIfFailed(TimeToText(X509_get0_notAfter(certificate), details.valid_until));

        UniString unknown;
        unknown.SetLatin1OrThrow("UNKNOWN ");
        ASN1_OBJECT* key_object = nullptr;
        const unsigned char* key_bits = nullptr;
        int key_length = 0;
        X509_PUBKEY* public_key = X509_get_X509_PUBKEY(certificate);
        // Read from the encoded key structure, so the algorithm can be named even when the key
        // itself doesn't decode. The object and the bits still belong to the certificate and must
        // not be freed.
        X509_PUBKEY_get0_param(&key_object, &key_bits, &key_length, nullptr, public_key);
        int key_identifier = 0;
        ThrowIfFailed(NameEntryLabel(key_object, unknown, details.key_algorithm, &key_identifier));
        EVP_PKEY* key = X509_get0_pubkey(certificate);
        // Without a decoded key the extensions and the signature are skipped too, but the names,
        // dates and serial already set remain.
        if (!key) {
            filled = false;
        } else if (EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA) {
            details.keys.reset(new (std::nothrow) CertificateKeyEntry[CertificateDetails::kRsaEntryCount]);
            if (!details.keys) ThrowStatus(kStatusOutOfMemory);
            details.key_count = CertificateDetails::kRsaEntryCount;
            FillRsaEntries(key, details);
        } else {
            details.keys.reset(new (std::nothrow) CertificateKeyEntry[1]);
            if (!details.keys) ThrowStatus(kStatusOutOfMemory);
            details.key_count = 1;
            ThrowIfFailed(LanguageLabel(kDetailRawPublicKey, details.keys[0].label));
            // Keys other than RSA are shown as one entry with the undecoded key bits.
            details.keys[0].value.Assign(key_bits, static_cast<std::uint32_t>(key_length > 0 ? key_length : 0));
        }

        const int extension_count = X509_get_ext_count(certificate);
        if (filled && extension_count > 0) {
            // The count is a 16-bit field: a certificate with more extensions
            // shows the first 65535.
            const auto shown = static_cast<std::uint16_t>(extension_count < 0xFFFF ? extension_count : 0xFFFF);
            details.extensions.reset(new (std::nothrow) CertificateExtensionEntry[shown]);
            if (!details.extensions) ThrowStatus(kStatusOutOfMemory);
            details.extension_count = shown;
            UniString unknown_extension;
            ThrowIfFailed(LanguageLabel(kDetailUnknownExtension, unknown_extension));
            for (std::uint16_t i = 0; i < shown; ++i) {
                X509_EXTENSION* extension = X509_get_ext(certificate, i);
                CertificateExtensionEntry& entry = details.extensions[i];
                ThrowIfFailed(NameEntryLabel(X509_EXTENSION_get_object(extension), unknown_extension, entry.label,
                                             nullptr));
                entry.critical = X509_EXTENSION_get_critical(extension) > 0;
                ExtensionText(extension, entry.value_text);
            }
        }

        if (filled) {
            const ASN1_BIT_STRING* signature = nullptr;
            const X509_ALGOR* algorithm = nullptr;
            X509_get0_signature(&signature, &algorithm, certificate);
            const ASN1_OBJECT* signature_object = nullptr;
            X509_ALGOR_get0(&signature_object, nullptr, nullptr, algorithm);
            UniString unknown_signature;
            ThrowIfFailed(LanguageLabel(kDetailUnknownSignature, unknown_signature));
            ThrowIfFailed(
                NameEntryLabel(signature_object, unknown_signature, details.signature_algorithm, nullptr));
            details.signature.Assign(ASN1_STRING_get0_data(signature),
                                     static_cast<std::uint32_t>(ASN1_STRING_length(signature)));
        }
    } catch (int) {
        // What was filled before the throw stays in the details, so false means incomplete, not
        // empty.
        filled = false;
    }
    // Runs after success as well: probing for an absent RSA number or printing an unknown
    // extension can leave entries in libcrypto's error queue, which a later check could mistake
    // for its own.
    DrainCryptoLibraryErrors();
    return filled;
}

}  // namespace velka
