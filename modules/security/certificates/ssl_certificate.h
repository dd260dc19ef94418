#pragma once

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdint>
#include <memory>

#include "core/text/uni_string.h"
#include "core/text/uni_string_array.h"
#include "security/objects/digest_handle.h"
#include "security/objects/ssl_record_list.h"

namespace velka {

class CertificateDetails;
class DigestAlgorithm;
class HostNameCheck;
class SslAlert;
class SslPublicKey;

// What verification found about one certificate of a chain, with the short
// texts the warnings show. A record holds one reference on its certificate.
struct CertificateRecord {
    CertificateRecord() = default;
    CertificateRecord(const CertificateRecord&) = delete;
    CertificateRecord& operator=(const CertificateRecord&) = delete;
    ~CertificateRecord();

    X509* certificate = nullptr;
    bool texts_done = false;
    bool issuer_not_found = false;
    bool rejected = false;
    // Expired or not yet valid.
    bool validity = false;
    bool not_yet_valid = false;
    UniString issuer_name;
    UniString subject_name;
    UniString valid_until;
    UniString valid_from;
};

// Flags of a status entry.
inline constexpr std::uint32_t kCertificateRejected = 0x400;
inline constexpr std::uint32_t kCertificateIssuerNotFound = 0x10;
inline constexpr std::uint32_t kCertificateValidityProblem = 4;
inline constexpr std::uint32_t kCertificateNotYetValid = 8;

// One certificate's verdict as handed out to the evaluation and the dialogs.
struct CertificateStatusEntry {
    std::uint32_t flags = 0x10000;
    UniString issuer_name;
    UniString subject_name;
    UniString valid_until;
    UniString valid_from;
};

// Purposes a chain is verified for.
enum class CertificatePurpose : int { kAny = 0, kSslClient = 1, kSslServer = 2, kCodeSigning = 3 };

// Validity of one certificate at the current time.
enum class CertificateValidity : int { kValid = 0, kNotYetValid = 1, kExpired = 2 };

// RFC 2246 ClientCertificateType of a certificate's key (511: none).
inline constexpr int kClientCertificateNone = 511;

// One certificate chain (from a server, the user or the security store):
// the only place that works with libcrypto's X.509 certificates. It decodes
// the DER certificates (a chain is complete or empty), fingerprints them
// with MD5 and SHA-1, verifies the chain for a purpose, searching missing
// issuers among the trusted authorities, and records per certificate what
// verification found.
class SslCertificate : public SslErrorStatus {
public:
    // Extra records for issuers that verification adds to the chain.
    static constexpr std::uint32_t kExtraRecords = 10;

    // The MD5 and SHA-1 digest templates of the fingerprints (not owned);
    // the library set-up installs them. Without them fingerprints are empty.
    static void SetDigestTemplates(const DigestAlgorithm* md5, const DigestAlgorithm* sha1);
    // Frees the verification store that all chains share (library shut-down).
    static void FreeCertificateStore();

    SslCertificate();
    ~SslCertificate() override;

    void SetCertificate(const SslByteVector& der);
    void SetCertificateList(const SslVector24List& list);
    // Takes a reference on each certificate of the stack; empty entries are
    // skipped.
    void SetFromLibraryChain(const STACK_OF(X509) * stack);
    // Replaces one certificate; a DER that does not decode keeps the old one.
    void ReplaceCertificate(std::uint32_t index, const SslByteVector& der);

    // Verifies the chain for the purpose: answers false only when libcrypto
    // refused the chain and an error is raised; a missing issuer or an
    // expired or not yet valid certificate leave their pairs raised (and in
    // the alert) with true.
    bool Verify(CertificatePurpose purpose, SslAlert* alert);
    // True when the top certificate issued the DER certificate or is it.
    bool IsIssuedByTop(const SslByteVector& der, SslAlert* alert);
    // The DER of the top certificate's issuer name (empty without a top).
    void GetTopIssuerName(SslByteVector& name);

    [[nodiscard]] std::uint32_t GetCount() const { return count_; }
    // Name parts as texts (see NameToTextList) and as DER; the DER serial.
    void GetSubjectText(std::uint32_t index, UniStringArray& parts) const;
    void GetIssuerText(std::uint32_t index, UniStringArray& parts) const;
    void GetSubjectName(std::uint32_t index, SslByteVector& name) const;
    void GetIssuerName(std::uint32_t index, SslByteVector& name) const;
    void GetSerialNumber(std::uint32_t index, SslByteVector& serial) const;
    // Fills the details of one certificate; false when its key does not decode.
    bool FillDetails(std::uint32_t index, CertificateDetails& details) const;
    void GetHostNames(std::uint32_t index, HostNameCheck& check) const;
    // SHA-1 of the subject public key bits.
    void GetPublicKeyHash(std::uint32_t index, SslByteVector& hash) const;
    // A new key object (null when out of range or undecodable).
    [[nodiscard]] SslPublicKey* GetPublicKey(std::uint32_t index) const;
    [[nodiscard]] std::uint32_t GetKeyBits(std::uint32_t index) const;
    [[nodiscard]] bool IsSelfIssued(std::uint32_t index) const;
    [[nodiscard]] int GetClientCertificateType(std::uint32_t index) const;
    [[nodiscard]] CertificateValidity GetValidityState(std::uint32_t index) const;
    // A new array of count + 10 entries; entry_count receives one more than
    // the last entry whose record verification reached.
    [[nodiscard]] std::unique_ptr<CertificateStatusEntry[]> GetStatusArray(std::uint32_t& entry_count) const;
    // For use 1 (client authentication): whether the key usages of the first
    // certificate allow it.
    [[nodiscard]] bool AllowsUse(int use) const;

    // A new empty chain object, and one with the same chain.
    [[nodiscard]] SslCertificate* CreateNew() const;
    [[nodiscard]] SslCertificate* Clone() const;

    // The fingerprints of the given certificates.
    [[nodiscard]] const SslVector16List& Md5Fingerprints() const { return md5_fingerprints_; }
    [[nodiscard]] const SslVector16List& Sha1Fingerprints() const { return sha1_fingerprints_; }
    // The certificate at the index, not handed over (null out of range).
    [[nodiscard]] X509* GetLibraryCertificate(std::uint32_t index) const;

private:
    friend int CertificateVerifyCallback(int ok, X509_STORE_CTX* context);

    void Clear();
    bool Prepare(std::uint32_t n);
    void FinishChain();
    void SetTop(X509* certificate);
    // The record of a certificate met during verification, or null.
    CertificateRecord* RecordFor(X509* certificate);
    // Fills the record's texts from the certificate, once.
    void FillRecordTexts(CertificateRecord& record, X509* certificate);
    // The fingerprints of a DER certificate or of a decoded one.
    void FingerprintDer(std::uint32_t index, const SslByteVector& der);
    void FingerprintCertificate(std::uint32_t index, X509* certificate);

    std::uint32_t count_ = 0;
    X509* leaf_ = nullptr;
    X509* top_ = nullptr;
    std::unique_ptr<CertificateRecord[]> records_;
    STACK_OF(X509)* untrusted_ = nullptr;
    X509_STORE_CTX* context_ = nullptr;
    SslVector16List md5_fingerprints_;
    SslVector16List sha1_fingerprints_;
    DigestHandle md5_;
    DigestHandle sha1_;
};

}  // namespace velka
