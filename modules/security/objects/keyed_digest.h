#pragma once

#include <openssl/evp.h>

#include "security/objects/digest_algorithm.h"

namespace velka {

// HMAC (RFC 2104) over one of libcrypto's digest methods, through its MAC
// interface. A key longer than the digest's block is digested first, as the
// RFC says; without a key the empty key is used.
class KeyedDigest : public DigestAlgorithm {
public:
    // method: not owned, may be null (the digest is then not valid).
    explicit KeyedDigest(const EVP_MD* method);
    // A copy with the source's key and running digest.
    explicit KeyedDigest(const KeyedDigest& source);
    ~KeyedDigest() override;

    [[nodiscard]] std::uint32_t GetSize() const override;
    [[nodiscard]] DigestKind GetKind() const override;
    // Answers key + length, or null for a null key.
    const unsigned char* SetKey(const unsigned char* key, std::size_t length) override;
    void Reset() override;
    const unsigned char* Update(const unsigned char* data, std::size_t length) override;
    unsigned char* Final(unsigned char* output) override;
    // A keyed digest has no DigestInfo: the vector is emptied.
    void FinalDigestInfo(SslByteVector& vector) override;
    [[nodiscard]] bool IsValid(SslAlert* alert) override;
    [[nodiscard]] DigestAlgorithm* CreateNew() const override;
    [[nodiscard]] DigestAlgorithm* Clone() const override;
    [[nodiscard]] DigestAlgorithm* CreateKeyed() const override { return CreateNew(); }

private:
    // (Re)starts the MAC with the key (null: the one it holds).
    void Start(const unsigned char* key, std::size_t length);

    const EVP_MD* method_;
    EVP_MAC_CTX* context_ = nullptr;
};

}  // namespace velka
