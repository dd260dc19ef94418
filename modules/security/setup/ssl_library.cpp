/*
 * Keeps one process-wide set of OpenSSL-based objects: ciphers, digests, an RSA key object and a
 * certificate factory. EnsureSslLibrary runs the set-up and, when it throws, takes everything down
 * again through ShutdownSslLibrary. The getters lend plain pointers into the shared state, so a
 * pointer taken from them must not be used after a shut-down.
 */
#include "security/setup/ssl_library.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

#include "core/status.h"
#include "security/certificates/code_signing_purpose.h"
#include "security/certificates/ssl_certificate.h"
#include "security/objects/crypto_library.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_null_cipher.h"
#include "security/objects/ssl_public_key.h"
#include "security/objects/ssl_symmetric_cipher.h"

namespace velka {

namespace {

// The libcrypto method of each cipher slot; null: a no-encryption cipher.
using CipherGetter = const EVP_CIPHER* (*)();
// The table holds getter functions rather than methods, so libcrypto is not called before the
// set-up reaches the slot.
constexpr CipherGetter kCipherGetters[kCipherSlotCount] = {
    nullptr, EVP_rc4, EVP_rc2_cbc, EVP_des_cbc, EVP_des_ede3_cbc, nullptr, EVP_aes_128_cbc, EVP_aes_256_cbc,
    nullptr, nullptr, nullptr, nullptr,
};
constexpr int kTripleDesSlot = 4;

struct LibraryState {
    bool initialised = false;
    // A set-up was begun since the last shut-down (it may have failed).
    bool begun = false;
    std::unique_ptr<SslCipher> ciphers[kCipherSlotCount];
    // Digest slot numbers start at 1, so element 0 stays empty.
    std::unique_ptr<DigestAlgorithm> digests[3];
    std::unique_ptr<SslCertificate> certificate_factory;
    std::unique_ptr<SslPublicKey> rsa_key;
};

LibraryState& Library() {
    static LibraryState state;
    return state;
}

// A cipher over the slot's method, or null when libcrypto does not offer it.
std::unique_ptr<SslCipher> MakeSlotCipher(int slot) {
    if (!kCipherGetters[slot]) return std::make_unique<SslNullCipher>();
    const EVP_CIPHER* method = kCipherGetters[slot]();
    if (!method) return nullptr;
    auto cipher = std::make_unique<SslSymmetricCipher>(method);
    DrainCryptoLibraryErrors();
    if (cipher->IsRaised()) return nullptr;
    return cipher;
}

}  // namespace

bool InitSslLibrary() {
    LibraryState& state = Library();
    if (state.initialised) return true;
    // Set before the first step that can fail, so that the shut-down after a failed set-up still
    // clears libcrypto's errors.
    state.begun = true;
    if (!LoadCryptoProviders() || !AddCodeSigningPurpose()) ThrowStatus(kStatusFailed);
    // A null result only leaves its slot empty; it does not fail the set-up.
    for (int slot = 0; slot < kCipherSlotCount; ++slot) state.ciphers[slot] = MakeSlotCipher(slot);
    state.digests[kDigestSlotMd5] = std::make_unique<MessageDigest>(EVP_md5());
    state.digests[kDigestSlotSha1] = std::make_unique<MessageDigest>(EVP_sha1());
    state.rsa_key = std::make_unique<SslPublicKey>(SslCipherKind::kRsa);
    // The certificate class gets plain pointers to digests owned here, and gets them before the
    // factory certificate is made.
    SslCertificate::SetDigestTemplates(state.digests[kDigestSlotMd5].get(), state.digests[kDigestSlotSha1].get());
    state.certificate_factory = std::make_unique<SslCertificate>();
    ERR_clear_error();
    state.initialised = true;
    return true;
}

bool EnsureSslLibrary() {
    try {
        // The empty handlers let a thrown status or a failed allocation fall through to the
        // shut-down below; an exception of another type would pass to the caller.
        if (InitSslLibrary()) return true;
    } catch (int) {
    } catch (const std::bad_alloc&) {
    }
    ShutdownSslLibrary();
    return false;
}

void ShutdownSslLibrary() {
    LibraryState& state = Library();
    for (auto& cipher : state.ciphers) cipher.reset();
    state.certificate_factory.reset();
    // The templates point at the digests, so they are withdrawn before the next line deletes
    // those.
    SslCertificate::SetDigestTemplates(nullptr, nullptr);
    for (auto& digest : state.digests) digest.reset();
    state.rsa_key.reset();
    SslCertificate::FreeCertificateStore();
    // Clearing libcrypto's errors would set libcrypto itself up first: a run
    // that never began the set-up leaves it untouched.
    if (state.begun) ERR_clear_error();
    state.initialised = false;
    state.begun = false;
}

bool IsSslLibraryInitialised() { return Library().initialised; }

SslCipher* GetCipherSlot(int slot) {
    // A slot outside 0 to 11 answers null instead of reading past the array.
    return slot >= 0 && slot < kCipherSlotCount ? Library().ciphers[slot].get() : nullptr;
}

SslCipher* GetTripleDesCipher() { return GetCipherSlot(kTripleDesSlot); }

DigestAlgorithm* GetDigestSlot(int slot) {
    // Only 1 and 2 reach the array; slot 0 and everything else answer null.
    return slot == kDigestSlotMd5 || slot == kDigestSlotSha1 ? Library().digests[slot].get() : nullptr;
}

SslCertificate* GetCertificateFactory() { return Library().certificate_factory.get(); }

SslPublicKey* GetRsaKeyObject() { return Library().rsa_key.get(); }

}  // namespace velka
