/*
 * Checks the key derivation, Finished values, record MACs and alert rewriting of the SSL 3.0 and
 * TLS 1.0 handlers against independent results. TLS values are compared with LibraryTlsPrf and
 * direct libcrypto calls, SSL 3.0 values with the answers from one run of a reference script. In
 * both key tests MakeState fits a cipher and a MAC to each direction, DeriveKeys keys them, and
 * ExpectKeys proves the cipher keys by using them. A handler has to go through Prepare before it
 * derives keys or hashes a handshake, since that supplies its digests and randoms.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <string>
#include <vector>

#include "crypto_test_support.h"
#include "security/objects/crypto_library.h"
#include "security/objects/digest_handle.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl3_version_handler.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_mac.h"
#include "security/protocol/ssl_protocol_version.h"
#include "security/protocol/tls1_version_handler.h"
#include "ssl_reference.h"

namespace {

using namespace velka;
using namespace velka::testing;

void Put(SslByteVector& vector, const Bytes& bytes) {
    vector.Assign(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The range is not checked: offset + count must stay within bytes. Slice(block, 20, 20) takes
// bytes 20 to 39.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + count));
}

// A suite's algorithms for the key tests.
struct SuiteCase {
    const char* name;
    const EVP_CIPHER* (*cipher)();  // null: no encryption
    const EVP_MD* (*digest)();
    bool exportable;
    // Counted in bytes: 5 is a 40-bit export key. It is 0 for suites that are not exportable.
    std::uint16_t export_key_length;
};

// Together the rows cover block ciphers, a stream cipher without IV, export suites with and
// without an IV, and no cipher at all. RC4, RC2 and single DES belong to OpenSSL 3's legacy
// provider, so these rows depend on the provider loading in SetUp.
const SuiteCase kSuites[] = {
    {"AES128-SHA", EVP_aes_128_cbc, EVP_sha1, false, 0},
    {"DES-CBC3-SHA", EVP_des_ede3_cbc, EVP_sha1, false, 0},
    {"RC4-MD5", EVP_rc4, EVP_md5, false, 0},
    {"EXP-RC4-MD5", EVP_rc4, EVP_md5, true, 5},
    {"EXP-RC2-CBC-MD5", EVP_rc2_cbc, EVP_md5, true, 5},
    {"EXP-DES-CBC-SHA", EVP_des_cbc, EVP_sha1, true, 5},
    {"NULL-SHA", nullptr, EVP_sha1, false, 0},
};

class VersionHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadCryptoProviders());
        // The handle is built from a pointer to the model. The models are declared before the
        // handles, so they are destroyed after them.
        md5_ = std::make_unique<DigestHandle>(&md5_model_);
        sha1_ = std::make_unique<DigestHandle>(&sha1_model_);
    }

    void Prepare(Ssl3FamilyHandler& handler) {
        handler.SetMd5Digest(*md5_);
        handler.SetSha1Digest(*sha1_);
        // One vector carries both randoms and is gone when Prepare returns, so this relies on
        // SetSecret keeping its own copy.
        SslVector16 random;
        Put(random, client_random_);
        handler.SetSecret(SslSecretKind::kClientRandom, random);
        Put(random, server_random_);
        handler.SetSecret(SslSecretKind::kServerRandom, random);
    }

    // A direction of the suite: cipher (decrypting for the read side) and
    // MAC of the handler's version.
    void MakeState(const SuiteCase& suite, const SslVersionHandler& handler, SslCipherState& state, bool read) {
        // Without a cipher the state stays bare, which ExpectKeys checks through HasCipher.
        if (suite.cipher) {
            auto* cipher = new SslSymmetricCipher(suite.cipher());
            // The direction is set before DeriveKeys runs, so the read side is already a
            // decrypting cipher when its key arrives.
            if (read) cipher->BeginDecrypt();
            state.SetCipher(cipher);
        }
        // The handler picks the MAC construction and the suite picks its digest, so the same row
        // is tested with Ssl3Mac and TlsMac.
        SslMac* mac = handler.CreateMac();
        ASSERT_NE(mac, nullptr);
        MessageDigest model(suite.digest());
        ASSERT_TRUE(mac->SetAlgorithm(&model));
        state.SetMac(mac);
    }

    // The key block layout checked through what the states do with their
    // keys: the record MAC of the write side against the reference MAC, and
    // the ciphers against libcrypto with the expected key and IV.
    static void ExpectKeys(const SuiteCase& suite, SslCipherState& write, SslCipherState& read,
                           const Bytes& write_key, const Bytes& read_key, const Bytes& write_iv, const Bytes& read_iv) {
        if (!suite.cipher) {
            EXPECT_FALSE(write.HasCipher());
            return;
        }
        // 32 bytes are two AES blocks or four DES or RC2 blocks, so no padding is needed and the
        // output must be as long as the input.
        const Bytes plain = Pattern(32, 3);
        Bytes ours(64);
        std::size_t produced = 0;
        std::size_t last = 0;
        write.Cipher().BeginEncrypt();
        (void)write.Cipher().EncryptUpdate(plain.data(), plain.size(), ours.data(), produced, ours.size());
        (void)write.Cipher().EncryptFinal(ours.data() + produced, last, ours.size() - produced);
        ours.resize(produced + last);
        EXPECT_EQ(Hex(ours), Hex(DirectCipher(suite.cipher(), write_key, write_iv, plain, true))) << suite.name;

        // The reference plays the peer: it encrypts with the expected read key, and our read side
        // must recover the plain text. A wrong key or IV would give other bytes.
        const Bytes theirs = DirectCipher(suite.cipher(), read_key, read_iv, plain, true);
        Bytes back(64);
        read.Cipher().BeginDecrypt();
        (void)read.Cipher().DecryptUpdate(theirs.data(), theirs.size(), back.data(), produced, back.size());
        (void)read.Cipher().DecryptFinal(back.data() + produced, last, back.size() - produced);
        back.resize(produced + last);
        EXPECT_EQ(Hex(back), Hex(plain)) << suite.name;
    }

    // Returns an empty result if any step fails, which then differs from the 32 bytes ExpectKeys
    // compares it with.
    static Bytes DirectCipher(const EVP_CIPHER* method, const Bytes& key, const Bytes& iv, const Bytes& input,
                              bool encrypt) {
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        Bytes out(input.size() + 32);
        int n = 0;
        // The order matters: the method is chosen first, then the key length, and only then is the
        // key loaded, because RC4 and RC2 take keys of variable length. The -1 keeps the direction
        // given in the first call. With padding off, EncryptUpdate-style output is complete for
        // whole blocks and no final call is needed.
        const bool done =
            EVP_CipherInit_ex(context, method, nullptr, nullptr, nullptr, encrypt ? 1 : 0) == 1 &&
            EVP_CIPHER_CTX_set_key_length(context, static_cast<int>(key.size())) == 1 &&
            EVP_CipherInit_ex(context, nullptr, nullptr, key.data(), iv.empty() ? nullptr : iv.data(), -1) == 1 &&
            EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
            EVP_CipherUpdate(context, out.data(), &n, input.data(), static_cast<int>(input.size())) == 1;
        EVP_CIPHER_CTX_free(context);
        out.resize(done ? static_cast<std::size_t>(n) : 0);
        return out;
    }

    static Bytes DirectHmac(const EVP_MD* digest, const Bytes& key, const Bytes& data) {
        Bytes out(EVP_MAX_MD_SIZE);
        unsigned size = 0;
        HMAC(digest, key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &size);
        // The buffer has room for the largest digest and is cut to the real size, 16 bytes for MD5
        // or 20 for SHA-1.
        out.resize(size);
        return out;
    }

    // The TLS MAC header: sequence, type, version 3.1, length.
    static Bytes TlsMacInput(std::uint64_t sequence, int type, const Bytes& fragment) {
        // 8 + 1 + 2 + 2 = 13 bytes, each writer returning the position after its field. Sequence
        // 9, type 23 and a 77-byte fragment give seven zero bytes, then 09 17 03 01 00 4D.
        Bytes header(13);
        unsigned char* at = WriteUint64(header.data(), sequence);
        at = WriteUint8(at, static_cast<std::uint32_t>(type));
        at = WriteUint8(at, 3);
        at = WriteUint8(at, 1);
        (void)WriteUint16(at, static_cast<std::uint32_t>(fragment.size()));
        return Concat(header, fragment);
    }

    static Bytes RecordMac(SslMac& mac, std::uint64_t sequence, int type, const Bytes& fragment) {
        SslVector16 out;
        // Version 3.1 is passed for both MAC classes. The SSL 3.0 MAC has no version field, so the
        // Ssl3Mac cases are compared with the reference all the same.
        const SslProtocolVersion version(3, 1);
        mac.ComputeRecordMac(sequence, version, type, fragment.data(), static_cast<std::uint32_t>(fragment.size()),
                             0, nullptr, out);
        return Of(out);
    }

    MessageDigest md5_model_{EVP_md5()};
    MessageDigest sha1_model_{EVP_sha1()};
    std::unique_ptr<DigestHandle> md5_;
    std::unique_ptr<DigestHandle> sha1_;
    // The two randoms are built from different patterns, so deriving with them in the wrong order
    // changes the result.
    const Bytes client_random_ = Pattern(32, 0x10);
    const Bytes server_random_ = Pattern(32, 0x90);
};

TEST_F(VersionHandlerTest, TlsPrfMatchesTheLibrarysDerivation) {
    Tls1VersionHandler handler;
    Prepare(handler);
    // The lengths come from real uses: 104 is the AES128-SHA key block, 2 * (20 + 16 + 16), 42
    // that of EXP-RC4-MD5, 2 * (16 + 5), and a 36-byte seed is an MD5 and a SHA-1 hash together. A
    // 5-byte secret splits into bytes 0 to 2 and 2 to 4. An output of 200 bytes takes ten whole
    // SHA-1 blocks but twelve and a half MD5 blocks, so one of the streams has to be cut.
    struct Case {
        std::size_t secret_length;
        const char* label;
        std::size_t seed_length;
        std::uint32_t n;
    };
    // Even and odd secrets (halves sharing the middle byte), the empty
    // secret of the export IVs, and lengths of Finished values, master
    // secrets and key blocks.
    const Case cases[] = {
        {48, "master secret", 64, 48}, {47, "master secret", 64, 48}, {48, "key expansion", 64, 104},
        {48, "key expansion", 64, 42}, {0, "IV block", 64, 16},       {5, "client write key", 64, 16},
        {48, "client finished", 36, 12}, {1, "x", 1, 200},            {3, "", 13, 20},
    };
    for (const Case& test : cases) {
        const Bytes secret = Pattern(test.secret_length, 0x41);
        const Bytes seed = Pattern(test.seed_length, 0x07);
        SslVector16 secret_vector;
        SslVector16 seed_vector;
        Put(secret_vector, secret);
        Put(seed_vector, seed);
        SslSecretVector16 out;
        ASSERT_TRUE(handler.KeyMaterial(test.n, secret_vector, test.label, seed_vector, out));
        EXPECT_EQ(Hex(Of(out)), Hex(LibraryTlsPrf(secret, test.label, seed, test.n)))
            << test.secret_length << " " << test.label << " " << test.n;
    }
    EXPECT_FALSE(handler.IsRaised());
}

TEST_F(VersionHandlerTest, TlsMasterSecretAndFinishedValues) {
    Tls1VersionHandler handler;
    Prepare(handler);
    // A premaster secret is 48 bytes: the two version bytes, then 46 others.
    const Bytes premaster = Concat({3, 1}, Pattern(46, 0x55));
    SslSecretVector16 premaster_vector;
    Put(premaster_vector, premaster);
    SslSecretVector16 master;
    handler.DeriveMasterSecret(master, premaster_vector);
    // The client random comes first here; key expansion uses the reverse order.
    const Bytes expected_master = LibraryTlsPrf(premaster, "master secret", Concat(client_random_, server_random_), 48);
    ASSERT_EQ(Hex(Of(master)), Hex(expected_master));
    // ComputeFinished takes no secret as an argument, so the handler must hold the master secret
    // before it is called.
    handler.SetSecret(SslSecretKind::kMasterSecret, master);

    const Bytes handshake = Pattern(300, 0x21);
    // Fed in pieces of 120 and 180 bytes, the hashes must equal one pass over all 300.
    handler.HashHandshake(handshake.data(), 120);
    handler.HashHandshake(handshake.data() + 120, 180);
    // A null pointer must add nothing, whatever the length says; otherwise the comparison with the
    // 300-byte digests fails.
    handler.HashHandshake(nullptr, 5);
    unsigned char md5[16];
    unsigned char sha1[20];
    handler.GetVerifyHashes(md5, sha1);
    unsigned char direct_md5[16];
    unsigned char direct_sha1[20];
    EVP_Digest(handshake.data(), handshake.size(), direct_md5, nullptr, EVP_md5(), nullptr);
    EVP_Digest(handshake.data(), handshake.size(), direct_sha1, nullptr, EVP_sha1(), nullptr);
    EXPECT_EQ(Hex(md5, 16), Hex(direct_md5, 16));
    EXPECT_EQ(Hex(sha1, 20), Hex(direct_sha1, 20));
    // MD5 first, then SHA-1: this 36-byte string is the seed of both Finished values.
    const Bytes hashes = Concat(Bytes(direct_md5, direct_md5 + 16), Bytes(direct_sha1, direct_sha1 + 20));

    SslVector16 finished;
    // GetVerifyHashes was called before, so a match here also shows that reading the hashes did
    // not end them. True selects the client's label, false the server's.
    handler.ComputeFinished(true, finished);
    EXPECT_EQ(Hex(Of(finished)), Hex(LibraryTlsPrf(expected_master, "client finished", hashes, 12)));
    handler.ComputeFinished(false, finished);
    EXPECT_EQ(Hex(Of(finished)), Hex(LibraryTlsPrf(expected_master, "server finished", hashes, 12)));
    EXPECT_FALSE(handler.IsRaised());
}

TEST_F(VersionHandlerTest, TlsKeyBlockKeysBothDirections) {
    const Bytes master = Pattern(48, 0x33);
    SslSecretVector16 master_vector;
    Put(master_vector, master);
    // Key expansion is seeded with the server random first, the export steps with the client
    // random first. Swapping the two seeds would break the expected values.
    const Bytes key_seed = Concat(server_random_, client_random_);
    const Bytes export_seed = Concat(client_random_, server_random_);
    for (const SuiteCase& suite : kSuites) {
        Tls1VersionHandler handler;
        Prepare(handler);
        SslCipherState write;
        SslCipherState read;
        MakeState(suite, handler, write, false);
        MakeState(suite, handler, read, true);
        // MAC secret, cipher key and IV sizes in bytes: 20, 16 and 16 for AES128-SHA, 20, 0 and 0
        // for NULL-SHA.
        const std::size_t m = static_cast<std::size_t>(EVP_MD_get_size(suite.digest()));
        const std::size_t k = suite.cipher ? static_cast<std::size_t>(EVP_CIPHER_get_key_length(suite.cipher())) : 0;
        const std::size_t v = suite.cipher ? static_cast<std::size_t>(EVP_CIPHER_get_iv_length(suite.cipher())) : 0;
        handler.DeriveKeys(master_vector, write, read, suite.exportable, suite.export_key_length);
        ASSERT_FALSE(handler.IsRaised()) << suite.name;
        ASSERT_FALSE(write.IsRaised() || read.IsRaised()) << suite.name;

        // The block holds two of everything. AES128-SHA needs 2 * (20 + 16 + 16) = 104 bytes,
        // NULL-SHA 40. Export suites take short keys and no IVs from it, so EXP-DES-CBC-SHA needs
        // 2 * (20 + 5) = 50.
        const std::size_t length = 2 * (m + (suite.exportable ? suite.export_key_length : k + v));
        const Bytes block = LibraryTlsPrf(master, "key expansion", key_seed, length);
        const Bytes fragment = Pattern(77, 0x61);
        // The write side owns the first m bytes of the block and the read side the next m.
        // Different sequence numbers and record types are used for the two, so both header fields
        // are tested with more than one value.
        EXPECT_EQ(Hex(RecordMac(*write.Mac(), 9, 23, fragment)),
                  Hex(DirectHmac(suite.digest(), Slice(block, 0, m), TlsMacInput(9, 23, fragment))))
            << suite.name;
        EXPECT_EQ(Hex(RecordMac(*read.Mac(), 0, 22, fragment)),
                  Hex(DirectHmac(suite.digest(), Slice(block, m, m), TlsMacInput(0, 22, fragment))))
            << suite.name;

        // These stay empty for NULL-SHA, where ExpectKeys returns before using them.
        Bytes write_key, read_key, write_iv, read_iv;
        if (suite.exportable) {
            const std::size_t e = suite.export_key_length;
            // The short secret from the block is stretched to the cipher's full key. For
            // EXP-RC2-CBC-MD5 the write key starts from bytes 32 to 36 and grows to 16 bytes.
            write_key = LibraryTlsPrf(Slice(block, 2 * m, e), "client write key", export_seed, k);
            read_key = LibraryTlsPrf(Slice(block, 2 * m + e, e), "server write key", export_seed, k);
            // RC4 has no IV, so EXP-RC4-MD5 skips this step.
            if (v) {
                // With an empty secret the export IVs depend on the randoms alone. For DES this
                // gives 16 bytes, the first 8 for writing.
                const Bytes ivs = LibraryTlsPrf({}, "IV block", export_seed, 2 * v);
                write_iv = Slice(ivs, 0, v);
                read_iv = Slice(ivs, v, v);
            }
        } else if (suite.cipher) {
            // For AES128-SHA the keys start at 40 and 56 and the IVs at 72 and 88, which ends the
            // block at 104.
            write_key = Slice(block, 2 * m, k);
            read_key = Slice(block, 2 * m + k, k);
            write_iv = Slice(block, 2 * m + 2 * k, v);
            read_iv = Slice(block, 2 * m + 2 * k + v, v);
        }
        ExpectKeys(suite, write, read, write_key, read_key, write_iv, read_iv);
    }
}

// One run of the reference script for the whole SSL 3.0 table: key
// material, master secret, Finished values, CertificateVerify hashes, record
// MACs (the sequence number carrying into its high word among them) and the
// keys of every suite.
TEST_F(VersionHandlerTest, Ssl3MeetsTheReference) {
    const Bytes premaster = Concat({3, 0}, Pattern(46, 0x5a));
    const Bytes master = Pattern(48, 0x3c);
    const Bytes handshake = Pattern(333, 0x12);
    const Bytes seed = Pattern(64, 0x70);
    // SSL 3.0 key material grows by 16-byte MD5 blocks: 48 and 64 are whole multiples, while 104,
    // 42 and 1 need the last block cut.
    const std::vector<std::uint32_t> lengths = {48, 64, 104, 42, 1};
    struct MacCase {
        const EVP_MD* (*digest)();
        std::uint64_t sequence;
        int type;
        std::size_t length;
    };
    // 4294967295 and 4294967296 lie on either side of the carry into the high word. The table also
    // has an empty fragment and the highest sequence number.
    const MacCase macs[] = {
        {EVP_md5, 0, 23, 0}, {EVP_md5, 1, 22, 5}, {EVP_sha1, 4294967295ull, 23, 300},
        {EVP_sha1, 4294967296ull, 21, 2}, {EVP_md5, 0xFFFFFFFFFFFFFFFFull, 20, 1},
    };
    const Bytes mac_secret = Pattern(20, 0x99);

    // The order of requests is the contract of this test: answers come back in the same order and
    // next walks through them. A new request needs its check at the matching place below.
    std::vector<std::string> requests;
    for (std::uint32_t n : lengths)
        requests.push_back("keyblock " + Hex(premaster) + " " + Hex(seed) + " " + std::to_string(n));
    // The master secret is the same derivation, seeded with the client random and then the server
    // random and cut to 48 bytes.
    requests.push_back("keyblock " + Hex(premaster) + " " + Hex(Concat(client_random_, server_random_)) + " 48");
    requests.push_back("hashes " + Hex(master) + " " + Hex(handshake) + " " + Hex(BytesOf("CLNT")));
    requests.push_back("hashes " + Hex(master) + " " + Hex(handshake) + " " + Hex(BytesOf("SRVR")));
    // The dash stands for no sender, which gives the hashes compared with GetVerifyHashes.
    requests.push_back("hashes " + Hex(master) + " " + Hex(handshake) + " -");
    for (const MacCase& mac : macs) {
        const std::size_t size = static_cast<std::size_t>(EVP_MD_get_size(mac.digest()));
        requests.push_back(std::string("mac ") + (size == 16 ? "md5 " : "sha1 ") + Hex(Slice(mac_secret, 0, size)) +
                           " " + std::to_string(mac.sequence) + " " + std::to_string(mac.type) + " " +
                           RequestHex(Pattern(mac.length, 0x44)));
    }
    for (const SuiteCase& suite : kSuites) {
        const int m = EVP_MD_get_size(suite.digest());
        const int k = suite.cipher ? EVP_CIPHER_get_key_length(suite.cipher()) : 0;
        const int v = suite.cipher ? EVP_CIPHER_get_iv_length(suite.cipher()) : 0;
        requests.push_back("keys " + Hex(master) + " " + Hex(client_random_) + " " + Hex(server_random_) + " " +
                           std::to_string(m) + " " + std::to_string(k) + " " + std::to_string(v) + " " +
                           std::to_string(suite.export_key_length));
    }
    const std::vector<std::string> answers = Ssl3Reference(requests);
    // This has to stop the test, because the checks below index answers without testing the range.
    ASSERT_EQ(answers.size(), requests.size()) << "the SSL 3.0 reference script did not run";
    std::size_t next = 0;

    Ssl3VersionHandler handler;
    Prepare(handler);
    SslSecretVector16 premaster_vector;
    SslVector16 seed_vector;
    Put(premaster_vector, premaster);
    Put(seed_vector, seed);
    for (std::uint32_t n : lengths) {
        SslSecretVector16 out;
        // The label is null because the SSL 3.0 derivation uses none.
        ASSERT_TRUE(handler.KeyMaterial(n, premaster_vector, nullptr, seed_vector, out));
        EXPECT_EQ(Hex(Of(out)), answers[next++]) << n;
    }
    SslSecretVector16 derived;
    handler.DeriveMasterSecret(derived, premaster_vector);
    EXPECT_EQ(Hex(Of(derived)), answers[next++]);

    SslSecretVector16 master_vector;
    Put(master_vector, master);
    handler.SetSecret(SslSecretKind::kMasterSecret, master_vector);
    // Pieces of 1 and 332 bytes show that the split does not matter.
    handler.HashHandshake(handshake.data(), 1);
    handler.HashHandshake(handshake.data() + 1, static_cast<std::uint32_t>(handshake.size() - 1));
    SslVector16 finished;
    handler.ComputeFinished(true, finished);
    // next stays in place for these three answers, because the client's value is compared a second
    // time below.
    EXPECT_EQ(Hex(Of(finished)), answers[next]);
    handler.ComputeFinished(false, finished);
    EXPECT_EQ(Hex(Of(finished)), answers[next + 1]);
    unsigned char verify[36];
    // 16 bytes of MD5 followed by 20 of SHA-1 fill the buffer, the layout of the reference's
    // answer.
    handler.GetVerifyHashes(verify, verify + 16);
    EXPECT_EQ(Hex(verify, 36), answers[next + 2]);
    // The running hashes went on undisturbed.
    handler.ComputeFinished(true, finished);
    EXPECT_EQ(Hex(Of(finished)), answers[next]);
    next += 3;
    EXPECT_FALSE(handler.IsRaised());

    for (const MacCase& mac : macs) {
        // The MAC is used without a handler here. GetSize takes 16 or 20 bytes of mac_secret as
        // the key, the same prefix that was put in the request.
        Ssl3Mac object;
        MessageDigest model(mac.digest());
        ASSERT_TRUE(object.SetAlgorithm(&model));
        (void)object.SetKey(mac_secret.data(), object.GetSize());
        EXPECT_EQ(Hex(RecordMac(object, mac.sequence, mac.type, Pattern(mac.length, 0x44))), answers[next++])
            << mac.sequence;
    }

    for (const SuiteCase& suite : kSuites) {
        Ssl3VersionHandler keyed;
        Prepare(keyed);
        SslCipherState write;
        SslCipherState read;
        MakeState(suite, keyed, write, false);
        MakeState(suite, keyed, read, true);
        keyed.DeriveKeys(master_vector, write, read, suite.exportable, suite.export_key_length);
        ASSERT_FALSE(keyed.IsRaised()) << suite.name;
        std::vector<Bytes> parts;
        std::string line = answers[next++];
        // Splits the line at spaces; a missing space counts as the end of the line. In "aa - bb"
        // the parts start at 0, 3 and 5, and at then becomes 8, past the size of 7. A dash becomes
        // an empty value, so a suite without cipher or IV still has its six parts.
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t end = std::min(line.find(' ', at), line.size());
            const std::string part = line.substr(at, end - at);
            parts.push_back(part == "-" ? Bytes() : Unhex(part));
            at = end + 1;
        }
        ASSERT_EQ(parts.size(), 6u) << line;
        // The parts are the MAC secrets, keys and IVs, with write before read in each pair. The
        // MAC secrets are compared directly, where the TLS test compares record MACs.
        EXPECT_EQ(Hex(Of(write.Mac()->Secret())), Hex(parts[0])) << suite.name;
        EXPECT_EQ(Hex(Of(read.Mac()->Secret())), Hex(parts[1])) << suite.name;
        ExpectKeys(suite, write, read, parts[2], parts[3], parts[4], parts[5]);
    }
}

// SSL 3.0 defines its MAC padding for MD5 and SHA-1. RIPEMD-160 also has 20 bytes, so choosing the
// padding by digest size would be caught here. SetAlgorithm accepts the digest, and it is
// ComputeRecordMac that then leaves out as it was.
TEST_F(VersionHandlerTest, Ssl3MacOfAnotherDigestLeavesTheOutput) {
    Ssl3Mac mac;
    MessageDigest other(EVP_ripemd160());
    ASSERT_TRUE(mac.SetAlgorithm(&other));
    SslVector16 out;
    out.Assign("untouched");
    const SslProtocolVersion version(3, 0);
    const Bytes fragment = Pattern(10, 1);
    mac.ComputeRecordMac(1, version, 23, fragment.data(), 10, 0, nullptr, out);
    EXPECT_EQ(Of(out), BytesOf("untouched"));
}

// PrepareAlert rewrites the alert in place and returns whether it is to be sent, so both the flag
// and the resulting pair are checked.
TEST_F(VersionHandlerTest, AlertsAreRewrittenForEachVersion) {
    struct Case {
        int error_class;
        int code;
        bool from_alert;
        bool ssl3_sent;
        SslErrorPair ssl3;
        bool tls_sent;
        SslErrorPair tls;
    };
    // Class 511 becomes 2 in its rows. Codes SSL 3.0 lacks are mapped to older ones: 48 becomes 46
    // there but stays 48 in TLS, and 70 becomes 40. In the rows where SSL 3.0 sends nothing the
    // pair ends as {2, 47}, while TLS keeps the code. Code 346 passes unchanged when from_alert is
    // set; otherwise it becomes {2, 40} in SSL 3.0 and {2, 346} in TLS.
    const Case cases[] = {
        {1, 0, false, true, {1, 0}, true, {1, 0}},
        {511, 336, false, false, {2, 47}, true, {2, 80}},
        {511, 21, false, true, {2, 20}, true, {2, 21}},
        {2, 20, false, true, {2, 20}, true, {2, 20}},
        {1, 48, false, true, {1, 46}, true, {1, 48}},
        {2, 49, false, true, {2, 46}, true, {2, 49}},
        {2, 51, false, true, {2, 42}, true, {2, 51}},
        {2, 70, false, true, {2, 40}, true, {2, 70}},
        {511, 296, false, true, {2, 40}, true, {2, 40}},
        {1, 317, false, true, {1, 45}, false, {2, 317}},
        {1, 346, true, true, {1, 346}, true, {1, 346}},
        {1, 346, false, true, {2, 40}, true, {2, 346}},
        {2, 22, false, false, {2, 47}, true, {2, 22}},
        {511, 80, false, false, {2, 47}, true, {2, 80}},
        {511, 848, false, false, {2, 47}, false, {2, 848}},
    };
    const Ssl3VersionHandler ssl3;
    const Tls1VersionHandler tls;
    for (const Case& test : cases) {
        SslAlert alert(test.error_class, test.code);
        EXPECT_EQ(ssl3.PrepareAlert(alert, test.from_alert), test.ssl3_sent) << test.code;
        EXPECT_EQ(alert.AlertPair(), test.ssl3) << "SSL 3.0 " << test.error_class << " " << test.code;
        // A new alert is needed because the SSL 3.0 call may already have changed the first one.
        SslAlert tls_alert(test.error_class, test.code);
        EXPECT_EQ(tls.PrepareAlert(tls_alert, test.from_alert), test.tls_sent) << test.code;
        EXPECT_EQ(tls_alert.AlertPair(), test.tls) << "TLS " << test.error_class << " " << test.code;
    }
}

TEST_F(VersionHandlerTest, HandlersNameTheirVersionsAndMacs) {
    SslProtocolVersion version;
    // A version made without arguments is TLS 1.0, so the SSL 3.0 check below cannot pass by
    // default.
    EXPECT_EQ(version.Number(), 0x0301);
    Ssl3VersionHandler ssl3;
    Tls1VersionHandler tls;
    EXPECT_EQ(ssl3.GetVersion(version).Number(), 0x0300);
    EXPECT_EQ(tls.GetVersion(version).Number(), 0x0301);
    // CreateMac hands over a new object, and the caller has to delete it.
    std::unique_ptr<SslMac> ssl3_mac(ssl3.CreateMac());
    std::unique_ptr<SslMac> tls_mac(tls.CreateMac());
    EXPECT_NE(dynamic_cast<Ssl3Mac*>(ssl3_mac.get()), nullptr);
    EXPECT_NE(dynamic_cast<TlsMac*>(tls_mac.get()), nullptr);
    // CreateNew is called through the TLS handler and must give a handler of the same version.
    std::unique_ptr<SslVersionHandler> fresh(tls.CreateNew());
    EXPECT_EQ(fresh->GetVersion(version).Number(), 0x0301);

    // A copy keeps the randoms and the running hashes, not the master secret.
    Prepare(tls);
    const Bytes handshake = Pattern(50, 9);
    // Hashing comes before the copy, so equal results show that the digest state was carried over
    // and not started anew.
    tls.HashHandshake(handshake.data(), 50);
    std::unique_ptr<Tls1VersionHandler> copy(tls.CreateCopy());
    unsigned char ours[36];
    unsigned char theirs[36];
    tls.GetVerifyHashes(ours, ours + 16);
    copy->GetVerifyHashes(theirs, theirs + 16);
    EXPECT_EQ(Hex(ours, 36), Hex(theirs, 36));
}

}  // namespace
