#pragma once

#include <cstddef>
#include <cstdint>

#include "security/objects/ssl_error_status.h"

namespace velka {

enum class SslCipherKind : int {
    kNone = 0,
    kRc4 = 1,
    kRc2 = 2,
    kDes = 3,
    kTripleDes = 4,
    kIdea = 5,
    kAes = 6,
    kRsa = 15,
    kDh = 16,
    kDsa = 17,
};

// Padding modes: PKCS #1 for RSA public-key encryption; none (block ciphers:
// a pending partial block is still padded at the end, see
// SslSymmetricCipher); any other value, as 5, the block padding of PKCS #5.
inline constexpr int kSslPaddingPkcs1 = 1;
inline constexpr int kSslPaddingNone = 3;
inline constexpr int kSslPaddingPkcs5 = 5;

// The one interface of record protection, key exchange, signatures and the
// encryption of stored keys: a stream or block cipher, or an RSA key.
// Output areas are checked against what each call writes: too small raises
// (2, 80) and writes nothing.
class SslCipher : public SslErrorStatus {
public:
    [[nodiscard]] virtual bool IsBlockOriented() const = 0;
    [[nodiscard]] virtual SslCipherKind GetKind() const = 0;
    void SetPadding(int mode) { padding_ = mode; }
    [[nodiscard]] int GetPadding() const { return padding_; }

    virtual void BeginEncrypt() = 0;
    // Each answers output + produced.
    virtual unsigned char* EncryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                         std::size_t& produced, std::size_t capacity) = 0;
    virtual unsigned char* EncryptFinal(unsigned char* output, std::size_t& produced, std::size_t capacity) = 0;
    virtual void BeginDecrypt() = 0;
    virtual unsigned char* DecryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                         std::size_t& produced, std::size_t capacity) = 0;
    virtual unsigned char* DecryptFinal(unsigned char* output, std::size_t& produced, std::size_t capacity) = 0;
    [[nodiscard]] virtual std::uint32_t GetInputBlockSize() const = 0;
    [[nodiscard]] virtual std::uint32_t GetOutputBlockSize() const = 0;

    // The output of n input bytes: n when not block-oriented; else n in input
    // blocks (or output blocks less 11 when there is no input block size)
    // times the output block size.
    [[nodiscard]] std::size_t GetOutputSize(std::size_t n) const;

protected:
    int padding_ = kSslPaddingNone;
};

}  // namespace velka
