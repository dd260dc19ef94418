/*
 * Checks how SSL records are protected, opened and parsed, mostly against a second implementation
 * built directly on libcrypto with the same keys. A record is first begun, then Protect or
 * Unprotect is called with a byte budget until it answers a new record. The cipher state passed in
 * carries the cipher chain, the MAC and the sequence number from one record to the next, so both
 * ends must handle the same records in the same order. The other tests feed damaged fragments,
 * headers at their length limits and the two SSL 2.0 header forms.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>
#include <string>
#include <vector>

#include "crypto_test_support.h"
#include "security/objects/crypto_library.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl2_record.h"
#include "security/protocol/ssl3_record.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_mac.h"
#include "direct_records.h"
#include "ssl_reference.h"

namespace {

using namespace velka;
using namespace velka::testing;

// A plaintext record of the type with the data.
std::unique_ptr<SslRecord> Plaintext(int type, const Bytes& data, const SslProtocolVersion& version) {
    auto record = std::make_unique<Ssl3Record>();
    record->SetContentType(type);
    record->SetVersion(version);
    record->Assign(data.data(), static_cast<std::uint32_t>(data.size()));
    return record;
}

// Builds a protected record as if it had arrived, with type, version and fragment set directly, so
// that tests of decryption do not depend on the header parser.
std::unique_ptr<SslRecord> Received(const Bytes& fragment, int type, const SslProtocolVersion& version) {
    auto record = std::make_unique<Ssl3ProtectedRecord>();
    record->SetContentType(type);
    record->SetVersion(version);
    record->Assign(fragment.data(), static_cast<std::uint32_t>(fragment.size()));
    return record;
}

// The providers must be loaded before a test uses a cipher: libcrypto keeps RC4 and single DES in
// its legacy provider, which is not active by default.
class RecordProtectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadCryptoProviders()); }
};

// Lengths around the block sizes (8, 16) and the MAC sizes (16, 20), and the
// largest plaintext.
const std::size_t kLengths[] = {0, 1, 7, 8, 15, 16, 17, 19, 20, 21, 31, 32, 33, 100, 16384};

TEST_F(RecordProtectionTest, ProtectedRecordsOpenWithLibcryptoAndBack) {
    for (bool tls : {true, false}) {
        // Version 3.1 is TLS 1.0 and 3.0 is SSL 3.0. The two differ in how the MAC is computed, so
        // each suite runs under both.
        const SslProtocolVersion version(3, tls ? 1 : 0);
        for (const Algorithms& algorithms : kSuiteAlgorithms) {
            const DirectionKeys keys = KeysFor(algorithms);
            const std::string name = std::string(algorithms.name) + (tls ? " TLS" : " SSL3");
            // Ours to theirs: one cipher state and one direct context for the
            // whole run of records, so the CBC chain goes on between them.
            auto writer = MakeState(algorithms, keys, tls, false);
            // Starting just below 2^32 makes the third record use 0x100000000, so a counter or MAC
            // input that drops the upper 32 bits fails here.
            writer->SetSequenceNumber(0xFFFFFFFEull);
            DirectEnd reader(algorithms, keys, tls, false);
            std::uint64_t sequence = 0xFFFFFFFEull;
            for (std::size_t length : kLengths) {
                const Bytes data = Pattern(length, static_cast<unsigned>(length));
                auto record = Plaintext(kSslContentApplicationData, data, version);
                record->BeginProtect();
                // The budget of 0x8000 bytes exceeds the largest record, 16384 bytes of data, so a
                // single call has to finish the work.
                std::unique_ptr<SslRecord> out(record->Protect(*writer, 0x8000));
                ASSERT_TRUE(out) << name << " " << length << " " << record->Pair().code;
                EXPECT_EQ(writer->SequenceNumber(), sequence + 1);
                EXPECT_EQ(out->GetContentType(), kSslContentApplicationData);
                EXPECT_EQ(out->GetVersion(), version);
                // The direct end decrypts with a running chain, so each fragment has to pass
                // through it exactly once and in order.
                const Bytes opened = reader.Crypt(Of(*out));
                const std::size_t mac_size = keys.mac_secret.size();
                std::size_t padding = 0;
                // A stream cipher has a block of 1 and adds no padding, so padding stays 0 for it.
                if (reader.Block() > 1) {
                    ASSERT_EQ(opened.size() % reader.Block(), 0u) << name;
                    // The last byte counts the padding bytes before it, so the total is one more.
                    // With AES and SHA-1, 100 bytes of data and 20 of MAC need 8 more to reach
                    // 128, and the last byte is 7.
                    padding = std::size_t{opened.back()} + 1;
                    EXPECT_LE(padding, reader.Block()) << name << " " << length;
                    for (std::size_t i = opened.size() - padding; i < opened.size(); ++i)
                        EXPECT_EQ(opened[i], padding - 1) << name;
                }
                // The decrypted fragment is data, then MAC, then padding, with nothing else in
                // between; the slices below rely on that.
                ASSERT_EQ(opened.size(), length + mac_size + padding) << name << " " << length;
                EXPECT_EQ(Bytes(opened.begin(), opened.begin() + static_cast<long>(length)), data) << name;
                const Bytes mac(opened.begin() + static_cast<long>(length),
                                opened.begin() + static_cast<long>(length + mac_size));
                // The MAC covers the sequence number and the type besides the data, so a wrong
                // counter shows up here even when the data is right.
                EXPECT_EQ(Hex(mac), Hex(reader.Mac(sequence, kSslContentApplicationData, data))) << name << length;
                ++sequence;
            }

            // Theirs to ours.
            auto opener = MakeState(algorithms, keys, tls, true);
            DirectEnd writer_end(algorithms, keys, tls, true);
            for (std::size_t length : kLengths) {
                const Bytes data = Pattern(length, static_cast<unsigned>(length) + 3);
                // The number is read before the record is opened, because Unprotect advances it
                // and the direct end needs the same value for its MAC.
                const std::uint64_t at = opener->SequenceNumber();
                auto record = Received(writer_end.Protect(at, kSslContentHandshake, data), kSslContentHandshake, version);
                record->BeginUnprotect();
                std::unique_ptr<SslRecord> plain(record->Unprotect(*opener, record->Length()));
                ASSERT_TRUE(plain) << name << " " << length << " " << record->Pair().code;
                EXPECT_FALSE(record->IsRaised() || plain->IsRaised()) << name << " " << length;
                EXPECT_EQ(Hex(Of(*plain)), Hex(data)) << name << " " << length;
                EXPECT_EQ(plain->GetContentType(), kSslContentHandshake);
                EXPECT_EQ(opener->SequenceNumber(), at + 1);
            }
        }
    }
}

TEST_F(RecordProtectionTest, ABudgetCutsTheWorkIntoCalls) {
    const Algorithms& algorithms = kSuiteAlgorithms[7];  // AES128-SHA
    const DirectionKeys keys = KeysFor(algorithms);
    const SslProtocolVersion version(3, 1);
    const Bytes data = Pattern(1000, 5);
    auto whole = MakeState(algorithms, keys, true, false);
    auto record = Plaintext(kSslContentApplicationData, data, version);
    record->BeginProtect();
    std::unique_ptr<SslRecord> expected(record->Protect(*whole, 0x8000));
    ASSERT_TRUE(expected);

    auto pieces = MakeState(algorithms, keys, true, false);
    // Beginning again resets the progress of the record, so the same plaintext can be protected a
    // second time under a fresh state.
    record->BeginProtect();
    int calls = 0;
    std::unique_ptr<SslRecord> out;
    // The limit of 1000 calls ends the loop if the record never completes.
    while (!out && calls < 1000) {
        out.reset(record->Protect(*pieces, 7));
        ++calls;
    }
    // Only data counts against the budget: 142 calls take 994 bytes and the last takes 6. Were the
    // 20 MAC bytes and 4 padding bytes counted too, 1024 bytes would need 147 calls.
    EXPECT_EQ(calls, 143);
    ASSERT_TRUE(out);
    // Pieces of 7 bytes never match the 16-byte AES block, so equal output shows that partial
    // blocks are carried over between calls.
    EXPECT_EQ(Of(*out), Of(*expected));

    auto opener = MakeState(algorithms, keys, true, true);
    out->BeginUnprotect();
    std::unique_ptr<SslRecord> plain;
    for (calls = 0; !plain && calls < 1000; ++calls) plain.reset(out->Unprotect(*opener, 64));
    ASSERT_TRUE(plain);
    EXPECT_EQ(Of(*plain), data);
}

TEST_F(RecordProtectionTest, PaddingFillsAWholeBlockAfterAnExactFit) {
    // 20 bytes of data and a 20-byte MAC fill five 8-byte blocks: a whole
    // block of padding follows.
    const Algorithms algorithms{"DES-CBC3-SHA", EVP_des_ede3_cbc, EVP_sha1};
    const DirectionKeys keys = KeysFor(algorithms);
    auto writer = MakeState(algorithms, keys, true, false);
    auto record = Plaintext(kSslContentApplicationData, Pattern(20, 1), SslProtocolVersion(3, 1));
    record->BeginProtect();
    std::unique_ptr<SslRecord> out(record->Protect(*writer, 0x8000));
    ASSERT_TRUE(out);
    // 20 + 20 + 8 = 48. Without the extra block the receiver would read the last MAC byte as a
    // padding count.
    ASSERT_EQ(out->Length(), 48u);
    DirectEnd reader(algorithms, keys, true, false);
    const Bytes opened = reader.Crypt(Of(*out));
    EXPECT_EQ(Hex(Bytes(opened.end() - 8, opened.end())), "0707070707070707");

    // The pass-through cipher without a MAC leaves the data and still counts.
    SslCipherState plain_state;
    record->BeginProtect();
    std::unique_ptr<SslRecord> same(record->Protect(plain_state, 0x8000));
    ASSERT_TRUE(same);
    EXPECT_EQ(Of(*same), Pattern(20, 1));
    EXPECT_EQ(plain_state.SequenceNumber(), 1u);
}

TEST_F(RecordProtectionTest, HostileFragmentsGiveTheirErrors) {
    const SslProtocolVersion version(3, 1);
    const Algorithms& aes = kSuiteAlgorithms[7];
    const Algorithms& rc4 = kSuiteAlgorithms[5];
    const DirectionKeys aes_keys = KeysFor(aes);
    const DirectionKeys rc4_keys = KeysFor(rc4);

    struct Case {
        const char* name;
        // Held by reference so that the loop below can tell the suites apart by address when it
        // picks the keys.
        const Algorithms& algorithms;
        Bytes plain;  // encrypted directly into the fragment
        SslErrorPair error;
        bool answered;  // the plaintext record comes out (with the error)
    };
    // A valid record of 10 data bytes for the MAC cases.
    DirectEnd mac_source(aes, aes_keys, true, true);
    Bytes good = Pattern(10, 9);
    const Bytes mac = mac_source.Mac(0, kSslContentApplicationData, good);
    good.insert(good.end(), mac.begin(), mac.end());
    good.insert(good.end(), 2, 1);  // padding of 2 bytes of value 1: 32 bytes
    Bytes wrong_mac = good;
    // The data takes bytes 0 to 9 and the MAC 10 to 29, so this changes one bit of the MAC and
    // leaves data and padding valid.
    wrong_mac[12] ^= 1;
    Bytes bad_padding(48, 0);
    bad_padding.back() = 200;  // announces more padding than was decrypted
    const Case cases[] = {
        {"wrong MAC", aes, wrong_mac, {2, 20}, true},
        {"bad padding", aes, bad_padding, {511, 47}, false},
        {"shorter than the MAC", rc4, Pattern(5, 1), {511, 47}, false},
        {"empty block fragment", aes, Bytes(), {511, 47}, false},
    };
    for (const Case& test : cases) {
        const DirectionKeys& keys = &test.algorithms == &aes ? aes_keys : rc4_keys;
        // Crypt encrypts the bytes as they are, adding neither MAC nor padding, so each case
        // controls exactly what the opener finds after decryption.
        DirectEnd encrypter(test.algorithms, keys, true, true);
        auto state = MakeState(test.algorithms, keys, true, true);
        auto record = Received(encrypter.Crypt(test.plain), kSslContentApplicationData, version);
        record->BeginUnprotect();
        std::unique_ptr<SslRecord> plain(record->Unprotect(*state, record->Length()));
        EXPECT_EQ(plain != nullptr, test.answered) << test.name;
        EXPECT_EQ(record->Pair(), test.error) << test.name;
        // A wrong MAC still gives a plaintext record, with the error raised on both records.
        // Callers therefore have to check IsRaised and not just for null.
        if (plain) {
            EXPECT_TRUE(plain->IsRaised()) << test.name;
        }
    }

    // Lengths that are not whole blocks, in every piece of the last block.
    for (std::size_t length : {1u, 15u, 17u, 33u}) {
        auto state = MakeState(aes, aes_keys, true, true);
        auto record = Received(Pattern(length, 1), kSslContentApplicationData, version);
        record->BeginUnprotect();
        std::unique_ptr<SslRecord> plain(record->Unprotect(*state, record->Length()));
        EXPECT_FALSE(plain);
        EXPECT_EQ(record->Pair(), (SslErrorPair{2, 21})) << length;
        // A fragment refused for its length does not use up a sequence number.
        EXPECT_EQ(state->SequenceNumber(), 0u);
    }
}

TEST_F(RecordProtectionTest, HeadersAreReadCutAnywhereAndCheckedAgainstTheLimits) {
    struct Case {
        const char* name;
        bool protected_kind;
        Bytes header;
        SslErrorPair error;
    };
    // Each pair sits on a limit and one past it: 0x4000 = 16384 for plaintext, and 0x4800 = 18432,
    // which is 2048 more, for protected records.
    const Case cases[] = {
        {"16384 plaintext", false, {23, 3, 1, 0x40, 0x00}, {0, 511}},
        {"16385 plaintext", false, {23, 3, 1, 0x40, 0x01}, {2, 47}},
        {"18432 protected", true, {23, 3, 1, 0x48, 0x00}, {0, 511}},
        {"18433 protected", true, {23, 3, 1, 0x48, 0x01}, {2, 47}},
    };
    for (const Case& test : cases) {
        std::unique_ptr<SslRecord> record;
        if (test.protected_kind) record = std::make_unique<Ssl3ProtectedRecord>();
        else record = std::make_unique<Ssl3Record>();
        Bytes bytes = test.header;
        const std::size_t length = (std::size_t{bytes[3]} << 8) | bytes[4];
        bytes.resize(5 + length, 0x5a);
        bytes.push_back(0x99);  // the next record's first byte
        // Pieces this small split the 5-byte header, so the parser has to keep its place between
        // feeds.
        const std::size_t consumed = FeedInPieces(*record, bytes, {1, 3, 1000});
        EXPECT_EQ(record->Pair(), test.error) << test.name;
        if (test.error.error_class == 0) {
            EXPECT_TRUE(record->IsComplete());
            // The record takes its own bytes and leaves the 0x99 that belongs to the next one.
            EXPECT_EQ(consumed, 5 + length) << test.name;
            EXPECT_EQ(Encode(*record), Bytes(bytes.begin(), bytes.end() - 1)) << test.name;
        } else {
            // A length over the limit is refused as soon as the header is complete: the 5 header
            // bytes are consumed and no data is stored.
            EXPECT_EQ(consumed, 5u) << test.name;
            EXPECT_EQ(record->Length(), 0u) << test.name;
        }
    }

    Ssl3Record unknown;
    // Type 99 is not a known content type. The record is still read whole, 5 + 2 bytes, and
    // reports the unknown type instead of failing.
    const Bytes odd = {99, 3, 0, 0, 2, 1, 2};
    EXPECT_EQ(FeedInPieces(unknown, odd, {2}), odd.size());
    EXPECT_EQ(unknown.GetContentType(), kSslContentUnknown);
    EXPECT_EQ(unknown.GetVersion(), SslProtocolVersion(3, 0));
    Ssl3Record half;
    EXPECT_EQ(FeedInPieces(half, {22, 3}, {1}), 2u);
    EXPECT_FALSE(half.IsComplete());
    SslAlert alert;
    EXPECT_FALSE(half.IsValid(&alert));
    EXPECT_EQ(alert.AlertPair(), (SslErrorPair{511, 80}));

    // SSL 2.0: the 2-byte form, and the 3-byte form with escape and padding.
    Ssl2Record two;
    // The high bit of the first byte marks the 2-byte header, and the other 15 bits are the
    // length: 0x8005 gives 5.
    const Bytes two_bytes = {0x80, 0x05, 1, 2, 3, 4, 5};
    EXPECT_EQ(FeedInPieces(two, two_bytes, {1}), two_bytes.size());
    EXPECT_TRUE(two.IsComplete());
    EXPECT_FALSE(two.IsThreeByteForm());
    EXPECT_EQ(two.Length(), 5u);
    EXPECT_EQ(Encode(two), two_bytes);
    Ssl2Record three;
    // With the high bit clear the header has three bytes: 0x40 is the escape bit, the low 14 bits
    // give the length 5, and the third byte is the padding count. The length includes the padding,
    // so 3 of the 5 bytes are padding.
    const Bytes three_bytes = {0x40, 0x05, 0x03, 1, 2, 3, 4, 5};
    EXPECT_EQ(FeedInPieces(three, three_bytes, {2, 1}), three_bytes.size());
    EXPECT_TRUE(three.IsThreeByteForm());
    EXPECT_TRUE(three.IsEscaped());
    EXPECT_EQ(three.PaddingCount(), 3u);
    EXPECT_EQ(three.Length(), 5u);
    EXPECT_EQ(three.GetContentType(), kSslContentSsl2Message);
    EXPECT_EQ(Encode(three), three_bytes);
}

TEST_F(RecordProtectionTest, Ssl2RecordsCarryTheirPaddingInTheHeader) {
    // MAC-less SSL 2.0 protection with a block cipher: the padding count goes
    // into the 3-byte header, and unprotection takes it from there.
    const Algorithms algorithms{"DES-CBC", EVP_des_cbc, EVP_md5};
    const DirectionKeys keys = KeysFor(algorithms);
    SslCipherState writer;
    auto* cipher = new SslSymmetricCipher(EVP_des_cbc());
    (void)cipher->SetKey(keys.key.data());
    (void)cipher->SetIv(keys.iv.data());
    writer.SetCipher(cipher);
    Ssl2Record record;
    const Bytes data = Pattern(13, 2);
    record.Assign(data.data(), 13);
    record.BeginProtect();
    std::unique_ptr<SslRecord> out(record.Protect(writer, 0x8000));
    ASSERT_TRUE(out);
    // Protect answers the base type, while the header form and padding count exist on the SSL 2.0
    // record.
    auto* protected_record = static_cast<Ssl2Record*>(out.get());
    EXPECT_TRUE(protected_record->IsThreeByteForm());
    // 13 bytes of data need 3 more to fill two 8-byte DES blocks, and no MAC is added.
    EXPECT_EQ(protected_record->PaddingCount(), 3u);
    EXPECT_EQ(out->Length(), 16u);

    Ssl2Record received;
    // Going through the encoded bytes makes the header the receiver's only source for the padding
    // count.
    const Bytes wire = Encode(*out);
    EXPECT_EQ(FeedInPieces(received, wire, {1}), wire.size());
    SslCipherState reader;
    auto* decrypter = new SslSymmetricCipher(EVP_des_cbc());
    // The cipher is switched to decryption before its key is set; the writer's cipher above
    // encrypts without such a call.
    decrypter->BeginDecrypt();
    (void)decrypter->SetKey(keys.key.data());
    (void)decrypter->SetIv(keys.iv.data());
    reader.SetCipher(decrypter);
    received.BeginUnprotect();
    std::unique_ptr<SslRecord> plain(received.Unprotect(reader, 0x8000));
    ASSERT_TRUE(plain);
    EXPECT_EQ(Of(*plain), data);
}

TEST_F(RecordProtectionTest, TheLongestSentSsl2FragmentFitsItsPaddedHeader) {
    // DES with the MD5 MAC: 16 MAC bytes and padding to the next block still
    // fit the 14 bits of the 3-byte header.
    SslCipherState writer;
    auto* cipher = new SslSymmetricCipher(EVP_des_cbc());
    (void)cipher->SetKey(Bytes(8, 1).data());
    (void)cipher->SetIv(Bytes(8, 2).data());
    writer.SetCipher(cipher);
    auto* mac = new Ssl2Mac();
    MessageDigest md5(EVP_md5());
    ASSERT_TRUE(mac->SetAlgorithm(&md5));
    (void)mac->SetKey(Bytes(8, 1).data(), 8);
    writer.SetMac(mac);
    // Two neighbouring lengths cannot both be multiples of 8, so at least one of them needs
    // padding and the longer header.
    for (std::uint32_t length : {Ssl2Record::kMaxSentFragment, Ssl2Record::kMaxSentFragment - 1}) {
        SCOPED_TRACE(length);
        Ssl2Record record;
        const Bytes data = Pattern(length, 5);
        record.Assign(data.data(), length);
        record.BeginProtect();
        std::unique_ptr<SslRecord> out(record.Protect(writer, 0x8000));
        ASSERT_TRUE(out);
        const Bytes wire = Encode(*out);
        const bool padded = (wire[0] & 0x80) == 0;
        // The 16 MAC bytes are two whole DES blocks, so padding is needed exactly when the data
        // alone does not fill its blocks.
        EXPECT_EQ(padded, (length + 16) % 8 != 0);
        ASSERT_EQ(wire.size(), (padded ? 3 : 2) + out->Length());
        EXPECT_LE(out->Length(), 0x3FFFu);
        // The padded form leaves 14 bits for the length, as the top two bits mark form and escape;
        // the unpadded form has 15.
        EXPECT_EQ(((wire[0] & (padded ? 0x3F : 0x7F)) << 8) | wire[1], static_cast<int>(out->Length()));
    }
}

}  // namespace
