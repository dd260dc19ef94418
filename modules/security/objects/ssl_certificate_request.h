#pragma once

#include <cstdint>

#include "security/objects/ssl_message_body.h"
#include "security/objects/ssl_record_list.h"

namespace velka {

// The CertificateRequest body: a 1-byte count of certificate types, the
// types, then the authority names behind a 2-byte length. The type bytes are
// kept as read, so the body writes back what the server sent; a type outside
// 1 to 6 answers 511 and matches no certificate.
class SslCertificateRequest : public SslMessageBody {
public:
    static constexpr int kUnknownType = 511;
    static constexpr std::uint32_t kMaxTypes = 255;

    SslCertificateRequest() { authorities_.SetParent(this); }

    void ClearError() override;
    [[nodiscard]] std::uint32_t GetLength() const override;
    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;

    [[nodiscard]] std::uint32_t TypeCount() const { return type_count_; }
    // The type, or 511 for a type this client does not know or an index at
    // or beyond the count.
    [[nodiscard]] int GetType(std::uint32_t index) const;
    [[nodiscard]] SslVector16List& Authorities() { return authorities_; }

private:
    std::uint32_t type_count_ = 0;
    std::uint32_t next_type_ = 0;
    unsigned char types_[kMaxTypes] = {};
    SslVector16List authorities_;
};

}  // namespace velka
