/*
 * Checks the RSA key object against libcrypto called directly, with both sides working on the same
 * 1024-bit key. What one side signs or encrypts the other must recover, so a mistake the object
 * makes alike in both directions cannot hide. Further tests cover the sizes it reports, copies
 * made by cloning or number by number, loading from DER or a certificate, and the errors raised
 * for unusable input. The key is generated once and shared through a static pointer, so no test
 * may alter it.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

#include "crypto_test_support.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_public_key.h"

namespace {

using namespace velka;
using namespace velka::testing;

// One 1024-bit key for the suite, made by libcrypto.
class PublicKeyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { key_ = EVP_RSA_gen(1024); }
    static void TearDownTestSuite() {
        EVP_PKEY_free(key_);
        key_ = nullptr;
    }

    // libcrypto called directly: one PKCS #1 operation with the suite's key.
    static Bytes Direct(int (*init)(EVP_PKEY_CTX*),
                        int (*operation)(EVP_PKEY_CTX*, unsigned char*, std::size_t*, const unsigned char*,
                                         std::size_t),
                        const Bytes& input) {
        // The context takes its own reference to the key, so freeing it below leaves the suite's
        // key alive.
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_pkey(nullptr, key_, nullptr);
        // Twice the 128-byte block of this key. size goes in as the room available and comes back
        // as the bytes written.
        Bytes out(256);
        std::size_t size = out.size();
        // The order matters: padding can be set only after init has fixed the operation. The chain
        // stops at the first failure, a null context included.
        const bool done = context && init(context) == 1 &&
                          EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) == 1 &&
                          operation(context, out.data(), &size, input.data(), input.size()) == 1;
        EVP_PKEY_CTX_free(context);
        // A failed step gives an empty result, which the callers' comparisons then report.
        out.resize(done ? size : 0);
        return out;
    }

    // Answers just the bytes produced, at most one 128-byte block. The status is dropped because
    // the callers compare the size or content of the result.
    static Bytes Sign(SslPublicKey& key, const Bytes& input) {
        Bytes out(128);
        std::size_t produced = 0;
        (void)key.Sign(input.data(), input.size(), out.data(), produced, out.size());
        out.resize(produced);
        return out;
    }

    static EVP_PKEY* key_;
};

EVP_PKEY* PublicKeyTest::key_ = nullptr;

TEST_F(PublicKeyTest, ReportsItsBlocksAndNumbers) {
    ASSERT_NE(key_, nullptr);
    SslPublicKey key(key_);
    EXPECT_EQ(key.GetKind(), SslCipherKind::kRsa);
    EXPECT_EQ(key.GetPadding(), kSslPaddingPkcs1);
    EXPECT_EQ(key.GetBits(), 1024u);
    // PKCS #1 padding costs at least 11 bytes of a block: 128 - 11 = 117.
    EXPECT_EQ(key.GetInputBlockSize(), 117u);
    EXPECT_EQ(key.GetOutputBlockSize(), 128u);
    // 200 bytes take two blocks, 117 + 83, and each comes out as 128 bytes.
    EXPECT_EQ(key.GetOutputSize(200), 256u);
    EXPECT_EQ(key.GetPublicComponentCount(), 2);
    EXPECT_EQ(key.GetPrivateComponentCount(), 4);
    EXPECT_EQ(key.GetPublicComponentSize(0), 128u);
    EXPECT_EQ(key.GetPublicComponentSize(1), 3u);  // 65537
    // These are lower bounds, since leading zero bytes vary with the generated key: the first
    // number is about as long as the modulus, the other three about half of it.
    EXPECT_GE(key.GetPrivateComponentSize(0), 120u);
    for (int index : {1, 2, 3}) EXPECT_GE(key.GetPrivateComponentSize(index), 60u) << index;
    // Private indices run from 0 to 3. Past them the size is 0 and the number comes back empty.
    EXPECT_EQ(key.GetPrivateComponentSize(4), 0u);
    SslVector16 number;
    key.GetPrivateComponent(7, number);
    EXPECT_EQ(number.Length(), 0u);
}

TEST_F(PublicKeyTest, WhatOneSignsTheOtherVerifies) {
    // 36 bytes is the length of the MD5 and SHA-1 pair, 16 + 20, that SSL signs with RSA.
    const Bytes hashes(36, 0x5a);
    SslPublicKey key(key_);
    const Bytes ours = Sign(key, hashes);
    ASSERT_EQ(ours.size(), 128u);
    EXPECT_TRUE(key.GetUsePrivateKey());
    // No digest is set on the direct context, so the bare 36 bytes come back with no digest
    // identifier around them.
    EXPECT_EQ(Direct(EVP_PKEY_verify_recover_init, EVP_PKEY_verify_recover, ours), hashes);

    const Bytes theirs = Direct(EVP_PKEY_sign_init, EVP_PKEY_sign, hashes);
    EXPECT_EQ(theirs, ours);  // PKCS #1 type 1 is deterministic
    EXPECT_TRUE(key.Verify(hashes.data(), hashes.size(), theirs.data(), theirs.size()));
    // The object remembers which half it used last: Sign left it on the private one, Verify on the
    // public one.
    EXPECT_FALSE(key.GetUsePrivateKey());
    // A matching prefix is not enough; the length has to agree as well.
    EXPECT_FALSE(key.Verify(hashes.data(), 35, theirs.data(), theirs.size()));
    Bytes tampered = theirs;
    tampered[5] ^= 1;
    EXPECT_FALSE(key.Verify(hashes.data(), hashes.size(), tampered.data(), tampered.size()));
}

TEST_F(PublicKeyTest, WhatOneEncryptsTheOtherDecrypts) {
    const Bytes secret = BytesOf("a premaster secret of forty-eight bytes, really!");
    SslPublicKey key(key_);
    key.BeginEncrypt();
    Bytes encrypted(128);
    std::size_t produced = 0;
    (void)key.EncryptUpdate(secret.data(), secret.size(), encrypted.data(), produced, encrypted.size());
    ASSERT_EQ(produced, 128u);
    // Encryption padding is random, so two ciphertexts of one secret differ. Only the decrypted
    // bytes can be compared.
    EXPECT_EQ(Direct(EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, encrypted), secret);

    const Bytes theirs = Direct(EVP_PKEY_encrypt_init, EVP_PKEY_encrypt, secret);
    // Data encrypted with the public half opens with the private one, so the half is chosen before
    // decryption begins.
    key.SetUsePrivateKey(true);
    key.BeginDecrypt();
    Bytes decrypted(117);
    (void)key.DecryptUpdate(theirs.data(), theirs.size(), decrypted.data(), produced, decrypted.size());
    decrypted.resize(produced);
    EXPECT_EQ(decrypted, secret);
    EXPECT_FALSE(key.IsRaised());

    // Output areas too small for a block.
    (void)key.DecryptUpdate(theirs.data(), theirs.size(), decrypted.data(), produced, 116);
    // The room must cover the largest payload of a block, 117 bytes, although this one holds 48.
    // With 116 nothing is produced and the error is raised.
    EXPECT_EQ(produced, 0u);
    EXPECT_EQ(key.Pair(), (SslErrorPair{kSslClassFatal, kSslInternalError}));
}

TEST_F(PublicKeyTest, ClonesAndRebuiltKeysSignAlike) {
    const Bytes hashes(36, 0x21);
    SslPublicKey key(key_);
    const Bytes expected = Sign(key, hashes);
    std::unique_ptr<SslPublicKey> clone(key.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Sign(*clone, hashes), expected);

    // Number by number, as stored keys are rebuilt.
    std::unique_ptr<SslPublicKey> rebuilt(key.CreateNew());
    ASSERT_NE(rebuilt, nullptr);
    SslVector16 number;
    for (int index = 0; index < 2; ++index) {
        key.GetPublicComponent(index, number);
        rebuilt->SetPublicComponent(index, number);
    }
    for (int index = 0; index < 4; ++index) {
        key.GetPrivateComponent(index, number);
        rebuilt->SetPrivateComponent(index, number);
    }
    EXPECT_FALSE(rebuilt->IsRaised());
    EXPECT_EQ(Sign(*rebuilt, hashes), expected);
    // Index 2 is one past the two public numbers, and setting it raises an error instead of being
    // ignored.
    rebuilt->SetPublicComponent(2, number);
    EXPECT_TRUE(rebuilt->IsRaised());
}

TEST_F(PublicKeyTest, PrivateKeysLoadFromDer) {
    SslVector16 der;
    ASSERT_TRUE(der.EncodeWith<EVP_PKEY>(i2d_PrivateKey, key_));
    SslPublicKey loaded(SslCipherKind::kRsa);
    loaded.LoadPrivateKey(der);
    EXPECT_FALSE(loaded.IsRaised());
    EXPECT_EQ(loaded.GetBits(), 1024u);
    SslPublicKey key(key_);
    EXPECT_EQ(Sign(loaded, Bytes(20, 1)), Sign(key, Bytes(20, 1)));

    SslVector16 junk;
    junk.Assign("not a key");
    loaded.LoadPrivateKey(junk);
    // A failed load raises the error but keeps the key loaded before, hence still 1024 bits.
    EXPECT_EQ(loaded.Pair(), (SslErrorPair{kSslClassInternal, kSslInternalError}));
    EXPECT_EQ(loaded.GetBits(), 1024u);
}

TEST_F(PublicKeyTest, CertificatesGiveTheirPublicKey) {
    // A certificate carries the public half alone.
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key_, &der);
    // d2i_PUBKEY moves the pointer it is given past the data, so it gets a copy and der still
    // points to the start for OPENSSL_free.
    const unsigned char* bytes = der;
    EVP_PKEY* public_half = d2i_PUBKEY(nullptr, &bytes, length);
    OPENSSL_free(der);
    ASSERT_NE(public_half, nullptr);
    X509* certificate = X509_new();
    ASSERT_NE(certificate, nullptr);
    ASSERT_EQ(X509_set_pubkey(certificate, public_half), 1);
    EVP_PKEY_free(public_half);
    std::unique_ptr<SslPublicKey> key(PublicKeyFromCertificate(certificate));
    X509_free(certificate);
    // The certificate is already freed here, so the key has to live on without it.
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetPrivateComponentSize(0), 0u);
    const Bytes hashes(36, 7);
    const Bytes signature = Direct(EVP_PKEY_sign_init, EVP_PKEY_sign, hashes);
    EXPECT_TRUE(key->Verify(hashes.data(), hashes.size(), signature.data(), signature.size()));
    EXPECT_EQ(PublicKeyFromCertificate(nullptr), nullptr);

    SslPublicKey none(nullptr);
    EXPECT_TRUE(none.IsRaised());
    SslPublicKey unsupported(SslCipherKind::kDsa);
    EXPECT_TRUE(unsupported.IsRaised());
}

}  // namespace
