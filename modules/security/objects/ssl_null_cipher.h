/*
 * Implements the cipher interface as a plain copy, so callers can run the same sequence of begin,
 * update and final whether or not data is encrypted. Decryption forwards to the encryption
 * methods, because both directions are the same operation. The object holds no state of its own
 * between calls.
 */
#pragma once

#include "security/objects/ssl_cipher.h"

namespace velka {

// The cipher of the suites without encryption and of a direction before its
// keys are agreed: data passes unchanged, one byte a block.
class SslNullCipher : public SslCipher {
public:
    [[nodiscard]] bool IsBlockOriented() const override { return false; }
    [[nodiscard]] SslCipherKind GetKind() const override { return SslCipherKind::kNone; }
    void BeginEncrypt() override {}
    unsigned char* EncryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                 std::size_t& produced, std::size_t capacity) override;
    // Each update has already delivered all its input, so there is no held-back block to flush and
    // no capacity to check.
    unsigned char* EncryptFinal(unsigned char* output, std::size_t& produced, std::size_t /*capacity*/) override {
        produced = 0;
        return output;
    }
    void BeginDecrypt() override {}
    unsigned char* DecryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                 std::size_t& produced, std::size_t capacity) override {
        return EncryptUpdate(input, length, output, produced, capacity);
    }
    unsigned char* DecryptFinal(unsigned char* output, std::size_t& produced, std::size_t capacity) override {
        return EncryptFinal(output, produced, capacity);
    }
    [[nodiscard]] std::uint32_t GetInputBlockSize() const override { return 1; }
    [[nodiscard]] std::uint32_t GetOutputBlockSize() const override { return 1; }
};

}  // namespace velka
