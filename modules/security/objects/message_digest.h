#pragma once

#include <openssl/evp.h>

#include "security/objects/digest_algorithm.h"

namespace velka {

// A digest over one of libcrypto's digest methods (MD5, SHA-1; RIPEMD-160 is
// known by kind). After every call into the library its error queue is
// drained, and an error raises (511, 80).
class MessageDigest : public DigestAlgorithm {
public:
    // method: not owned, may be null (the digest is then not valid).
    explicit MessageDigest(const EVP_MD* method);
    // A copy with the source's running digest.
    explicit MessageDigest(const MessageDigest& source);
    ~MessageDigest() override;

    [[nodiscard]] std::uint32_t GetSize() const override;
    [[nodiscard]] DigestKind GetKind() const override;
    // A plain digest has no key.
    const unsigned char* SetKey(const unsigned char* key, std::size_t length) override { return key + length; }
    void Reset() override;
    const unsigned char* Update(const unsigned char* data, std::size_t length) override;
    unsigned char* Final(unsigned char* output) override;
    void FinalDigestInfo(SslByteVector& vector) override;
    [[nodiscard]] bool IsValid(SslAlert* alert) override;
    [[nodiscard]] DigestAlgorithm* CreateNew() const override;
    [[nodiscard]] DigestAlgorithm* Clone() const override;
    [[nodiscard]] DigestAlgorithm* CreateKeyed() const override;

private:

    const EVP_MD* method_;
    EVP_MD_CTX* context_;
};

// The kind of a libcrypto digest method (MD5, SHA-1, RIPEMD-160), or kNone.
[[nodiscard]] DigestKind DigestKindOf(const EVP_MD* method);

}  // namespace velka
