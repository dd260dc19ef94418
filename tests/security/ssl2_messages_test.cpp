// SSL 2.0 messages, cipher-kind lists, the error translation and the SSL 2.0
// version handler, checked against the layouts and constructions of the
// SSL 2.0 specification with direct libcrypto calls.

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>
#include <string>
#include <vector>

#include "security/objects/crypto_library.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl2_bodies.h"
#include "security/objects/ssl2_error.h"
#include "security/objects/ssl2_message.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_opaque_body.h"
#include "security/objects/ssl_symmetric_cipher.h"
#include "security/protocol/ssl2_version_handler.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_mac.h"
#include "ssl_test_bytes.h"

namespace {

using namespace velka;
using namespace velka::testing;

// Calls libcrypto directly, so the expected digests do not depend on the digest classes under
// test.
Bytes Md5(const Bytes& input) {
    Bytes out(16);
    unsigned int size = 0;
    EVP_Digest(input.data(), input.size(), out.data(), &size, EVP_md5(), nullptr);
    return out;
}

// A SERVER-HELLO body: hit, type, version, then the three parts behind
// their lengths.
Bytes ServerHello(int hit, int version, const Bytes& certificate, const Bytes& specs, const Bytes& connection_id) {
    // The kind byte 4 is not part of the result; callers put it in front. The version is written
    // high byte first, so 2 becomes 00 02 and 0x0300 becomes 03 00.
    Bytes out = {static_cast<unsigned char>(hit), 1, static_cast<unsigned char>(version >> 8),
                 static_cast<unsigned char>(version)};
    // All three lengths come before the first part. They count bytes and not entries, so two
    // cipher kinds give 00 06.
    for (const Bytes* part : {&certificate, &specs, &connection_id}) {
        out.push_back(static_cast<unsigned char>(part->size() >> 8));
        out.push_back(static_cast<unsigned char>(part->size()));
    }
    return Concat({out, certificate, specs, connection_id});
}

// Reads the bytes as one message the way a record holds it; answers how
// many bytes were left over.
std::uint32_t ReadMessage(Ssl2Message& message, const Bytes& bytes, std::size_t piece = 0) {
    // With piece 0 the whole input goes into one ReadFrom call, which lowers remaining by what it
    // took. Any other value feeds that many bytes at a time, and the leftover is the total less
    // what was consumed.
    if (piece == 0) {
        auto remaining = static_cast<std::uint32_t>(bytes.size());
        (void)message.ReadFrom(bytes.data(), remaining);
        return remaining;
    }
    return static_cast<std::uint32_t>(bytes.size() - FeedInPieces(message, bytes, {piece}));
}

class Ssl2MessagesTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on without the
    // providers its digests and ciphers need.
    void SetUp() override { ASSERT_TRUE(LoadCryptoProviders()); }
};

TEST_F(Ssl2MessagesTest, ServerHellosAreCheckedAsTheSpecificationSays) {
    const Bytes certificate = {0x30, 0x03, 0x02, 0x01, 0x00};
    const Bytes specs = {0x01, 0x00, 0x80, 0x07, 0x00, 0xC0};
    const Bytes id(16, 0xAB);
    struct Case {
        const char* name;
        Bytes body;
        bool valid;
        int code;
    };
    // The hit flag decides which parts may be present. With hit 1 both certificate and specs must
    // be empty; with hit 0 a certificate is required. Specs come in threes, so four bytes are
    // refused.
    const Case cases[] = {
        {"full handshake", ServerHello(0, 2, certificate, specs, id), true, 0},
        {"resumed", ServerHello(1, 2, {}, {}, id), true, 0},
        {"hit with a certificate", ServerHello(1, 2, certificate, {}, id), false, kSslIllegalParameter},
        {"hit with cipher specs", ServerHello(1, 2, {}, specs, id), false, kSslIllegalParameter},
        {"no certificate without hit", ServerHello(0, 2, {}, specs, id), false, kSslIllegalParameter},
        {"empty connection id", ServerHello(0, 2, certificate, specs, {}), false, kSslIllegalParameter},
        {"specs not in threes", ServerHello(0, 2, certificate, {1, 0, 0x80, 7}, id), false, kSslIllegalParameter},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Each body is read whole, byte by byte and in sevens. Pieces of seven end in the middle
        // of fields, so the message has to keep its place between calls and reach the same result.
        for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
            Ssl2Message message;
            const Bytes bytes = Concat({{4}, item.body});
            // Even an invalid body is consumed to its last byte. Reading only collects the fields,
            // and IsValid judges them afterwards.
            EXPECT_EQ(ReadMessage(message, bytes, piece), 0u);
            SslAlert alert;
            EXPECT_EQ(message.IsValid(&alert), item.valid);
            if (item.valid) {
                EXPECT_EQ(Encode(message), bytes);
            } else {
                EXPECT_EQ(alert.AlertPair(), (SslErrorPair{kSslClassFatal, item.code}));
            }
        }
    }
    Ssl2Message message;
    (void)ReadMessage(message, Concat({{4}, ServerHello(0, 2, certificate, specs, id)}));
    const Ssl2ServerHello& hello = *message.GetServerHelloBody();
    EXPECT_EQ(hello.GetVersion(), SslProtocolVersion(2, 0));
    EXPECT_EQ(Of(hello.certificate), certificate);
    ASSERT_EQ(hello.cipher_specs.Count(), 2u);
    const auto* second = static_cast<const Ssl2CipherKind*>(hello.cipher_specs.GetAt(1));
    EXPECT_EQ(Bytes(second->Bytes(), second->Bytes() + 3), (Bytes{7, 0, 0xC0}));
    // Reading does not insist on version 2.0: the bytes 03 00 come back as 3.0, and the caller
    // decides what to do with them.
    Ssl2Message newer;
    (void)ReadMessage(newer, Concat({{4}, ServerHello(0, 0x0300, certificate, specs, id)}));
    EXPECT_EQ(newer.GetServerHelloBody()->GetVersion(), SslProtocolVersion(3, 0));
}

TEST_F(Ssl2MessagesTest, AMessageEndsWithItsRecordOrIsCutShort) {
    // An ERROR takes two bytes: what follows it is left over.
    Ssl2Message error;
    // The kind and the two-byte code use three of the five bytes, which leaves two.
    EXPECT_EQ(ReadMessage(error, {0, 0, 1, 0, 1}), 2u);
    EXPECT_TRUE(error.IsComplete());
    // A raw body takes every byte of the record.
    Ssl2Message finished;
    EXPECT_EQ(ReadMessage(finished, {6, 1, 2, 3, 4, 5}), 0u);
    EXPECT_EQ(Of(finished.GetServerFinishedBody()->Bytes()), (Bytes{1, 2, 3, 4, 5}));
    // A SERVER-HELLO whose certificate runs past the record.
    Ssl2Message cut;
    // The hello is 1 + 4 + 6 + 40 + 3 + 16 = 70 bytes. Dropping five leaves 11 of the 16
    // connection id bytes. All the input is consumed, so a leftover of 0 does not prove a whole
    // message; IsComplete has to be asked as well.
    const Bytes hello = Concat({{4}, ServerHello(0, 2, Bytes(40, 1), {1, 0, 0x80}, Bytes(16, 2))});
    EXPECT_EQ(ReadMessage(cut, Bytes(hello.begin(), hello.end() - 5)), 0u);
    EXPECT_FALSE(cut.IsComplete());
    // An unknown kind.
    Ssl2Message unknown;
    (void)ReadMessage(unknown, {12, 0});
    SslAlert alert;
    EXPECT_FALSE(unknown.IsValid(&alert));
    EXPECT_EQ(alert.AlertPair(), (SslErrorPair{kSslClassFatal, kSslIllegalParameter}));
}

TEST_F(Ssl2MessagesTest, ErrorCodesTranslateBothWays) {
    const std::pair<int, SslErrorPair> read[] = {
        {1, {kSslClassFatal, kSslV2NoCipher}},
        {2, {kSslClassWarning, kSslNoCertificate}},
        {4, {kSslClassWarning, kSslBadCertificate}},
        {6, {kSslClassWarning, kSslUnsupportedCertificate}},
        {0, {kSslClassFatal, kSslIllegalParameter}},
        {3, {kSslClassFatal, kSslIllegalParameter}},
    };
    for (const auto& [code, pair] : read) {
        SCOPED_TRACE(code);
        Ssl2Message message;
        EXPECT_EQ(ReadMessage(message, {0, 0, static_cast<unsigned char>(code)}), 0u);
        EXPECT_EQ(message.GetErrorBody()->ToErrorPair(), pair);
        // Codes 0 and 3 translate to the same pair, yet of the codes listed only 3 makes the
        // message invalid. A null alert is accepted when just the answer is wanted.
        EXPECT_EQ(message.IsValid(nullptr), code != 3);
    }
    Ssl2Message unknown;
    (void)ReadMessage(unknown, {0, 0, 3});
    EXPECT_EQ(unknown.GetErrorBody()->Code(), Ssl2ErrorCode::kOther);

    // Sending folds many codes into four: 43, 44, 45, 46 and 317 all go out as 6, and 47, 80, 296
    // and 552 as 1. The translation therefore does not round-trip, since a peer that receives 6
    // cannot tell which of the five was meant.
    const std::pair<int, int> sent[] = {{45, 6}, {80, 1}, {41, 2}, {42, 4}, {43, 6}, {44, 6},
                                        {46, 6}, {317, 6}, {296, 1}, {47, 1}, {552, 1}};
    for (const auto& [code, expected] : sent) {
        SCOPED_TRACE(code);
        Ssl2Message message;
        message.GetErrorBody()->SetFromErrorPair(SslErrorPair{kSslClassFatal, code});
        EXPECT_EQ(Encode(message), (Bytes{0, 0, static_cast<unsigned char>(expected)}));
    }
}

TEST_F(Ssl2MessagesTest, ClientMessagesAreWrittenInTheirLayouts) {
    Ssl2Message hello;
    Ssl2ClientHello& body = *hello.GetClientHelloBody();
    body.SetVersion(SslProtocolVersion(3, 1));
    body.cipher_specs.SetCount(2);
    // A two-byte suite code travels as a three-byte kind with a leading zero, so 00 2F is set as
    // 00 00 2F beside the real SSL 2.0 kind 01 00 80.
    body.cipher_specs.At(0)->Set(0, 0, 0x2F);
    body.cipher_specs.At(1)->Set(1, 0, 0x80);
    // The temporary lives only to the end of this statement while the bytes are encoded later, so
    // the test relies on Assign copying them.
    body.session_id.Assign(Bytes{9, 9}.data(), 2);
    const Bytes challenge(16, 0xC5);
    body.challenge.Assign(challenge.data(), 16);
    // After the kind and version 03 01 come the lengths of specs (6), session id (2) and challenge
    // (16), then the three parts in the same order. The lengths are not set by the test but follow
    // from the parts.
    EXPECT_EQ(Encode(hello), Concat({{1, 3, 1, 0, 6, 0, 2, 0, 16, 0, 0, 0x2F, 1, 0, 0x80, 9, 9}, challenge}));
    // Version 2.0 is written as 00 02, with the 2 in the low byte, whereas 3.1 goes out as 03 01.
    // A plain major and minor pair would give 02 00 here.
    body.SetVersion(SslProtocolVersion(2, 0));
    EXPECT_EQ(Encode(hello)[1], 0);
    EXPECT_EQ(Encode(hello)[2], 2);

    Ssl2Message master;
    Ssl2ClientMasterKey& key = *master.GetClientMasterKeyBody();
    key.cipher_kind.Set(2, 0, 0x80);
    key.clear_key.Assign(Bytes(11, 1).data(), 11);
    key.encrypted_key.Assign(Bytes(4, 2).data(), 4);
    // Behind the cipher kind stand three lengths: clear key 11, encrypted key 4 and key argument
    // 0. The key argument was never set, but its zero length is still written.
    EXPECT_EQ(Encode(master), Concat({{2, 2, 0, 0x80, 0, 11, 0, 4, 0, 0}, Bytes(11, 1), Bytes(4, 2)}));

    Ssl2Message certificate;
    Ssl2ClientCertificate& answer = *certificate.GetClientCertificateBody();
    answer.certificate.Assign(Bytes(3, 7).data(), 3);
    answer.response.Assign(Bytes(2, 8).data(), 2);
    // The 1 after the kind is the certificate type, which the body writes without the test having
    // set it.
    EXPECT_EQ(Encode(certificate), (Bytes{8, 1, 0, 3, 0, 2, 7, 7, 7, 8, 8}));
}

TEST_F(Ssl2MessagesTest, KindListsFilterAndCopyRanges) {
    auto list = [](std::initializer_list<unsigned char> codes) {
        auto made = std::make_unique<Ssl2CipherKindList>();
        for (unsigned char code : codes) {
            Ssl2CipherKind kind;
            // The kinds differ only in their first byte, so a list can be built from those bytes
            // and compared by them.
            kind.Set(code, 0, 0x80);
            (void)made->Append(kind);
        }
        return made;
    };
    auto codes = [](Ssl2CipherKindList& kinds) {
        std::vector<int> out;
        for (std::uint32_t i = 0; i < kinds.Count(); ++i) out.push_back(kinds.At(i)->Bytes()[0]);
        return out;
    };
    auto source = list({1, 2, 3, 4});
    auto allowed = list({4, 2, 9});
    Ssl2CipherKindList filtered;
    // The last argument chooses whose order the result keeps: false gives the source's (2, 4),
    // true the allowed list's (4, 2). Kind 9 is not in the source and drops out both times. The
    // target's earlier contents are replaced, so the same list can be used again.
    Ssl2CipherKindList::Filter(filtered, *source, *allowed, false);
    EXPECT_EQ(codes(filtered), (std::vector<int>{2, 4}));
    Ssl2CipherKindList::Filter(filtered, *source, *allowed, true);
    EXPECT_EQ(codes(filtered), (std::vector<int>{4, 2}));

    auto destination = list({7, 7, 7, 7});
    // Five kinds are asked for, but from index 1 the destination has room for three. The source
    // has two left from index 2, which are 3 and 4, so the third slot is filled with an empty
    // kind.
    destination->CopyRange(1, *source, 2, 5);
    EXPECT_EQ(codes(*destination), (std::vector<int>{7, 3, 4, 0}));
    // Index 4 is already past the last slot, so nothing is copied and the list does not grow.
    destination->CopyRange(4, *source, 0, 1);
    EXPECT_EQ(codes(*destination), (std::vector<int>{7, 3, 4, 0}));
    // Beyond the count a shared empty kind answers.
    EXPECT_EQ(destination->At(9)->Bytes()[0], 0);
}

class Ssl2VersionHandlerTest : public Ssl2MessagesTest {
protected:
    void SetUp() override {
        Ssl2MessagesTest::SetUp();
        // The handle is made after the base SetUp has loaded the providers, and the handler needs
        // it before it can derive keys.
        md5_ = std::make_unique<DigestHandle>(&md5_model_);
        handler_.SetMd5Digest(*md5_);
    }

    // Members are destroyed in reverse order, so the model outlives the handle that points to it
    // and the handler that uses the handle.
    MessageDigest md5_model_{EVP_md5()};
    std::unique_ptr<DigestHandle> md5_;
    Ssl2VersionHandler handler_;
};

TEST_F(Ssl2VersionHandlerTest, KeyMaterialIsMd5OverMasterCounterAndSeed) {
    // The seed is the challenge followed by the connection id, 16 bytes each.
    const Bytes seed = Concat({Bytes(16, 0x11), Bytes(16, 0x22)});
    SslVector16 seed_vector;
    seed_vector.Assign(seed.data(), static_cast<std::uint32_t>(seed.size()));
    // RC4 128 takes two blocks, DES one, triple DES three.
    for (std::uint32_t key_length : {16u, 8u, 24u}) {
        SCOPED_TRACE(key_length);
        const Bytes master(key_length, 0x5C);
        SslVector16 master_vector;
        master_vector.Assign(master.data(), key_length);
        SslVector16 material;
        ASSERT_TRUE(handler_.KeyMaterial(2 * key_length, master_vector, seed_vector, material));
        Bytes expected;
        // The counter is an ASCII digit, so the first block hashes 0x30 and not a zero byte.
        // Blocks of 16 bytes are added until there is enough: a 24-byte key needs 48 bytes, hence
        // the counters '0', '1' and '2'.
        for (unsigned char counter = '0'; expected.size() < 2 * key_length; ++counter)
            expected = Concat({expected, Md5(Concat({master, {counter}, seed}))});
        expected.resize(2 * key_length);
        EXPECT_EQ(Of(material), expected);
    }
}

TEST_F(Ssl2VersionHandlerTest, KeysGoToTheirDirectionsWithTheKeyArgumentAsIv) {
    SslVector16 challenge;
    challenge.Assign(Bytes(16, 3).data(), 16);
    SslVector16 connection_id;
    connection_id.Assign(Bytes(16, 4).data(), 16);
    SslVector16 argument;
    argument.Assign(Bytes(8, 9).data(), 8);
    // DeriveKeys takes only the master secret as an argument. The challenge, connection id and key
    // argument have to be stored in the handler beforehand, or the seed and the IV would be
    // missing.
    handler_.SetSecret(SslSecretKind::kChallenge, challenge);
    handler_.SetSecret(SslSecretKind::kConnectionId, connection_id);
    handler_.SetSecret(SslSecretKind::kKeyArgument, argument);
    SslVector16 master;
    master.Assign(Bytes(24, 0x42).data(), 24);
    SslCipherState write;
    SslCipherState read;
    // Both directions get their cipher and MAC before the derivation, because DeriveKeys puts the
    // keys into these objects. Triple DES has a 24-byte key, so the two directions together take
    // 48 bytes.
    for (SslCipherState* state : {&write, &read}) {
        state->SetCipher(new SslSymmetricCipher(EVP_des_ede3_cbc()));
        auto* mac = new Ssl2Mac();
        ASSERT_TRUE(mac->SetAlgorithm(&md5_model_));
        state->SetMac(mac);
    }
    handler_.DeriveKeys(master, write, read, false, 0);
    ASSERT_FALSE(handler_.IsRaised());
    const Bytes seed = Concat({Bytes(16, 3), Bytes(16, 4)});
    const Bytes material = Concat({Md5(Concat({Bytes(24, 0x42), {'0'}, seed})),
                                   Md5(Concat({Bytes(24, 0x42), {'1'}, seed})),
                                   Md5(Concat({Bytes(24, 0x42), {'2'}, seed}))});
    // The first half of the material belongs to the read direction and the second to the write
    // direction. The MAC secret is the very key its direction's cipher uses, so swapping the
    // halves would break both the encryption and the MAC.
    EXPECT_EQ(Of(read.Mac()->Secret()), Bytes(material.begin(), material.begin() + 24));
    EXPECT_EQ(Of(write.Mac()->Secret()), Bytes(material.begin() + 24, material.end()));
    // The write direction encrypts as triple DES under KEY-MATERIAL [24, 48)
    // with the key argument as IV.
    const Bytes plain(16, 0x61);
    Bytes expected(32);
    int produced = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(context, EVP_des_ede3_cbc(), nullptr, material.data() + 24, Bytes(8, 9).data());
    // The 16 plain bytes are two whole DES blocks, so without padding EVP_EncryptUpdate yields the
    // complete output and no final call is needed.
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, expected.data(), &produced, plain.data(), 16);
    EVP_CIPHER_CTX_free(context);
    expected.resize(static_cast<std::size_t>(produced));
    SslSymmetricCipher& cipher = *write.SymmetricCipher();
    // Encryption has to be begun before the first update. The comparison below then proves that
    // both the key and the IV reached the write cipher, since a wrong IV would change the CBC
    // output.
    cipher.BeginEncrypt();
    Bytes out(32);
    std::size_t made = 0;
    (void)cipher.EncryptUpdate(plain.data(), plain.size(), out.data(), made, out.size());
    out.resize(made);
    EXPECT_EQ(out, expected);
}

TEST_F(Ssl2VersionHandlerTest, TheRecordMacUsesTheLow32BitsOfTheSequence) {
    Ssl2Mac mac;
    ASSERT_TRUE(mac.SetAlgorithm(&md5_model_));
    const Bytes secret(16, 0x77);
    (void)mac.SetKey(secret.data(), secret.size());
    const Bytes data = BytesOf("record data");
    const Bytes padding = {2, 2};
    SslVector16 output;
    // The sequence number 2^32 + 5 loses its upper half and enters the hash as 00 00 00 05, after
    // the secret, the data and the padding. The version and the 509 are passed too but have no
    // part in the digest, as the expected value shows.
    mac.ComputeRecordMac((std::uint64_t{1} << 32) + 5, SslProtocolVersion(2, 0), 509, data.data(),
                         static_cast<std::uint32_t>(data.size()), 2, padding.data(), output);
    EXPECT_EQ(Of(output), Md5(Concat({secret, data, padding, {0, 0, 0, 5}})));
}

TEST_F(Ssl2VersionHandlerTest, OnlyCertificateProblemsAndNoCipherAreSent) {
    const std::pair<int, bool> cases[] = {{41, true}, {42, true}, {43, true}, {296, true},
                                          {45, false}, {80, false}, {40, false}};
    for (const auto& [code, sent] : cases) {
        SCOPED_TRACE(code);
        // Each alert starts as a warning, so a change of class made by PrepareAlert can be seen.
        SslAlert alert(kSslClassWarning, code);
        EXPECT_EQ(handler_.PrepareAlert(alert, false), sent);
        // PrepareAlert answers whether the alert goes to the peer and may also rewrite its class.
        // Codes 41, 42 and 43 are sent and remain warnings, 296 is sent but becomes fatal, and
        // those not sent become fatal as well. The code itself is left as it was.
        const int expected_class = sent && code != 296 ? kSslClassWarning : kSslClassFatal;
        EXPECT_EQ(alert.AlertPair(), (SslErrorPair{expected_class, code}));
    }
}

TEST_F(Ssl2VersionHandlerTest, HandlersAreMadeForTheVersionsTheProgramSpeaks) {
    SslErrorStatus connection;
    SslConnectionState state;
    CreateSslVersionHandler(connection, state, SslProtocolVersion(2, 0));
    EXPECT_FALSE(connection.IsRaised());
    EXPECT_NE(dynamic_cast<Ssl2VersionHandler*>(state.VersionHandler()), nullptr);
    // Asking for 3.2 raises a fatal handshake failure on the connection status, and the state
    // loses the 2.0 handler it had. After a failure a caller therefore finds a null handler and
    // not one for the earlier version.
    CreateSslVersionHandler(connection, state, SslProtocolVersion(3, 2));
    EXPECT_EQ(connection.Pair(), (SslErrorPair{kSslClassFatal, kSslHandshakeFailure}));
    EXPECT_EQ(state.VersionHandler(), nullptr);
}

}  // namespace
