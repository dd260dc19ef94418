#pragma once

#include <cstdint>

#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_message_body.h"

namespace velka {

// The digitally-signed structure of SSL 3.0 and TLS 1.0, also the body of a
// CertificateVerify: for the RSA and DSA kinds a 2-byte length and the
// signature bytes; the kind none encodes to nothing.
class SslSignature : public SslMessageBody {
public:
    static constexpr int kKindNone = 0;
    static constexpr int kKindRsa = 1;
    static constexpr int kKindDsa = 2;

    SslSignature() { signature_.SetParent(this); }

    void ClearError() override;
    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsComplete() const override { return !HasVector() || signature_.IsComplete(); }
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

    [[nodiscard]] int Kind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    [[nodiscard]] SslVector16& Signature() { return signature_; }

private:
    [[nodiscard]] bool HasVector() const { return kind_ == kKindRsa || kind_ == kKindDsa; }

    int kind_ = kKindNone;
    SslVector16 signature_;
};

}  // namespace velka
