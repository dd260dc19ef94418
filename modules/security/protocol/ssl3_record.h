#pragma once

#include <cstdint>

#include "security/protocol/ssl_record.h"

namespace velka {

// A record of SSL 3.0 and TLS 1.0: type (1 byte), version (2), fragment
// length (2, big-endian), fragment. A plaintext record takes at most 16384
// bytes; a header announcing more raises (2, 47) and the fragment is not
// read. Block-cipher padding is p bytes of value p - 1, never empty.
class Ssl3Record : public SslRecord {
public:
    static constexpr std::uint32_t kMaxPlaintext = 16384;
    static constexpr std::uint32_t kMaxProtected = 16384 + 2048;

    Ssl3Record() : Ssl3Record(kMaxPlaintext) {}

    // Errors, a half-read header ((511, 80)), the fragment and its limit
    // ((2, 47)).
    [[nodiscard]] bool IsValid(SslAlert* alert) const override;
    [[nodiscard]] std::uint32_t GetMaxFragment() const override { return max_fragment_; }

protected:
    explicit Ssl3Record(std::uint32_t max_fragment) : SslRecord(false), max_fragment_(max_fragment) {}

    const unsigned char* ReadHeader(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteHeader(unsigned char* output, std::uint32_t fragment_length) const override;
    [[nodiscard]] std::uint32_t HeaderLength() const override { return kHeaderLength; }
    [[nodiscard]] SslRecord* CreateProtectedRecord() const override;
    [[nodiscard]] SslRecord* CreatePlaintextRecord() const override;
    std::uint32_t FillPadding(std::uint32_t length, std::uint32_t block_size, unsigned char* buffer) override;
    // The last fragment byte + 1 (0 for an empty fragment).
    [[nodiscard]] std::uint32_t GetPaddingLength() const override;

private:
    static constexpr std::uint32_t kHeaderLength = 5;

    std::uint32_t max_fragment_;
    unsigned char header_[kHeaderLength] = {};
    std::uint32_t header_read_ = 0;
};

// A record read while its direction is protected: the fragment may hold up to
// 2048 bytes of MAC and padding beyond the plaintext limit.
class Ssl3ProtectedRecord : public Ssl3Record {
public:
    Ssl3ProtectedRecord() : Ssl3Record(kMaxProtected) {}
};

}  // namespace velka
