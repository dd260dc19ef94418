#pragma once

#include <openssl/evp.h>

#include "security/objects/ssl_cipher.h"

namespace velka {

class SslByteVector;

// A stream or block cipher over one of libcrypto's cipher methods (RC4, RC2,
// DES, triple DES, AES in CBC). libcrypto runs without padding; the end of a
// message is padded and checked here (PadCipherBlock, StripCipherPadding):
// decryption holds the last whole block back until it is known whether more
// follows, as the padding sits in it. The key and IV are kept (wiped when the
// cipher goes), so that turning the direction keys libcrypto anew for it; a
// new message in the same direction continues the CBC chain, as the records
// of SSL 3.0 and TLS 1.0 do.
class SslSymmetricCipher : public SslCipher {
public:
    // method: not owned; null raises (511, 80). libcrypto must offer it (the
    // legacy provider serves RC4, RC2 and DES), else (511, 80).
    explicit SslSymmetricCipher(const EVP_CIPHER* method);
    ~SslSymmetricCipher() override;

    [[nodiscard]] bool IsBlockOriented() const override;
    [[nodiscard]] SslCipherKind GetKind() const override;
    void BeginEncrypt() override { SetDecryptMode(false); }
    unsigned char* EncryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                 std::size_t& produced, std::size_t capacity) override;
    // PadCipherBlock.
    unsigned char* EncryptFinal(unsigned char* output, std::size_t& produced, std::size_t capacity) override;
    void BeginDecrypt() override { SetDecryptMode(true); }
    unsigned char* DecryptUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                 std::size_t& produced, std::size_t capacity) override;
    // StripCipherPadding.
    unsigned char* DecryptFinal(unsigned char* output, std::size_t& produced, std::size_t capacity) override;
    [[nodiscard]] std::uint32_t GetInputBlockSize() const override { return BlockSize(); }
    [[nodiscard]] std::uint32_t GetOutputBlockSize() const override { return BlockSize(); }

    // Direction decrypt (true) or encrypt. A new direction starts again from
    // the key and IV set last; the same direction keeps the chain, unless a
    // message was left in progress, which is dropped.
    void SetDecryptMode(bool decrypt);
    [[nodiscard]] std::uint32_t GetKeyLength() const;
    [[nodiscard]] std::uint32_t GetIvLength() const;
    // Each answers the position after the key or IV.
    const unsigned char* SetKey(const unsigned char* key);
    const unsigned char* SetIv(const unsigned char* iv);
    // A new cipher over the same method, or null.
    [[nodiscard]] SslSymmetricCipher* CreateNew() const;
    // Key and IV from a password (EVP_BytesToKey over MD5 for kind 1, SHA-1
    // for kind 2; other kinds do nothing) and the salt's first 8 bytes (a
    // shorter salt raises (511, 80)); the cipher is left encrypting.
    void DeriveKeyFromPassword(int digest_kind, const SslByteVector& password, const SslByteVector& salt,
                               int iterations);

private:
    // 1 in CFB mode.
    [[nodiscard]] std::uint32_t BlockSize() const;
    // Re-initialises the context with the direction (-1: unchanged) and the
    // key or IV when given.
    void Init(int encrypt, const unsigned char* key, const unsigned char* iv);
    // Runs libcrypto's update in pieces it can count; false on failure.
    bool RunUpdate(const unsigned char* input, std::size_t length, unsigned char* output, std::size_t& produced);
    // The end of encryption: the partial block completed with b - n bytes of
    // value b - n (a whole block of b without one, except in mode none).
    void PadCipherBlock(unsigned char* output, std::size_t& produced, std::size_t capacity);
    // The end of decryption: the held-back block, without its padding unless
    // the mode is none.
    void StripCipherPadding(unsigned char* output, std::size_t& produced, std::size_t capacity);
    // Raises (2, 80) when capacity is below needed.
    bool HasRoom(std::size_t capacity, std::size_t needed);

    const EVP_CIPHER* method_;
    EVP_CIPHER_CTX* context_ = nullptr;
    bool decrypting_ = false;
    // The key and IV set last, for a change of direction.
    unsigned char key_[EVP_MAX_KEY_LENGTH] = {};
    unsigned char iv_[EVP_MAX_IV_LENGTH] = {};
    bool key_set_ = false;
    bool iv_set_ = false;
    // Bytes of a partial block that libcrypto holds.
    std::size_t pending_ = 0;
    // The last decrypted block, held back for the padding check.
    unsigned char held_[EVP_MAX_BLOCK_LENGTH] = {};
    bool held_used_ = false;
};

// The kind of a libcrypto cipher method by its identifier, or kNone.
[[nodiscard]] SslCipherKind CipherKindOf(const EVP_CIPHER* method);

}  // namespace velka
