/*
 * Builds the two ends of a protected connection from the same algorithms and keys: the project's
 * own cipher state, and an independent one made with libcrypto, so that records made by one can be
 * checked by the other. A table row gives the algorithms, KeysFor derives key material of the
 * right lengths, and MakeState and DirectEnd both take the result. Each end serves one direction,
 * and its records have to be processed in order because the cipher state runs on between them.
 */
#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

#include "crypto_test_support.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_mac.h"
#include "ssl_reference.h"

namespace velka::testing {

// The cipher and digest pairs of the suite table's SSL 3.0 and TLS rows.
struct Algorithms {
    const char* name;
    const EVP_CIPHER* (*cipher)();  // null: no encryption
    const EVP_MD* (*digest)();
};

inline const Algorithms kSuiteAlgorithms[] = {
    {"NULL-MD5", nullptr, EVP_md5},        {"NULL-SHA", nullptr, EVP_sha1},     {"RC2-CBC-MD5", EVP_rc2_cbc, EVP_md5},
    {"RC4-MD5", EVP_rc4, EVP_md5},         {"DES-CBC-SHA", EVP_des_cbc, EVP_sha1}, {"RC4-SHA", EVP_rc4, EVP_sha1},
    {"DES-CBC3-SHA", EVP_des_ede3_cbc, EVP_sha1}, {"AES128-SHA", EVP_aes_128_cbc, EVP_sha1},
    {"AES256-SHA", EVP_aes_256_cbc, EVP_sha1},
};

// Keys of one direction, made up for the test.
struct DirectionKeys {
    // Empty when the suite does not encrypt; the iv is also empty for a cipher that takes none,
    // such as RC4.
    Bytes key;
    Bytes iv;
    Bytes mac_secret;
};

// Lengths come from libcrypto: AES128-SHA gets a 16-byte key, a 16-byte iv and a 20-byte MAC
// secret, while NULL-MD5 gets only a 16-byte MAC secret.
inline DirectionKeys KeysFor(const Algorithms& algorithms) {
    DirectionKeys keys;
    if (algorithms.cipher) {
        keys.key = Pattern(static_cast<std::size_t>(EVP_CIPHER_get_key_length(algorithms.cipher())), 0x31);
        keys.iv = Pattern(static_cast<std::size_t>(EVP_CIPHER_get_iv_length(algorithms.cipher())), 0x77);
    }
    keys.mac_secret = Pattern(static_cast<std::size_t>(EVP_MD_get_size(algorithms.digest())), 0xa5);
    return keys;
}

// A cipher state of the project keyed as given.
inline std::unique_ptr<SslCipherState> MakeState(const Algorithms& algorithms, const DirectionKeys& keys, bool tls,
                                          bool decrypt) {
    auto state = std::make_unique<SslCipherState>();
    if (algorithms.cipher) {
        auto* cipher = new SslSymmetricCipher(algorithms.cipher());
        // The direction is chosen before the key and iv are loaded.
        if (decrypt) cipher->BeginDecrypt();
        (void)cipher->SetKey(keys.key.data());
        if (!keys.iv.empty()) (void)cipher->SetIv(keys.iv.data());
        state->SetCipher(cipher);
    }
    SslMac* mac = tls ? static_cast<SslMac*>(new TlsMac()) : new Ssl3Mac();
    // The model is gone when this function returns, so the MAC cannot depend on its address
    // afterwards.
    MessageDigest model(algorithms.digest());
    // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(mac->SetAlgorithm(&model));
    (void)mac->SetKey(keys.mac_secret.data(), keys.mac_secret.size());
    state->SetMac(mac);
    return state;
}

// The other end, written here with libcrypto alone: the record MACs of both
// versions, the padding of the block ciphers and a cipher context that keeps
// its chain from record to record.
class DirectEnd {
public:
    DirectEnd(const Algorithms& algorithms, const DirectionKeys& keys, bool tls, bool encrypt)
        : algorithms_(algorithms), keys_(keys), tls_(tls) {
        if (!algorithms.cipher) return;
        context_ = EVP_CIPHER_CTX_new();
        // The cipher is set first without a key, since the key length can only be set on a chosen
        // cipher and has to be settled before the key is loaded. The -1 in the second call keeps
        // the direction.
        EVP_CipherInit_ex(context_, algorithms.cipher(), nullptr, nullptr, nullptr, encrypt ? 1 : 0);
        EVP_CIPHER_CTX_set_key_length(context_, static_cast<int>(keys.key.size()));
        EVP_CipherInit_ex(context_, nullptr, nullptr, keys.key.data(), keys.iv.empty() ? nullptr : keys.iv.data(), -1);
        // Protect adds the record padding itself. With libcrypto's padding on, decryption would
        // hold back the last block.
        EVP_CIPHER_CTX_set_padding(context_, 0);
    }
    ~DirectEnd() { EVP_CIPHER_CTX_free(context_); }
    // The destructor frees the context, so a copy would free it twice.
    DirectEnd(const DirectEnd&) = delete;
    DirectEnd& operator=(const DirectEnd&) = delete;

    std::size_t Block() const {
        return algorithms_.cipher ? static_cast<std::size_t>(EVP_CIPHER_get_block_size(algorithms_.cipher())) : 1;
    }

    // The header is sequence (8 bytes), type (1), version (2) and length (2), 13 bytes for TLS.
    // SSL 3.0 leaves out the version, which makes 11.
    Bytes Mac(std::uint64_t sequence, int type, const Bytes& data) const {
        Bytes header(13);
        unsigned char* at = WriteUint64(header.data(), sequence);
        at = WriteUint8(at, static_cast<std::uint32_t>(type));
        if (tls_) {
            at = WriteUint8(at, 3);
            at = WriteUint8(at, 1);
        }
        (void)WriteUint16(at, static_cast<std::uint32_t>(data.size()));
        header.resize(tls_ ? 13 : 11);
        Bytes input = header;
        input.insert(input.end(), data.begin(), data.end());
        Bytes out(EVP_MAX_MD_SIZE);
        unsigned size = 0;
        const EVP_MD* digest = algorithms_.digest();
        if (tls_) {
            HMAC(digest, keys_.mac_secret.data(), static_cast<int>(keys_.mac_secret.size()), input.data(),
                 input.size(), out.data(), &size);
        } else {
            // SSL 3.0 has its own nested digest: secret, pad and data inside, then secret, pad and
            // inner digest outside. The pad is 48 bytes for MD5 and 40 for SHA-1.
            const std::size_t pads = EVP_MD_get_size(digest) == 16 ? 48 : 40;
            Bytes inner_input = keys_.mac_secret;
            inner_input.insert(inner_input.end(), pads, 0x36);
            inner_input.insert(inner_input.end(), input.begin(), input.end());
            unsigned char inner[EVP_MAX_MD_SIZE];
            unsigned inner_size = 0;
            EVP_Digest(inner_input.data(), inner_input.size(), inner, &inner_size, digest, nullptr);
            Bytes outer_input = keys_.mac_secret;
            outer_input.insert(outer_input.end(), pads, 0x5c);
            outer_input.insert(outer_input.end(), inner, inner + inner_size);
            EVP_Digest(outer_input.data(), outer_input.size(), out.data(), &size, digest, nullptr);
        }
        out.resize(size);
        return out;
    }

    // Returns the input unchanged without a cipher, and nothing on failure. For block ciphers the
    // input has to be whole blocks, as no final call follows to flush a remainder.
    Bytes Crypt(const Bytes& input) {
        if (!context_) return input;
        Bytes out(input.size() + 32);
        int n = 0;
        if (EVP_CipherUpdate(context_, out.data(), &n, input.data(), static_cast<int>(input.size())) != 1) return {};
        out.resize(static_cast<std::size_t>(n));
        return out;
    }

    // data, MAC and padding of p bytes of value p - 1, encrypted.
    Bytes Protect(std::uint64_t sequence, int type, const Bytes& data) {
        Bytes plain = data;
        const Bytes mac = Mac(sequence, type, data);
        plain.insert(plain.end(), mac.begin(), mac.end());
        const std::size_t block = Block();
        if (block > 1) {
            // Padding is never empty: with AES, 10 data bytes and a 20-byte MAC make 30, so 2
            // bytes of value 1 follow; 32 bytes would get 16 bytes of value 15.
            const std::size_t padding = block - plain.size() % block;
            plain.insert(plain.end(), padding, static_cast<unsigned char>(padding - 1));
        }
        return Crypt(plain);
    }

private:
    // Held by reference, so the row has to outlive this object; the keys are copied.
    const Algorithms& algorithms_;
    DirectionKeys keys_;
    bool tls_;
    EVP_CIPHER_CTX* context_ = nullptr;
};

}  // namespace velka::testing
