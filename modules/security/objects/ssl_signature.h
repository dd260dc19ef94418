#pragma once

#include <cstdint>

#include "security/objects/digest_handle.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_message_body.h"

namespace velka {

class DigestAlgorithm;
class SslPublicKey;

// The digitally-signed structure of SSL 3.0 and TLS 1.0, also the body of a
// CertificateVerify: for the RSA and DSA kinds a 2-byte length and the
// signature bytes; the kind none encodes to nothing. The hashes signed are
// MD5 and SHA-1 (36 bytes) for RSA and SHA-1 (20 bytes) for DSA, without any
// DigestInfo; with a key the signature is the private-key PKCS #1 block of
// them, without one the plain hashes.
class SslSignature : public SslMessageBody {
public:
    static constexpr int kKindNone = 0;
    static constexpr int kKindRsa = 1;
    static constexpr int kKindDsa = 2;

    SslSignature();

    void ClearError() override;
    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsComplete() const override { return !HasVector() || signature_.IsComplete(); }
    // No error, the vector and both digest handles usable.
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

    [[nodiscard]] int Kind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    [[nodiscard]] SslVector16& Signature() { return signature_; }

    // The key that signs or verifies (not owned; null: none) and the digest
    // templates (null: none).
    void SetKey(SslPublicKey* key) { key_ = key; }
    void SetTemplates(const DigestAlgorithm* md5, const DigestAlgorithm* sha1);

    // Hashing of the signed data: start the digests of the kind, feed them,
    // then place the values and seal.
    void BeginHashes();
    void HashVector(const SslByteVector& vector);
    void FinishHashes();
    // Places given values (16 and 20 bytes) and seals.
    void SetHashes(const unsigned char* md5, const unsigned char* sha1);
    // The signature vector becomes the plain hashes, or with a key their
    // private-key encryption.
    void Seal();
    // True when this received signature verifies under its key to the plain
    // hashes of the computed one (same kind, both valid); a signature that
    // does not verify gives (2, 47) in the alert.
    [[nodiscard]] bool Matches(const SslSignature& computed, SslAlert* alert);

private:
    [[nodiscard]] bool HasVector() const { return kind_ == kKindRsa || kind_ == kKindDsa; }
    // The length of the plain hashes of the kind.
    [[nodiscard]] std::uint32_t HashLength() const;

    int kind_ = kKindNone;
    unsigned char hashes_[36] = {};
    SslVector16 signature_;
    SslPublicKey* key_ = nullptr;
    DigestHandle md5_;
    DigestHandle sha1_;
};

}  // namespace velka
