#pragma once

#include <cstdint>

#include "security/objects/ssl_loadable_record.h"

namespace velka {

class SslProtocolVersion;

// The RSA premaster secret: the version the client offered (2 bytes), then
// 46 random bytes. Its bytes are wiped when it goes.
class SslPremasterSecret : public SslLoadableRecord {
public:
    static constexpr std::uint32_t kSize = 48;

    // The version and 46 fresh random bytes.
    explicit SslPremasterSecret(const SslProtocolVersion& version);
    ~SslPremasterSecret() override;
    SslPremasterSecret(const SslPremasterSecret&) = delete;
    SslPremasterSecret& operator=(const SslPremasterSecret&) = delete;

    [[nodiscard]] const unsigned char* Bytes() const { return bytes_; }

private:
    unsigned char bytes_[kSize] = {};
};

// The compression methods of a ClientHello: a count byte, then one byte a
// method.
class SslCompressionList : public SslLoadableRecord {
public:
    static constexpr std::uint32_t kMaxMethods = 255;

    [[nodiscard]] std::uint32_t GetLength() const override { return 1 + count_; }
    unsigned char* WriteTo(unsigned char* output) const override;

    // Appends a method; nothing beyond 255.
    void Add(int method);
    [[nodiscard]] std::uint32_t Count() const { return count_; }
    [[nodiscard]] bool Contains(int method) const;
    // The method at the index, or -1 beyond the count.
    [[nodiscard]] int GetAt(std::uint32_t index) const;
    void CopyFrom(const SslCompressionList& other);

private:
    std::uint32_t count_ = 0;
    int methods_[kMaxMethods] = {};
};

}  // namespace velka
