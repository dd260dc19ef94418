/*
 * Holds small handshake values of fixed size inside the object itself. Three of the types pass
 * their own array to the SslLoadableRecord constructor, which keeps a pointer to it, so the
 * inherited read, write and completeness checks work directly on that array. The ChangeCipherSpec
 * type sets only a length and supplies its own read and write. Because the base points into the
 * object, copying needs care: values move byte by byte through Set and CopyFrom.
 */
#pragma once

#include <cstdint>

#include "security/objects/ssl_loadable_record.h"

namespace velka {

// The 32-byte random of the hello messages.
class SslRandom : public SslLoadableRecord {
public:
    static constexpr std::uint32_t kSize = 32;

    SslRandom() : SslLoadableRecord(kSize, bytes_) {}

    [[nodiscard]] unsigned char* Bytes() { return bytes_; }
    [[nodiscard]] const unsigned char* Bytes() const { return bytes_; }

private:
    unsigned char bytes_[kSize] = {};
};

// The two bytes of a cipher-suite code.
class SslCipherSuiteCode : public SslLoadableRecord {
public:
    SslCipherSuiteCode() : SslLoadableRecord(2, bytes_) {}
    SslCipherSuiteCode(unsigned char first, unsigned char second) : SslCipherSuiteCode() { Set(first, second); }
    // Delegates to the two-byte constructor so that the base points at this object's array. A
    // memberwise copy would take over the other object's buffer pointer, and a later read would
    // then write into the source.
    SslCipherSuiteCode(const SslCipherSuiteCode& other) : SslCipherSuiteCode(other.bytes_[0], other.bytes_[1]) {}
    SslCipherSuiteCode& operator=(const SslCipherSuiteCode&) = delete;

    void Set(unsigned char first, unsigned char second) {
        bytes_[0] = first;
        bytes_[1] = second;
    }
    // Takes over the two bytes only; read progress and error state stay those of this object.
    void CopyFrom(const SslCipherSuiteCode& other) { Set(other.bytes_[0], other.bytes_[1]); }
    [[nodiscard]] unsigned char First() const { return bytes_[0]; }
    [[nodiscard]] unsigned char Second() const { return bytes_[1]; }
    friend bool operator==(const SslCipherSuiteCode& a, const SslCipherSuiteCode& b) {
        return a.bytes_[0] == b.bytes_[0] && a.bytes_[1] == b.bytes_[1];
    }

private:
    unsigned char bytes_[2] = {};
};

// The three bytes of an SSL 2.0 cipher kind.
class Ssl2CipherKind : public SslLoadableRecord {
public:
    Ssl2CipherKind() : SslLoadableRecord(3, bytes_) {}
    Ssl2CipherKind(const Ssl2CipherKind&) = delete;
    Ssl2CipherKind& operator=(const Ssl2CipherKind&) = delete;

    void Set(unsigned char first, unsigned char second, unsigned char third) {
        bytes_[0] = first;
        bytes_[1] = second;
        bytes_[2] = third;
    }
    void CopyFrom(const Ssl2CipherKind& other) { Set(other.bytes_[0], other.bytes_[1], other.bytes_[2]); }
    [[nodiscard]] const unsigned char* Bytes() const { return bytes_; }
    friend bool operator==(const Ssl2CipherKind& a, const Ssl2CipherKind& b) {
        return a.bytes_[0] == b.bytes_[0] && a.bytes_[1] == b.bytes_[1] && a.bytes_[2] == b.bytes_[2];
    }

private:
    unsigned char bytes_[3] = {};
};

// The ChangeCipherSpec message: the single byte 1. A read consumes one byte
// and raises (2, 47) when it is not 1.
class SslChangeCipherSpec : public SslLoadableRecord {
public:
    // With a length but no buffer, GetLength answers 1 while IsComplete goes by read_state_, which
    // starts at 0.
    SslChangeCipherSpec() { fixed_length_ = 1; }

    const unsigned char* ReadFrom(const unsigned char* input, std::uint32_t& remaining) override;
    unsigned char* WriteTo(unsigned char* output) const override;
};

}  // namespace velka
