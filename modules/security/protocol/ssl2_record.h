#pragma once

#include <cstdint>

#include "security/protocol/ssl_record.h"

namespace velka {

// A record of SSL 2.0: a 2-byte header (top bit set, 15 bits of length, no
// padding) or a 3-byte one (14 bits of length, the escape bit, then the
// padding count). The MAC precedes the data; the content is always an SSL 2.0
// message of version 2.0.
class Ssl2Record : public SslRecord {
public:
    static constexpr std::uint32_t kMaxFragment = 32768;
    // The 3-byte header of a padded record counts 14 bits, MD5 MAC and up to
    // 7 bytes of block padding included.
    static constexpr std::uint32_t kMaxSentFragment = 0x3FFF - 16 - 7;

    Ssl2Record();

    [[nodiscard]] int GetContentType() const override { return kSslContentSsl2Message; }
    void SetContentType(int /*type*/) override {}
    void SetVersion(const SslProtocolVersion& /*version*/) override {}
    [[nodiscard]] std::uint32_t GetMaxFragment() const override { return kMaxFragment; }
    [[nodiscard]] std::uint32_t GetMaxSentFragment() const override { return kMaxSentFragment; }

    [[nodiscard]] bool IsThreeByteForm() const { return three_byte_; }
    [[nodiscard]] bool IsEscaped() const { return escape_; }
    [[nodiscard]] std::uint32_t PaddingCount() const { return padding_count_; }
    void SetForm(bool three_byte, bool escape, std::uint32_t padding_count);

protected:
    const unsigned char* ReadHeader(const unsigned char* input, std::uint32_t& remaining) override;
    // A length the form cannot carry (above 16383 in the 3-byte form, 32767
    // in the 2-byte one) writes no header.
    unsigned char* WriteHeader(unsigned char* output, std::uint32_t fragment_length) const override;
    [[nodiscard]] std::uint32_t HeaderLength() const override { return three_byte_ ? 3 : 2; }
    [[nodiscard]] SslRecord* CreateProtectedRecord() const override;
    [[nodiscard]] SslRecord* CreatePlaintextRecord() const override;
    // Stores the count; the record takes the 3-byte form when there is
    // padding or it is escaped, and the padding bytes hold the count.
    std::uint32_t FillPadding(std::uint32_t length, std::uint32_t block_size, unsigned char* buffer) override;
    [[nodiscard]] std::uint32_t GetPaddingLength() const override { return padding_count_; }
    [[nodiscard]] bool HasHeaderPadding() const override { return padding_count_ != 0; }

private:
    unsigned char header_[3] = {};
    std::uint32_t header_read_ = 0;
    bool three_byte_ = false;
    bool escape_ = false;
    std::uint32_t padding_count_ = 0;
};

}  // namespace velka
