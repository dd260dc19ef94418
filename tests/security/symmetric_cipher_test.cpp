/*
 * Runs SslSymmetricCipher against published vectors and direct libcrypto calls, covering chaining,
 * padding, output limits and password-derived keys. Most tests call Key to choose a direction and
 * load key and IV, then RunCipher to feed the input and finish the message. RunCipher ignores the
 * status results, so failures are seen through the cipher's raised state or its output. Padding
 * mode is set separately and survives a new Key call.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "crypto_test_support.h"
#include "security/objects/crypto_library.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_symmetric_cipher.h"

namespace {

using namespace velka;
using namespace velka::testing;

// Keys, IVs and data are in hex, and an empty IV marks a cipher that takes none. Tests pick
// entries by position, AES-128 at 0 and RC4 at 5, so new vectors belong at the end.
struct CipherVector {
    const char* name;
    const EVP_CIPHER* (*method)();
    SslCipherKind kind;
    std::string key;
    std::string iv;
    std::string plain;
    std::string encrypted;
};

// Published vectors: NIST SP 800-38A (AES-CBC), FIPS 81 (DES-CBC), the first
// block of NIST SP 800-67 (triple DES; CBC with a zero IV is ECB on one
// block), RFC 2268 (RC2, 128 effective bits, likewise) and RFC 6229 (RC4).
const CipherVector kVectors[] = {
    {"aes-128-cbc", EVP_aes_128_cbc, SslCipherKind::kAes, "2b7e151628aed2a6abf7158809cf4f3c",
     "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {"aes-256-cbc", EVP_aes_256_cbc, SslCipherKind::kAes,
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "000102030405060708090a0b0c0d0e0f",
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    {"des-cbc", EVP_des_cbc, SslCipherKind::kDes, "0123456789abcdef", "1234567890abcdef",
     "4e6f77206973207468652074696d6520666f7220616c6c20", "e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"},
    {"des-ede3-cbc", EVP_des_ede3_cbc, SslCipherKind::kTripleDes,
     "0123456789abcdef23456789abcdef01456789abcdef0123", "0000000000000000", "5468652071756663",
     "a826fd8ce53b855f"},
    {"rc2-cbc", EVP_rc2_cbc, SslCipherKind::kRc2, "88bca90e90875a7f0f79c384627bafb2", "0000000000000000",
     "0000000000000000", "2269552ab0f85ca6"},
    {"rc4", EVP_rc4, SslCipherKind::kRc4, "0102030405060708090a0b0c0d0e0f10", "",
     "00000000000000000000000000000000", "9ac7cc9a609d1ef7b2932899cde41b97"},
};

class SymmetricCipherTest : public ::testing::Test {
protected:
    // Runs once before the first test. OpenSSL 3 keeps RC2, RC4 and single DES in its legacy
    // provider, so the default one alone would not cover the table.
    static void SetUpTestSuite() { ASSERT_TRUE(LoadCryptoProviders()); }
};

// Runs the whole input through the cipher in pieces of the given size, the
// final step included.
Bytes RunCipher(SslSymmetricCipher& cipher, bool decrypt, const Bytes& input, std::size_t piece) {
    // The spare 64 bytes leave room for the extra block that padding can add.
    Bytes out(input.size() + 64);
    std::size_t total = 0;
    for (std::size_t offset = 0; offset < input.size(); offset += piece) {
        const std::size_t n = std::min(piece, input.size() - offset);
        std::size_t produced = 0;
        if (decrypt) (void)cipher.DecryptUpdate(input.data() + offset, n, out.data() + total, produced, out.size() - total);
        else (void)cipher.EncryptUpdate(input.data() + offset, n, out.data() + total, produced, out.size() - total);
        // Output can lag behind input while a partial block is held back, so the write position
        // advances by what was produced and not by what was fed.
        total += produced;
    }
    std::size_t produced = 0;
    if (decrypt) (void)cipher.DecryptFinal(out.data() + total, produced, out.size() - total);
    else (void)cipher.EncryptFinal(out.data() + total, produced, out.size() - total);
    out.resize(total + produced);
    return out;
}

void Key(SslSymmetricCipher& cipher, const CipherVector& vector, bool decrypt) {
    if (decrypt) cipher.BeginDecrypt();
    else cipher.BeginEncrypt();
    const Bytes key = Unhex(vector.key);
    // SetKey and SetIv receive bare pointers, so the lengths are compared first to keep them from
    // reading past the vector's bytes. A failed ASSERT leaves only this helper, not the calling
    // test.
    ASSERT_EQ(cipher.GetKeyLength(), key.size()) << vector.name;
    (void)cipher.SetKey(key.data());
    const Bytes iv = Unhex(vector.iv);
    ASSERT_EQ(cipher.GetIvLength(), iv.size()) << vector.name;
    if (!iv.empty()) (void)cipher.SetIv(iv.data());
}

TEST_F(SymmetricCipherTest, CiphersMeetTheirPublishedVectors) {
    for (const CipherVector& vector : kVectors) {
        SslSymmetricCipher cipher(vector.method());
        ASSERT_FALSE(cipher.IsRaised()) << vector.name;
        EXPECT_EQ(cipher.GetKind(), vector.kind) << vector.name;
        const Bytes plain = Unhex(vector.plain);
        // Pieces of 1 and 5 leave partial blocks between updates. One cipher object is keyed again
        // for every run, so nothing of the previous message may leak into the next. No padding
        // mode is set, and whole blocks must come out without an extra one.
        for (std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{16}, plain.size()}) {
            Key(cipher, vector, false);
            EXPECT_EQ(Hex(RunCipher(cipher, false, plain, piece)), vector.encrypted) << vector.name << " " << piece;
            Key(cipher, vector, true);
            EXPECT_EQ(Hex(RunCipher(cipher, true, Unhex(vector.encrypted), piece)), vector.plain) << vector.name;
        }
        EXPECT_FALSE(cipher.IsRaised()) << vector.name;
    }
}

// Keys set while encrypting still decrypt once the direction turns (AES keys
// libcrypto per direction), and messages in one direction continue the CBC
// chain as SSL 3.0 and TLS 1.0 records do.
TEST_F(SymmetricCipherTest, TurningKeepsTheKeyAndMessagesChain) {
    for (const CipherVector& vector : kVectors) {
        SslSymmetricCipher cipher(vector.method());
        Key(cipher, vector, false);
        const Bytes plain = Unhex(vector.plain);
        // Half is rounded down to a multiple of 8: 64 bytes split at 32, 24 at 8. The 8-byte
        // vectors give 0 and are skipped, the turning check below included.
        const std::size_t half = plain.size() / 2 / 8 * 8;
        if (half == 0) continue;
        const Bytes first(plain.begin(), plain.begin() + static_cast<long>(half));
        const Bytes second(plain.begin() + static_cast<long>(half), plain.end());
        cipher.BeginEncrypt();
        const std::string start = Hex(RunCipher(cipher, false, first, first.size()));
        // Without a new key or IV, the second message continues from the first one's last cipher
        // block, or from the RC4 key stream position. Only then do the two outputs join up to the
        // published text.
        cipher.BeginEncrypt();
        EXPECT_EQ(start + Hex(RunCipher(cipher, false, second, second.size())), vector.encrypted) << vector.name;

        SslSymmetricCipher turned(vector.method());
        Key(turned, vector, false);
        // Both key and IV were given while encrypting, and the first block decrypts correctly only
        // if the IV is kept as well.
        turned.BeginDecrypt();
        EXPECT_EQ(Hex(RunCipher(turned, true, Unhex(vector.encrypted), 7)), vector.plain) << vector.name;
    }
}

TEST_F(SymmetricCipherTest, BlockPaddingEndsTheMessage) {
    const CipherVector& aes = kVectors[0];
    const Bytes sixteen(16, 0x41);
    SslSymmetricCipher cipher(EVP_aes_128_cbc());
    cipher.SetPadding(kSslPaddingPkcs5);
    Key(cipher, aes, false);
    // The input already fills its block, so the padding takes a whole block of its own: 16 + 16 =
    // 32.
    const Bytes padded = RunCipher(cipher, false, sixteen, 16);
    EXPECT_EQ(padded.size(), 32u);
    Key(cipher, aes, true);
    EXPECT_EQ(RunCipher(cipher, true, padded, 7), sixteen);

    cipher.SetPadding(kSslPaddingNone);
    Key(cipher, aes, false);
    EXPECT_EQ(RunCipher(cipher, false, sixteen, 16).size(), 16u);
    // A partial block is padded even without padding mode.
    Key(cipher, aes, false);
    // 20 bytes fill one block and 4 bytes of the next, which is completed to give 32.
    EXPECT_EQ(RunCipher(cipher, false, Bytes(20, 1), 16).size(), 32u);
}

TEST_F(SymmetricCipherTest, StrippingChecksThePadding) {
    const CipherVector& aes = kVectors[0];
    struct Case {
        Bytes last_block;
        bool good;
        std::size_t kept;
    };
    Bytes ends_in_zero(16, 7);
    ends_in_zero[15] = 0;
    Bytes ends_in_three(16, 9);
    ends_in_three[13] = ends_in_three[14] = ends_in_three[15] = 3;
    Bytes too_long(16, 0x11);
    // The last byte gives the padding length. Zero is not allowed, 3 with three matching bytes
    // leaves 16 - 3 = 13, and 0x11 means 17, more than the block holds.
    const Case cases[] = {{ends_in_zero, false, 0}, {ends_in_three, true, 13}, {too_long, false, 0}};
    for (const Case& test : cases) {
        SslSymmetricCipher cipher(EVP_aes_128_cbc());
        // Encrypting without padding lets the test choose the final block byte for byte, so that
        // decryption with padding switched on meets exactly these endings.
        cipher.SetPadding(kSslPaddingNone);
        Key(cipher, aes, false);
        const Bytes encrypted = RunCipher(cipher, false, test.last_block, 16);
        cipher.SetPadding(kSslPaddingPkcs5);
        Key(cipher, aes, true);
        const Bytes decrypted = RunCipher(cipher, true, encrypted, 16);
        // Bad padding releases nothing of the block, besides raising the error.
        EXPECT_EQ(decrypted.size(), test.kept);
        EXPECT_EQ(cipher.IsRaised(), !test.good);
        if (!test.good) {
            EXPECT_EQ(cipher.Pair(), (SslErrorPair{kSslClassInternal, kSslInternalError}));
        }
    }

    // A message that stops inside a block.
    SslSymmetricCipher cipher(EVP_aes_128_cbc());
    // 20 bytes are one block and 4 left over. Encryption can fill up such a rest, but decryption
    // cannot, so it must raise an error.
    Key(cipher, aes, true);
    (void)RunCipher(cipher, true, Bytes(20, 0), 20);
    EXPECT_TRUE(cipher.IsRaised());
}

TEST_F(SymmetricCipherTest, StreamCiphersFinishWithNothing) {
    SslSymmetricCipher rc4(EVP_rc4());
    EXPECT_FALSE(rc4.IsBlockOriented());
    // A stream cipher needs no rounding up to a block, and the padding mode set below must not
    // lengthen its output either.
    EXPECT_EQ(rc4.GetOutputSize(33), 33u);
    rc4.SetPadding(kSslPaddingPkcs5);
    Key(rc4, kVectors[5], false);
    EXPECT_EQ(RunCipher(rc4, false, Bytes(5, 1), 5).size(), 5u);
    Key(rc4, kVectors[5], true);
    EXPECT_EQ(RunCipher(rc4, true, Bytes(5, 1), 5).size(), 5u);
}

TEST_F(SymmetricCipherTest, OutputAreasAreChecked) {
    SslSymmetricCipher cipher(EVP_aes_128_cbc());
    Key(cipher, kVectors[0], false);
    const Bytes input(32, 0);
    // One byte less than the 32 that two full blocks need. The 99 in produced shows that the
    // refused call really writes 0 there.
    unsigned char out[31];
    std::size_t produced = 99;
    (void)cipher.EncryptUpdate(input.data(), input.size(), out, produced, sizeof out);
    EXPECT_EQ(produced, 0u);
    EXPECT_EQ(cipher.Pair(), (SslErrorPair{kSslClassFatal, kSslInternalError}));

    // A null method raises the error in the constructor, before any other call, and with the
    // internal class instead of the fatal one above.
    SslSymmetricCipher none(nullptr);
    EXPECT_EQ(none.Pair(), (SslErrorPair{kSslClassInternal, kSslInternalError}));
}

TEST_F(SymmetricCipherTest, KeysDeriveFromAPassword) {
    // The stored private keys: triple DES keyed by MD5 of the password and
    // salt, one iteration; EVP_BytesToKey called directly gives the same.
    SslSymmetricCipher cipher(EVP_des_ede3_cbc());
    SslVector16 password;
    password.Assign("secret");
    SslVector16 salt;
    salt.Assign("saltsalt");
    // Deriving leaves the cipher ready to encrypt, as neither Key nor BeginEncrypt is called
    // before RunCipher.
    cipher.DeriveKeyFromPassword(1, password, salt, 1);
    cipher.SetPadding(kSslPaddingPkcs5);
    const Bytes plain = BytesOf("a private key");
    const Bytes ours = RunCipher(cipher, false, plain, 4);

    unsigned char key[EVP_MAX_KEY_LENGTH];
    unsigned char iv[EVP_MAX_IV_LENGTH];
    // EVP_BytesToKey reads exactly 8 bytes of salt and returns the key length, or 0 on error. The
    // 6 is the length of the password.
    ASSERT_GT(EVP_BytesToKey(EVP_des_ede3_cbc(), EVP_md5(), salt.Data(), password.Data(), 6, 1, key, iv), 0);
    EVP_CIPHER_CTX* direct = EVP_CIPHER_CTX_new();
    ASSERT_EQ(EVP_EncryptInit_ex(direct, EVP_des_ede3_cbc(), nullptr, key, iv), 1);
    // The 13 bytes of text become 16: the update writes the first full block of 8, and the final
    // step writes the padded rest behind it.
    Bytes theirs(plain.size() + 16);
    int n = 0;
    int m = 0;
    ASSERT_EQ(EVP_EncryptUpdate(direct, theirs.data(), &n, plain.data(), static_cast<int>(plain.size())), 1);
    ASSERT_EQ(EVP_EncryptFinal_ex(direct, theirs.data() + n, &m), 1);
    theirs.resize(static_cast<std::size_t>(n + m));
    EVP_CIPHER_CTX_free(direct);
    EXPECT_EQ(ours, theirs);

    cipher.BeginDecrypt();
    // The first cipher's chain has moved on with its message, so decryption starts from a newly
    // derived key and IV.
    SslSymmetricCipher fresh(EVP_des_ede3_cbc());
    fresh.DeriveKeyFromPassword(1, password, salt, 1);
    fresh.SetPadding(kSslPaddingPkcs5);
    fresh.BeginDecrypt();
    EXPECT_EQ(RunCipher(fresh, true, ours, 3), plain);

    // Only 4 bytes, where the derivation needs 8, so the cipher must refuse instead of reading
    // beyond the salt.
    SslVector16 short_salt;
    short_salt.Assign("salt");
    fresh.DeriveKeyFromPassword(2, password, short_salt, 1);
    EXPECT_TRUE(fresh.IsRaised());
}

}  // namespace
