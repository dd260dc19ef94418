/*
 * Checks the encoding, parsing and cryptography of single handshake bodies, with no connection
 * around them. The tests build wire bytes by hand or let an object encode itself, then compare the
 * result with what libcrypto computes directly from the same key. One RSA key made for the whole
 * suite plays the server's key and, for CertificateVerify, the client's. Bodies whose layout
 * depends on the suite need a key exchange context before the first byte is fed.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <memory>
#include <vector>

#include "crypto_test_support.h"
#include "pkcs1_reference.h"
#include "security/objects/cipher_whole_buffer.h"
#include "security/objects/crypto_library.h"
#include "security/objects/message_digest.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_certificate_request.h"
#include "security/objects/ssl_handshake_message.h"
#include "security/objects/ssl_key_exchange_context.h"
#include "security/objects/ssl_premaster_secret.h"
#include "security/objects/ssl_public_key.h"
#include "security/objects/ssl_server_key_exchange.h"
#include "security/objects/ssl_signature.h"
#include "security/protocol/ssl_protocol_version.h"

namespace {

using namespace velka;
using namespace velka::testing;

// Tells a message how to read a ServerKeyExchange, whose bytes do not say which parameters or
// signature they hold. Here it is RSA export parameters followed by an RSA signature.
class RsaKinds : public SslKeyExchangeContext {
public:
    int ServerKeyParamsKind() const override { return SslServerKeyExchange::kParamsRsaExport; }
    int SignatureKind() const override { return SslSignature::kKindRsa; }
};

class HandshakeBodiesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(LoadCryptoProviders());
        // The 1024-bit size fixes the lengths expected below: a signature or a ciphertext under
        // this key takes 128 bytes.
        server_key_ = EVP_RSA_gen(1024);
    }
    static void TearDownTestSuite() {
        EVP_PKEY_free(server_key_);
        server_key_ = nullptr;
    }

    // A ServerKeyExchange of an export suite as a server sends it: a
    // temporary 512-bit modulus and exponent, signed over both randoms.
    Bytes ServerKeyExchangeBytes(const Bytes& modulus, const Bytes& exponent) const {
        // The length prefixes belong to the signed data, so the signature covers the parameters
        // exactly as they stand on the wire.
        const Bytes params = Concat({Vector16(modulus), Vector16(exponent)});
        const Bytes signature =
            DirectRsa(server_key_, EVP_PKEY_sign_init, EVP_PKEY_sign, Md5Sha1(Concat({client_random_, server_random_, params})));
        const Bytes body = Concat({params, Vector16(signature)});
        // Type 12, then a three-byte length whose top byte is fixed at 0, so a body must stay
        // below 65536 bytes. With a 64-byte modulus and a 3-byte exponent it is 66 + 5 + 130 =
        // 201.
        return Concat({{12, 0, static_cast<unsigned char>(body.size() >> 8), static_cast<unsigned char>(body.size())},
                       body});
    }

    static EVP_PKEY* server_key_;
    MessageDigest md5_{EVP_md5()};
    MessageDigest sha1_{EVP_sha1()};
    // The two randoms are filled differently, so that swapping them changes the signed hash.
    const Bytes client_random_ = Bytes(32, 0xc1);
    const Bytes server_random_ = Bytes(32, 0x5e);
};

EVP_PKEY* HandshakeBodiesTest::server_key_ = nullptr;

TEST_F(HandshakeBodiesTest, TheServerKeyExchangeSignatureCoversTheParametersAsReceived) {
    ASSERT_NE(server_key_, nullptr);
    const Bytes modulus = Bytes(64, 0xb7);
    const Bytes exponent = {0x01, 0x00, 0x01};
    const Bytes wire = ServerKeyExchangeBytes(modulus, exponent);
    SslVector16 client;
    SslVector16 server;
    client.Assign(client_random_.data(), 32);
    server.Assign(server_random_.data(), 32);
    const RsaKinds kinds;
    // Several tests wrap this same key, and TearDownTestSuite still frees it at the end.
    SslPublicKey verification(server_key_);

    // Fed in two records: the first ends inside the exponent, then inside
    // the signature.
    for (std::size_t cut : {std::size_t{4 + 2 + 64 + 3}, std::size_t{4 + 2 + 64 + 2 + 3 + 50}}) {
        SslHandshakeMessage message;
        message.SetKeyExchangeContext(&kinds);
        // The first cut, 73, is the header (4), the modulus with its length (66), the exponent's
        // length (2) and one exponent byte. The second, 125, leaves 48 signature bytes in the
        // first piece.
        EXPECT_EQ(FeedInPieces(message, wire, {cut, wire.size()}), wire.size());
        ASSERT_TRUE(message.IsValid(nullptr)) << cut;
        SslServerKeyExchange* body = message.GetServerKeyExchangeBody();
        ASSERT_NE(body, nullptr);
        body->SetVerification(&verification, &md5_, &sha1_);
        SslAlert alert;
        EXPECT_TRUE(body->VerifySignature(client, server, &alert)) << cut;
        // A default pair means that no alert was set.
        EXPECT_EQ(alert.AlertPair(), SslErrorPair{});
        SslRsaParams copy;
        body->CopyRsaParams(copy);
        EXPECT_EQ(Of(copy.Modulus()), modulus);
        EXPECT_EQ(Of(copy.Exponent()), exponent);
    }

    // Other randoms, or a parameter byte changed on the way: (2, 47).
    for (int variant = 0; variant < 2; ++variant) {
        Bytes changed = wire;
        // Offset 16 is the eleventh byte of the modulus. The lengths stay intact, so the message
        // still parses and the signature check is what has to notice.
        if (variant == 1) changed[4 + 2 + 10] ^= 0x20;
        SslHandshakeMessage message;
        message.SetKeyExchangeContext(&kinds);
        (void)FeedInPieces(message, changed, {changed.size()});
        SslServerKeyExchange* body = message.GetServerKeyExchangeBody();
        body->SetVerification(&verification, &md5_, &sha1_);
        SslAlert alert;
        // Variant 0 swaps the randoms over an untouched message; variant 1 passes the right
        // randoms with the changed modulus.
        EXPECT_FALSE(body->VerifySignature(variant == 0 ? server : client, variant == 0 ? client : server, &alert));
        EXPECT_EQ(alert.AlertPair(), (SslErrorPair{2, 47})) << variant;
    }

    // A zero-length exponent fails validation with illegal_parameter.
    SslHandshakeMessage empty_exponent;
    empty_exponent.SetKeyExchangeContext(&kinds);
    // The signature is made over the empty exponent too, so the refusal comes from the length and
    // not from a bad signature.
    const Bytes bad = ServerKeyExchangeBytes(modulus, {});
    (void)FeedInPieces(empty_exponent, bad, {bad.size()});
    SslAlert alert;
    EXPECT_FALSE(empty_exponent.IsValid(&alert));
    EXPECT_EQ(alert.AlertPair(), (SslErrorPair{2, 47}));
}

TEST_F(HandshakeBodiesTest, CertificateVerifySignsTheBareHashes) {
    SslPublicKey client_key(server_key_);
    SslHandshakeMessage message;
    // Asking a fresh message for this body also gives it its type: the encoded form below starts
    // with 15.
    SslSignature* body = message.GetCertificateVerifyBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->Kind(), SslSignature::kKindRsa);
    body->SetKey(&client_key);
    const Bytes hashes = Md5Sha1(Bytes(100, 0x42));
    // Md5Sha1 returns the 16 bytes of MD5 followed by the 20 of SHA-1, hence the second pointer at
    // offset 16.
    body->SetHashes(hashes.data(), hashes.data() + 16);
    ASSERT_FALSE(body->IsRaised());
    const Bytes wire = Encode(message);
    // Four bytes of header, two of signature length and 128 of signature.
    ASSERT_EQ(wire.size(), 4u + 2 + 128);
    EXPECT_EQ(wire[0], 15);
    EXPECT_EQ(wire[4], 0);
    EXPECT_EQ(wire[5], 128);
    // libcrypto recovers exactly the 36 bytes: no DigestInfo around them.
    const Bytes signature(wire.begin() + 6, wire.end());
    EXPECT_EQ(DirectRsa(server_key_, EVP_PKEY_verify_recover_init, EVP_PKEY_verify_recover, signature), hashes);

    // Without a key the plain hashes stand in the vector.
    SslSignature plain;
    plain.SetKind(SslSignature::kKindRsa);
    plain.SetHashes(hashes.data(), hashes.data() + 16);
    EXPECT_EQ(Of(plain.Signature()), hashes);
}

TEST_F(HandshakeBodiesTest, ThePremasterSecretEncryptsUnderTheServerKey) {
    const SslProtocolVersion offered(3, 1);
    SslPremasterSecret secret(offered);
    const Bytes bytes = Encode(secret);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 1);
    SslPremasterSecret other(SslProtocolVersion(3, 0));
    const Bytes other_bytes = Encode(other);
    EXPECT_EQ(other_bytes[1], 0);
    // The first two bytes are the offered version; the other 46 are random and must differ between
    // two secrets.
    EXPECT_NE(Bytes(bytes.begin() + 2, bytes.end()), Bytes(other_bytes.begin() + 2, other_bytes.end()));

    SslPublicKey key(server_key_);
    // The wrapped key holds both halves, so the public operation has to be selected for
    // encrypting, and the private one again for the way back.
    key.SetUsePrivateKey(false);
    SslSecretVector16 plain;
    plain.Assign(bytes.data(), 48);
    SslVector16 encrypted;
    CipherEncryptAll(key, plain, encrypted);
    // PKCS #1 padding fills the 48-byte secret up to the length of the modulus.
    ASSERT_EQ(encrypted.Length(), 128u);
    EXPECT_EQ(DirectRsa(server_key_, EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, Of(encrypted)), bytes);

    // And back through the whole-buffer decryption with the private key.
    key.SetUsePrivateKey(true);
    SslSecretVector16 back;
    CipherDecryptAll(key, encrypted, back);
    EXPECT_EQ(Of(back), bytes);
}

TEST_F(HandshakeBodiesTest, CompressionListsAndCertificateRequests) {
    SslCompressionList methods;
    methods.Add(0);
    // A one-byte count comes first, then the methods: a single method 0 is 1, 0.
    EXPECT_EQ(Encode(methods), (Bytes{1, 0}));
    EXPECT_TRUE(methods.Contains(0));
    EXPECT_FALSE(methods.Contains(1));
    // An index past the end gives -1, which no one-byte method can equal.
    EXPECT_EQ(methods.GetAt(1), -1);
    SslCompressionList copy;
    copy.CopyFrom(methods);
    EXPECT_EQ(Encode(copy), (Bytes{1, 0}));

    // No types and no authorities is valid; so is a request naming type 64
    // beside type 1, whose unknown type matches nothing and is written back
    // as the server sent it.
    const Bytes empty = {13, 0, 0, 3, 0, 0, 0};
    // The body of three bytes is a type count of 0 and a two-byte authority length of 0.
    SslHandshakeMessage request;
    (void)FeedInPieces(request, empty, {1});
    EXPECT_TRUE(request.IsValid(nullptr));
    EXPECT_EQ(request.GetCertificateRequestBody()->TypeCount(), 0u);
    const Bytes odd = {13, 0, 0, 5, 2, 1, 64, 0, 0};
    SslHandshakeMessage mixed;
    (void)FeedInPieces(mixed, odd, {odd.size()});
    SslAlert alert;
    EXPECT_TRUE(mixed.IsValid(&alert));
    const SslCertificateRequest& types = *mixed.GetCertificateRequestBody();
    ASSERT_EQ(types.TypeCount(), 2u);
    EXPECT_EQ(types.GetType(0), 1);
    // The unknown value shows only through GetType. The byte 64 itself is kept, or the comparison
    // with the received bytes at the end would fail.
    EXPECT_EQ(types.GetType(1), SslCertificateRequest::kUnknownType);
    // GetLength must agree with what WriteTo writes, since it sizes the buffer and the returned
    // end pointer is checked against it.
    Bytes written(mixed.GetLength());
    ASSERT_EQ(mixed.WriteTo(written.data()), written.data() + written.size());
    EXPECT_EQ(written, odd);
}

}  // namespace
