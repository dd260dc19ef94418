/*
 * Encrypts and decrypts a message in pieces through a libcrypto context whose own padding is
 * switched off. A direction is chosen first, then update calls pass data through RunUpdate, and
 * the final call adds or removes the padding. pending_ mirrors the number of bytes libcrypto is
 * keeping from an unfinished block, and every capacity check and block split is computed from it,
 * so it must change in step with the context. While decrypting, held_ keeps back the last whole
 * block for the final call. A null context_ marks a cipher whose construction failed.
 */
#include "security/objects/ssl_symmetric_cipher.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <openssl/objects.h>

#include "security/objects/crypto_library.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_fields.h"

namespace velka {

namespace {

// EVP_BytesToKey takes the salt as a bare pointer and reads exactly this many bytes from it.
constexpr std::size_t kSaltSize = 8;

}  // namespace

SslCipherKind CipherKindOf(const EVP_CIPHER* method) {
    if (!method) return SslCipherKind::kNone;
    switch (EVP_CIPHER_get_nid(method)) {
        case NID_rc4:
            return SslCipherKind::kRc4;
        case NID_rc2_cbc:
            return SslCipherKind::kRc2;
        case NID_des_cbc:
            return SslCipherKind::kDes;
        case NID_des_ede3_cbc:
            return SslCipherKind::kTripleDes;
        case NID_idea_cbc:
            return SslCipherKind::kIdea;
        case NID_aes_128_cbc:
        case NID_aes_192_cbc:
        case NID_aes_256_cbc:
            return SslCipherKind::kAes;
        // Each mode has an identifier of its own, so AES in a mode other than CBC also ends up
        // here.
        default:
            return SslCipherKind::kNone;
    }
}

SslSymmetricCipher::SslSymmetricCipher(const EVP_CIPHER* method) : method_(method) {
    if (!method_) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    context_ = EVP_CIPHER_CTX_new();
    if (!context_) {
        DrainCryptoLibraryErrors();
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    // Binding the method without a key already makes the key and IV lengths available, which
    // SetKey and SetIv need before they copy anything.
    if (EVP_EncryptInit_ex(context_, method_, nullptr, nullptr, nullptr) != 1) {
        if (!CheckCryptoLibraryErrors(*this)) Raise(kSslClassInternal, kSslInternalError);
        EVP_CIPHER_CTX_free(context_);
        context_ = nullptr;
        return;
    }
    // The padding is this object's own.
    EVP_CIPHER_CTX_set_padding(context_, 0);
}

SslSymmetricCipher::~SslSymmetricCipher() {
    EVP_CIPHER_CTX_free(context_);
    WipeBytes(held_, sizeof held_);
    WipeBytes(key_, sizeof key_);
    WipeBytes(iv_, sizeof iv_);
}

bool SslSymmetricCipher::IsBlockOriented() const {
    return method_ && EVP_CIPHER_get_mode(method_) != EVP_CIPH_CFB_MODE && EVP_CIPHER_get_block_size(method_) != 1;
}

SslCipherKind SslSymmetricCipher::GetKind() const {
    return CipherKindOf(method_);
}

// Size 1 stands for a stream: updates then hold nothing back, and the final calls add and strip no
// padding.
std::uint32_t SslSymmetricCipher::BlockSize() const {
    if (!method_) return 0;
    if (EVP_CIPHER_get_mode(method_) == EVP_CIPH_CFB_MODE) return 1;
    return static_cast<std::uint32_t>(EVP_CIPHER_get_block_size(method_));
}

std::uint32_t SslSymmetricCipher::GetKeyLength() const {
    return context_ ? static_cast<std::uint32_t>(EVP_CIPHER_CTX_get_key_length(context_)) : 0;
}

std::uint32_t SslSymmetricCipher::GetIvLength() const {
    return context_ ? static_cast<std::uint32_t>(EVP_CIPHER_CTX_get_iv_length(context_)) : 0;
}

// Every call drops the message in progress, so pending_ and held_used_ are reset together with the
// context. A null key or IV leaves the one in the context as it is.
void SslSymmetricCipher::Init(int encrypt, const unsigned char* key, const unsigned char* iv) {
    pending_ = 0;
    held_used_ = false;
    if (!context_) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    const bool done = EVP_CipherInit_ex(context_, nullptr, nullptr, key, iv, encrypt) == 1;
    EVP_CIPHER_CTX_set_padding(context_, 0);
    // The general error is only for a failed call about which the library error check reports
    // nothing.
    if (!CheckCryptoLibraryErrors(*this) && !done) Raise(kSslClassInternal, kSslInternalError);
}

void SslSymmetricCipher::SetDecryptMode(bool decrypt) {
    // After a properly finished message both marks are clear, so the same direction returns here
    // and the CBC chain runs on into the next message.
    if (decrypt == decrypting_ && pending_ == 0 && !held_used_) return;
    const bool turned = decrypt != decrypting_;
    decrypting_ = decrypt;
    // libcrypto keys some methods (AES) for one direction: a turn keys it
    // again. Re-initialising also restarts the chain from the IV.
    Init(decrypt ? 0 : 1, turned && key_set_ ? key_ : nullptr, turned && iv_set_ ? iv_ : nullptr);
}

const unsigned char* SslSymmetricCipher::SetKey(const unsigned char* key) {
    // The caller must supply GetKeyLength() bytes. The position returned lies just behind them, so
    // key and IV can be taken one after the other from a single block of key material.
    const std::uint32_t length = std::min<std::uint32_t>(GetKeyLength(), sizeof key_);
    if (key) {
        std::memcpy(key_, key, length);
        key_set_ = true;
    }
    // Direction -1 keeps the current one. The copy in key_ is what a later change of direction
    // uses.
    Init(-1, key, nullptr);
    return key ? key + length : key;
}

const unsigned char* SslSymmetricCipher::SetIv(const unsigned char* iv) {
    const std::uint32_t length = std::min<std::uint32_t>(GetIvLength(), sizeof iv_);
    if (iv) {
        std::memcpy(iv_, iv, length);
        iv_set_ = true;
    }
    Init(-1, nullptr, iv);
    return iv ? iv + length : iv;
}

// Only the method is passed on; the new cipher has no key or IV and starts out encrypting.
SslSymmetricCipher* SslSymmetricCipher::CreateNew() const {
    return NewOrNull<SslSymmetricCipher>(method_);
}

void SslSymmetricCipher::DeriveKeyFromPassword(int digest_kind, const SslByteVector& password,
                                               const SslByteVector& salt, int iterations) {
    const EVP_MD* digest = digest_kind == 1 ? EVP_md5() : digest_kind == 2 ? EVP_sha1() : nullptr;
    if (!digest || !method_) return;
    // An empty salt means deriving without one, but 1 to 7 bytes would make EVP_BytesToKey read
    // past the end.
    if (salt.Length() != 0 && salt.Length() < kSaltSize) {
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    unsigned char key[EVP_MAX_KEY_LENGTH];
    unsigned char iv[EVP_MAX_IV_LENGTH];
    const int made = EVP_BytesToKey(method_, digest, salt.Length() ? salt.Data() : nullptr, password.Data(),
                                    static_cast<int>(password.Length()), iterations, key, iv);
    // Set directly, not through SetDecryptMode, because the Init below brings the context to
    // encryption along with the new key and IV.
    decrypting_ = false;
    if (made <= 0) {
        if (!CheckCryptoLibraryErrors(*this)) Raise(kSslClassInternal, kSslInternalError);
    } else {
        std::memcpy(key_, key, sizeof key_);
        std::memcpy(iv_, iv, sizeof iv_);
        key_set_ = iv_set_ = true;
        Init(1, key, iv);
    }
    // The local copies are wiped whether or not the derivation worked.
    WipeBytes(key, sizeof key);
    WipeBytes(iv, sizeof iv);
}

bool SslSymmetricCipher::HasRoom(std::size_t capacity, std::size_t needed) {
    if (capacity >= needed) return true;
    Raise(kSslClassFatal, kSslInternalError);
    return false;
}

bool SslSymmetricCipher::RunUpdate(const unsigned char* input, std::size_t length, unsigned char* output,
                                   std::size_t& produced) {
    produced = 0;
    while (length > 0) {
        // libcrypto counts in int. Half of INT_MAX leaves room for the output count to exceed the
        // piece by bytes carried over from an earlier block.
        const int piece = static_cast<int>(std::min<std::size_t>(length, INT_MAX / 2));
        int written = 0;
        const int done = decrypting_ ? EVP_DecryptUpdate(context_, output + produced, &written, input, piece)
                                     : EVP_EncryptUpdate(context_, output + produced, &written, input, piece);
        if (done != 1) {
            if (!CheckCryptoLibraryErrors(*this)) Raise(kSslClassInternal, kSslInternalError);
            return false;
        }
        produced += static_cast<std::size_t>(written);
        input += piece;
        length -= static_cast<std::size_t>(piece);
    }
    return true;
}

unsigned char* SslSymmetricCipher::EncryptUpdate(const unsigned char* input, std::size_t length,
                                                 unsigned char* output, std::size_t& produced,
                                                 std::size_t capacity) {
    produced = 0;
    if (!input || !length || !output || !capacity) return output;
    if (!context_) {
        Raise(kSslClassInternal, kSslInternalError);
        return output;
    }
    const std::size_t block = BlockSize();
    // Exactly what libcrypto will give out now. With 8-byte blocks, 3 pending bytes and 14 new
    // ones make 17, so 16 come out and 1 stays pending. Checking the room before the update means
    // that a refusal consumes no input.
    const std::size_t whole = (pending_ + length) / block * block;
    if (!HasRoom(capacity, whole)) return output;
    if (!RunUpdate(input, length, output, produced)) return output;
    pending_ = (pending_ + length) % block;
    return output + produced;
}

void SslSymmetricCipher::PadCipherBlock(unsigned char* output, std::size_t& produced, std::size_t capacity) {
    produced = 0;
    const std::size_t block = BlockSize();
    if (block == 1 || !context_) return;
    // Mode none adds nothing to a message that ends on a block boundary; an unfinished block is
    // still completed below.
    if (pending_ == 0 && padding_ == kSslPaddingNone) return;
    if (!HasRoom(capacity, block)) return;
    unsigned char pad[EVP_MAX_BLOCK_LENGTH];
    // With 8-byte blocks and 5 bytes pending this adds three bytes of value 3. With none pending
    // it adds eight of value 8, so the receiver always finds padding to strip. Either way exactly
    // one block comes out.
    const std::size_t count = block - pending_;
    std::memset(pad, static_cast<int>(count), count);
    if (RunUpdate(pad, count, output, produced)) pending_ = 0;
}

unsigned char* SslSymmetricCipher::EncryptFinal(unsigned char* output, std::size_t& produced, std::size_t capacity) {
    PadCipherBlock(output, produced, capacity);
    return output + produced;
}

unsigned char* SslSymmetricCipher::DecryptUpdate(const unsigned char* input, std::size_t length,
                                                 unsigned char* output, std::size_t& produced,
                                                 std::size_t capacity) {
    produced = 0;
    if (!length || !input || !output) return output;
    if (!context_) {
        Raise(kSslClassInternal, kSslInternalError);
        return output;
    }
    const std::size_t block = BlockSize();
    // A stream has no block that could contain padding, so everything goes straight out.
    if (block == 1) {
        if (HasRoom(capacity, length)) (void)RunUpdate(input, length, output, produced);
        return output + produced;
    }
    // What libcrypto gives now, after the block held back before; the last
    // whole block is held back again when no partial block follows it.
    const std::size_t decrypted = (pending_ + length) / block * block;
    const std::size_t new_pending = (pending_ + length) % block;
    const std::size_t earlier = held_used_ ? block : 0;
    const bool hold = new_pending == 0 && earlier + decrypted >= block;
    // With 16-byte blocks, nothing pending and a block already held, 32 new bytes release the held
    // block and the first new one, 32 bytes in all, and the second new one is held. If 20 bytes
    // come instead, the held block and one new block go out and 4 bytes stay pending.
    const std::size_t emitted = earlier + decrypted - (hold ? block : 0);
    if (!HasRoom(capacity, emitted)) return output;

    // The held block comes earlier in the message than anything decrypted now. It must also leave
    // held_ before the second update below overwrites it.
    if (held_used_) std::memcpy(output, held_, block);
    std::size_t written = 0;
    if (hold && decrypted > 0) {
        // The input that yields every block but the last goes to the output,
        // the rest into the held-back block.
        const std::size_t first = decrypted - block > pending_ ? decrypted - block - pending_ : 0;
        std::size_t tail = 0;
        if (!RunUpdate(input, first, output + earlier, written) ||
            !RunUpdate(input + first, length - first, held_, tail))
            return output;
        pending_ = 0;
        produced = earlier + written;
        held_used_ = true;
        return output + produced;
    }
    // A partial block follows: nothing is held back.
    if (!RunUpdate(input, length, output + earlier, written)) return output;
    pending_ = new_pending;
    held_used_ = false;
    produced = earlier + written;
    return output + produced;
}

void SslSymmetricCipher::StripCipherPadding(unsigned char* output, std::size_t& produced, std::size_t capacity) {
    produced = 0;
    const std::size_t block = BlockSize();
    if (block < 2) return;
    // Since a held block is required, a message without any data fails here too, even in mode
    // none.
    if (pending_ != 0 || !held_used_) {
        // A message that does not end on a block boundary.
        Raise(kSslClassInternal, kSslInternalError);
        return;
    }
    std::size_t keep = block;
    if (padding_ != kSslPaddingNone) {
        const std::size_t pad = held_[block - 1];
        bool good = pad != 0 && pad <= block;
        // Each padding byte must equal the count. A last byte of 3 in an 8-byte block requires 3
        // in bytes 5 to 7 and keeps the 5 bytes before them. The min stops the start index from
        // wrapping below zero when the count exceeds the block.
        for (std::size_t i = block - std::min(pad, block); good && i < block; ++i) good = held_[i] == pad;
        if (!good) {
            Raise(kSslClassInternal, kSslInternalError);
            held_used_ = false;
            return;
        }
        keep = block - pad;
    }
    if (!HasRoom(capacity, keep)) return;
    std::memcpy(output, held_, keep);
    produced = keep;
    // Clearing the mark ends the message, so the next SetDecryptMode(true) continues the chain
    // instead of restarting it.
    held_used_ = false;
    WipeBytes(held_, sizeof held_);
}

unsigned char* SslSymmetricCipher::DecryptFinal(unsigned char* output, std::size_t& produced, std::size_t capacity) {
    StripCipherPadding(output, produced, capacity);
    return output + produced;
}

}  // namespace velka
