#pragma once

#include "security/objects/digest_algorithm.h"

namespace velka {

// The absence of a digest: size 0, feeds and writes nothing. Valid unless an
// error was raised on it.
class NullDigest : public DigestAlgorithm {
public:
    [[nodiscard]] std::uint32_t GetSize() const override { return 0; }
    [[nodiscard]] DigestKind GetKind() const override { return DigestKind::kNone; }
    const unsigned char* SetKey(const unsigned char* key, std::size_t /*length*/) override { return key; }
    void Reset() override {}
    const unsigned char* Update(const unsigned char* data, std::size_t /*length*/) override { return data; }
    unsigned char* Final(unsigned char* output) override { return output; }
    void FinalDigestInfo(SslByteVector& vector) override;
    [[nodiscard]] bool IsValid(SslAlert* alert) override;
    [[nodiscard]] DigestAlgorithm* CreateNew() const override { return NewOrNull<NullDigest>(); }
    [[nodiscard]] DigestAlgorithm* Clone() const override { return NewOrNull<NullDigest>(); }
    [[nodiscard]] DigestAlgorithm* CreateKeyed() const override { return NewOrNull<NullDigest>(); }
};

// The instance that handles without an algorithm of their own hold.
[[nodiscard]] NullDigest& SharedNullDigest();

}  // namespace velka
