/*
 * Drives the client's side of the RSA key exchanges message by message, without a network.
 * MakeState builds a session and a connection state for one suite; Certificates and Message then
 * hand server messages to the exchange, and the returned step says how the handshake goes on.
 * After ServerHelloDone the tests draw the client's messages with NextClientMessage and open them
 * with libcrypto and the private key. The state points into the session, so a test that calls
 * MakeState again first resets state_. Trust decisions come from the security store, which starts
 * with the fixture's root as its one added authority.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>

#include "certificate_fixture.h"
#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "platform/host/file_system.h"
#include "security/objects/crypto_library.h"
#include "security/objects/ssl_certificate_request.h"
#include "security/objects/ssl_handshake_message.h"
#include "security/objects/ssl_opaque_body.h"
#include "security/objects/ssl_public_key.h"
#include "security/objects/ssl_record_list.h"
#include "security/objects/ssl_server_key_exchange.h"
#include "security/objects/ssl_signature.h"
#include "security/protocol/ssl_cipher_state.h"
#include "security/protocol/ssl_connection_state.h"
#include "security/protocol/ssl_key_exchange.h"
#include "security/protocol/ssl_session.h"
#include "security/protocol/tls1_version_handler.h"
#include "security/setup/cipher_suite.h"
#include "security/setup/ssl_library.h"
#include "security/store/certificate_list_entry.h"
#include "security/store/security_store.h"
#include "pkcs1_reference.h"
#include "ssl_reference.h"

namespace {

using namespace velka;
using namespace velka::testing;

// The security store in a temporary data folder holding the fixture's root
// as an authority, and a connection state of a suite over it.
class KeyExchangeTest : public CertificateFixture {
protected:
    // The device root is redirected before the folder table and the store are created, so that the
    // data path leads into the temporary folder and not to a real store.
    void SetUp() override {
        CertificateFixture::SetUp();
        ASSERT_TRUE(EnsureSslLibrary());
        // mkdtemp replaces the six X characters in place, so the string must be writable and holds
        // the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "velka-kx-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data");
        host::SetDeviceRoot(root_.string());
        CreateFolderTable();
        GetFolder(kFolderData)->SetPath(u"\\data\\");
        ASSERT_TRUE(EnsureSecurityStore());
        store_ = GlobalSecurityStore();
        // The data folder is still empty here; loading from it must count as success.
        ASSERT_GE(store_->Load(kLoadPersonal | kLoadAuthorities), 0);
        root_index_ = AddAuthority("root.der");

        const Bytes key_der = Der("key.der");
        // d2i_AutoPrivateKey advances the pointer it is given, so it gets a copy and key_der keeps
        // its start.
        const unsigned char* bytes = key_der.data();
        server_private_ = d2i_AutoPrivateKey(nullptr, &bytes, static_cast<long>(key_der.size()));
        ASSERT_NE(server_private_, nullptr);
    }

    // Goes from the users to what they use: the state holds a plain pointer to the session, the
    // session is bound to the suite, and the library and folders go after the store.
    void TearDown() override {
        state_.reset();
        session_.reset();
        // Null when a test ended before MakeState found its suite.
        if (suite_) suite_->Release();
        EVP_PKEY_free(server_private_);
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        DestroyFolderTable();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
        CertificateFixture::TearDown();
    }

    // Adds a fixture certificate to the store's authorities and returns its index. The entry is
    // not freed here; it stays with the store.
    int AddAuthority(const char* name) {
        auto* entry = new CertificateListEntry();
        const Bytes der = Der(name);
        entry->certificate.Assign(der.data(), static_cast<std::uint32_t>(der.size()));
        entry->key_type = StoredKeyType::kRsa;
        // Reads the parsed certificate, so the DER bytes must have been assigned before.
        entry->Certificate()->GetSubjectName(0, entry->subject_name);
        EXPECT_EQ(entry->name.SetLatin1(name), 0);
        store_->AddEntry(false, entry);
        // Walks to the last entry, taking the new one to be at the end. With a single entry
        // GetEntry(1) is null at once and the index is 0.
        int index = 0;
        while (store_->GetEntry(false, index + 1)) ++index;
        return index;
    }

    // A state of the suite with the code, writing the version, offering 3.1.
    void MakeState(unsigned char code, const SslProtocolVersion& version, int kind) {
        // Searches only while no suite is held. A second MakeState in the same test keeps the
        // first suite whatever code it passes, so a test must stay with one code.
        for (int index = 0; !suite_; ++index) {
            CipherSuite* suite = GetAvailableCipherSuite(index);
            // A null suite marks the end of the list; the assertion then leaves the function
            // instead of looping on.
            ASSERT_NE(suite, nullptr);
            // Each suite fetched carries a reference: those that do not match are released at
            // once, the match in TearDown.
            if (suite->code[0] == 0 && suite->code[1] == code) suite_ = suite;
            else suite->Release();
        }
        // This destroys an earlier session, which is why an earlier state must be gone by now.
        session_ = std::make_unique<SslSession>();
        session_->BindSuite(suite_);
        session_->security_level = suite_->security_level;
        state_ = std::make_unique<SslConnectionState>();
        state_->session = session_.get();
        state_->certificate_kind = GetCertificateFactory();
        // These kinds are needed when the state itself serves as the context for parsing a
        // ServerKeyExchange.
        state_->params_kind = suite_->server_key_params_kind;
        // The offered version stays 3.1 whatever version is negotiated, so that the tests can tell
        // which of the two goes into the premaster secret.
        state_->offered_version = SslProtocolVersion(3, 1);
        // The export test signs over the same fill bytes, 0xc1 and 0x5e; changing them here breaks
        // its signature.
        state_->client_random.Assign(Bytes(32, 0xc1).data(), 32);
        state_->server_random.Assign(Bytes(32, 0x5e).data(), 32);
        // Reading and writing each get a cipher state of their own, with digests and the
        // negotiated version set. The connection state keeps both objects.
        for (bool write : {false, true}) {
            auto* cipher_state = new SslCipherState();
            (void)cipher_state->Md5Template().SetAlgorithm(GetDigestSlot(kDigestSlotMd5));
            (void)cipher_state->Sha1Template().SetAlgorithm(GetDigestSlot(kDigestSlotSha1));
            cipher_state->Version() = version;
            if (write) state_->SetWriteState(cipher_state);
            else state_->SetReadState(cipher_state);
        }
        // Kind 1 goes with the export suite 0x03 in these tests, kind 2 with 0x0A and 0x05.
        state_->SetKeyExchange(KeyExchangePrototype(kind)->CreateNew());
        ASSERT_NE(state_->KeyExchange(), nullptr);
    }

    SslKeyExchange& Exchange() { return *state_->KeyExchange(); }

    // Sends a Certificate message holding the named files in the order given, the server's own
    // certificate first, and returns the step the exchange answers with.
    KeyExchangeStep Certificates(const std::vector<std::string>& names) {
        SslHandshakeMessage message;
        SslVector24List* list = message.GetCertificateBody();
        // The count creates the elements that At then hands out, so it has to come first.
        list->SetCount(static_cast<std::uint32_t>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Bytes der = Der(names[i]);
            list->At(static_cast<std::uint32_t>(i))->Assign(der.data(), static_cast<std::uint32_t>(der.size()));
        }
        return Exchange().ProcessServerMessage(message);
    }

    // Sends a message with a type and nothing in its body. That is a complete ServerHelloDone; for
    // a ServerKeyExchange it serves just to test the order.
    KeyExchangeStep Message(SslHandshakeType type) {
        SslHandshakeMessage message;
        message.SetType(type);
        return Exchange().ProcessServerMessage(message);
    }

    // The premaster secret from a ClientKeyExchange body, decrypted by
    // libcrypto with the key.
    static Bytes Premaster(const Bytes& body, bool tls, EVP_PKEY* key) {
        Bytes encrypted = body;
        if (tls) {
            // TLS puts a two-byte length before the ciphertext, SSL 3.0 does not. A body of 130
            // bytes starts with 0x00 0x80, which is 128, and the two bytes are cut off before
            // decrypting.
            EXPECT_EQ((std::size_t{body[0]} << 8 | body[1]), body.size() - 2);
            encrypted.erase(encrypted.begin(), encrypted.begin() + 2);
        }
        return DirectRsa(key, EVP_PKEY_decrypt_init, EVP_PKEY_decrypt, encrypted);
    }

    std::filesystem::path root_;
    SecurityStore* store_ = nullptr;
    int root_index_ = 0;
    EVP_PKEY* server_private_ = nullptr;
    CipherSuite* suite_ = nullptr;
    std::unique_ptr<SslSession> session_;
    std::unique_ptr<SslConnectionState> state_;
};

TEST_F(KeyExchangeTest, TheRsaFlightOfTls) {
    MakeState(0x0A, SslProtocolVersion(3, 1), 2);
    EXPECT_EQ(Certificates({"leaf.der", "intermediate.der"}), KeyExchangeStep::kChainChecked);
    ASSERT_FALSE(Exchange().IsRaised()) << Exchange().Pair().code;
    // MakeState does not set this kind; it comes from processing the chain.
    EXPECT_EQ(state_->signature_kind, 1);
    EXPECT_EQ(Message(SslHandshakeType::kServerHelloDone), KeyExchangeStep::kServerDone);

    std::unique_ptr<SslHandshakeMessage> exchange(Exchange().NextClientMessage());
    ASSERT_TRUE(exchange);
    EXPECT_EQ(exchange->GetType(), SslHandshakeType::kClientKeyExchange);
    // True right after the ClientKeyExchange was handed out and false again after the next call,
    // so a caller has to ask between the two.
    EXPECT_TRUE(Exchange().KeyExchangeDone());
    const Bytes body = Of(exchange->GetClientKeyExchangeBody()->Bytes());
    ASSERT_EQ(body.size(), 2u + 128);
    const Bytes premaster = Premaster(body, true, server_private_);
    // The secret recovered by libcrypto must equal the one the exchange keeps for deriving keys.
    EXPECT_EQ(premaster, Of(Exchange().GetPremasterSecret()));
    ASSERT_EQ(premaster.size(), 48u);
    EXPECT_EQ(premaster[0], 3);
    EXPECT_EQ(premaster[1], 1);
    EXPECT_EQ(std::u16string(session_->description.Text()), u"TLS v1.0 168 bit 3DES_EDE_CBC (1024 bit RSA/SHA)");
    EXPECT_EQ(session_->security_level, 3);

    // Null without an error ends the flight, and from then on ChangeCipherSpec is due.
    EXPECT_EQ(Exchange().NextClientMessage(), nullptr);
    EXPECT_FALSE(Exchange().KeyExchangeDone());
    EXPECT_TRUE(Exchange().ChangeCipherSpecDue());
    EXPECT_TRUE(Exchange().FlightFinished());
    // The secret stays available until it is cleared explicitly.
    Exchange().ClearPremasterSecret();
    EXPECT_EQ(Exchange().GetPremasterSecret().Length(), 0u);
}

TEST_F(KeyExchangeTest, Ssl3SendsTheBareSecretStartingWithTheOfferedVersion) {
    MakeState(0x05, SslProtocolVersion(3, 0), 2);
    ASSERT_EQ(Certificates({"leaf.der", "intermediate.der"}), KeyExchangeStep::kChainChecked);
    ASSERT_EQ(Message(SslHandshakeType::kServerHelloDone), KeyExchangeStep::kServerDone);
    std::unique_ptr<SslHandshakeMessage> exchange(Exchange().NextClientMessage());
    ASSERT_TRUE(exchange);
    const Bytes body = Of(exchange->GetClientKeyExchangeBody()->Bytes());
    // Exactly the ciphertext under the 1024-bit key, without a length before it.
    ASSERT_EQ(body.size(), 128u);
    const Bytes premaster = Premaster(body, false, server_private_);
    ASSERT_EQ(premaster.size(), 48u);
    EXPECT_EQ(premaster[1], 1);  // offered 3.1, negotiated 3.0
    EXPECT_EQ(std::u16string(session_->description.Text()), u"SSL v3.0 128 bit C4 (1024 bit RSA/SHA)");
}

TEST_F(KeyExchangeTest, ChainsOfUnknownAndDistrustedAuthorities) {
    struct Case {
        std::vector<std::string> chain;
        KeyExchangeStep step;
        std::uint32_t last_flags;
    };
    // Neither chain ends at an authority of the store. Both still give kChainChecked: the trouble
    // is recorded as flags for someone to judge, not raised as an error.
    const Case cases[] = {
        {{"unknown_issuer.der"}, KeyExchangeStep::kChainChecked, SslKeyExchange::kUnknownIssuer},
        {{"self_signed.der"}, KeyExchangeStep::kChainChecked, SslKeyExchange::kUnknownSelfIssued},
    };
    for (const Case& test : cases) {
        MakeState(0x0A, SslProtocolVersion(3, 1), 2);
        EXPECT_EQ(Certificates(test.chain), test.step) << test.chain[0];
        std::uint32_t count = 0;
        CertificateStatusEntry* problems = Exchange().GetProblemFlags(count);
        ASSERT_NE(problems, nullptr) << test.chain[0];
        ASSERT_GE(count, 1u);
        // The last problem entry carries the reason the chain could not be completed.
        EXPECT_TRUE(problems[count - 1].flags & test.last_flags) << test.chain[0];
        state_.reset();
    }

    // The root carries the user's distrust: refused with access_denied.
    store_->SetAuthorityFlags(false, root_index_, false, true);
    MakeState(0x0A, SslProtocolVersion(3, 1), 2);
    EXPECT_EQ(Certificates({"leaf.der", "intermediate.der"}), KeyExchangeStep::kFailed);
    EXPECT_EQ(Exchange().Pair(), (SslErrorPair{2, 49}));
    // A failure also finishes the flight, so nothing further is to be sent for this exchange.
    EXPECT_TRUE(Exchange().FlightFinished());
}

TEST_F(KeyExchangeTest, AnExpiredIntermediateGivesWayToTheStoresValidCopy) {
    // Without the store's copy the expired intermediate is what the chain
    // has; with it, verification sees the valid one.
    MakeState(0x0A, SslProtocolVersion(3, 1), 2);
    EXPECT_EQ(Certificates({"leaf.der", "expired_intermediate.der"}), KeyExchangeStep::kChainExpired)
        << Exchange().Pair().error_class << " " << Exchange().Pair().code;
    state_.reset();
    (void)AddAuthority("intermediate.der");
    // The server sends the same two certificates as before; what changed is the intermediate now
    // in the store.
    MakeState(0x0A, SslProtocolVersion(3, 1), 2);
    EXPECT_EQ(Certificates({"leaf.der", "expired_intermediate.der"}), KeyExchangeStep::kChainChecked);
    ASSERT_NE(state_->VerifiedChain(), nullptr);
    // Index 1 is the place of the intermediate, after the leaf. The expired copy the server sent
    // there has been replaced.
    EXPECT_EQ(state_->VerifiedChain()->GetValidityState(1), CertificateValidity::kValid);
}

TEST_F(KeyExchangeTest, MessagesOutOfOrderAreRefused) {
    MakeState(0x0A, SslProtocolVersion(3, 1), 2);
    // No Certificate has come yet, so a ServerKeyExchange is answered with unexpected_message
    // (10).
    EXPECT_EQ(Message(SslHandshakeType::kServerKeyExchange), KeyExchangeStep::kFailed);
    EXPECT_EQ(Exchange().Pair(), (SslErrorPair{2, 10}));
    state_.reset();
    MakeState(0x0A, SslProtocolVersion(3, 1), 2);
    EXPECT_EQ(Message(SslHandshakeType::kServerHelloDone), KeyExchangeStep::kFailed);
    // Ending the server's flight without a certificate leaves no key to encrypt under:
    // handshake_failure (40).
    EXPECT_EQ(Exchange().Pair(), (SslErrorPair{2, 40}));
    // A failed exchange stays failed; repeating the message does not revive it.
    EXPECT_EQ(Message(SslHandshakeType::kServerHelloDone), KeyExchangeStep::kFailed);
}

TEST_F(KeyExchangeTest, AnExportSuiteTakesTheSignedTemporaryKey) {
    MakeState(0x03, SslProtocolVersion(3, 1), 1);
    // The export suite limits the key exchange to 512 bits, so a 1024-bit certificate key calls
    // for a temporary one and a 512-bit key does not.
    EXPECT_TRUE(Exchange().NeedsTemporaryKey(1024));
    EXPECT_FALSE(Exchange().NeedsTemporaryKey(512));
    ASSERT_EQ(Certificates({"leaf.der", "intermediate.der"}), KeyExchangeStep::kChainChecked);

    // The server's temporary 512-bit key, signed with its certificate's key.
    EVP_PKEY* temporary = EVP_RSA_gen(512);
    ASSERT_NE(temporary, nullptr);
    SslPublicKey numbers(temporary);
    SslVector16 modulus;
    SslVector16 exponent;
    // Component 0 is the modulus and 1 the exponent, the order in which they go on the wire.
    numbers.GetPublicComponent(0, modulus);
    numbers.GetPublicComponent(1, exponent);
    Bytes params = Vector16(Of(modulus));
    const Bytes exponent_bytes = Vector16(Of(exponent));
    params.insert(params.end(), exponent_bytes.begin(), exponent_bytes.end());
    // The signed data is the client's random, the server's random and then the parameters, with
    // the same bytes MakeState put into the state.
    Bytes signed_data(32, 0xc1);
    signed_data.insert(signed_data.end(), 32, 0x5e);
    signed_data.insert(signed_data.end(), params.begin(), params.end());
    const Bytes signature = DirectRsa(server_private_, EVP_PKEY_sign_init, EVP_PKEY_sign, Md5Sha1(signed_data));
    Bytes body = params;
    const Bytes signature_bytes = Vector16(signature);
    body.insert(body.end(), signature_bytes.begin(), signature_bytes.end());
    Bytes wire = {12, 0, static_cast<unsigned char>(body.size() >> 8), static_cast<unsigned char>(body.size())};
    wire.insert(wire.end(), body.begin(), body.end());

    // Raised on purpose, so that the level of 1 checked below must come from the exchange and not
    // from MakeState.
    session_->security_level = 3;
    SslHandshakeMessage message;
    // The context must be in place before the first byte, since the layout of the body depends on
    // it.
    message.SetKeyExchangeContext(state_.get());
    // The first 7 bytes are the header, the modulus length and a single byte of the modulus.
    ASSERT_EQ(FeedInPieces(message, wire, {7, wire.size()}), wire.size());
    ASSERT_TRUE(message.IsValid(nullptr));
    EXPECT_EQ(Exchange().ProcessServerMessage(message), KeyExchangeStep::kContinue);
    ASSERT_FALSE(Exchange().IsRaised()) << Exchange().Pair().code;
    ASSERT_EQ(Message(SslHandshakeType::kServerHelloDone), KeyExchangeStep::kServerDone);
    std::unique_ptr<SslHandshakeMessage> exchange(Exchange().NextClientMessage());
    ASSERT_TRUE(exchange);
    // Decrypting with the temporary key proves that it took the place of the certificate's key for
    // the encryption.
    const Bytes premaster = Premaster(Of(exchange->GetClientKeyExchangeBody()->Bytes()), true, temporary);
    EXPECT_EQ(premaster, Of(Exchange().GetPremasterSecret()));
    EXPECT_EQ(std::u16string(session_->description.Text()),
              u"TLS v1.0 40 bit C4_40 (512 bit RSA_EXPORT/MD5)Exportable");
    EXPECT_EQ(session_->security_level, 1);
    EVP_PKEY_free(temporary);

    // Without a ServerKeyExchange the certificate's key stands.
    state_.reset();
    MakeState(0x03, SslProtocolVersion(3, 1), 1);
    ASSERT_EQ(Certificates({"leaf.der", "intermediate.der"}), KeyExchangeStep::kChainChecked);
    ASSERT_EQ(Message(SslHandshakeType::kServerHelloDone), KeyExchangeStep::kServerDone);
    std::unique_ptr<SslHandshakeMessage> plain(Exchange().NextClientMessage());
    ASSERT_TRUE(plain);
    // The same decryption now works with the certificate's key, and the 48 bytes show that the
    // padding was right.
    EXPECT_EQ(Premaster(Of(plain->GetClientKeyExchangeBody()->Bytes()), true, server_private_).size(), 48u);
}

TEST_F(KeyExchangeTest, AChosenClientCertificateIsSentAndSigns) {
    auto* personal = new CertificateListEntry();
    const Bytes der = Der("leaf.der");
    personal->certificate.Assign(der.data(), static_cast<std::uint32_t>(der.size()));
    personal->key_type = StoredKeyType::kRsa;
    personal->key_identifier.Assign(Bytes(20, 0x77).data(), 20);
    personal->Certificate()->GetSubjectName(0, personal->subject_name);
    ASSERT_EQ(personal->name.SetLatin1("mine"), 0);
    // The first argument selects the personal certificates here, while AddAuthority passes false.
    store_->AddEntry(true, personal);
    (void)AddAuthority("intermediate.der");

    MakeState(0x0A, SslProtocolVersion(3, 1), 2);
    // The handler keeps the running hashes of the handshake that CertificateVerify signs. It needs
    // its digests before anything is hashed.
    auto* handler = new Tls1VersionHandler();
    handler->SetMd5Digest(state_->WriteState()->Md5Template());
    handler->SetSha1Digest(state_->WriteState()->Sha1Template());
    state_->SetVersionHandler(handler);
    const Bytes handshake = Pattern(200, 0x31);
    // These 200 bytes are the whole transcript as far as the handler knows, so the expected
    // signature content can be computed from them at the end.
    handler->HashHandshake(handshake.data(), 200);

    ASSERT_EQ(Certificates({"leaf.der", "intermediate.der"}), KeyExchangeStep::kChainChecked);
    SslHandshakeMessage request;
    // One certificate type, 1 for RSA signing, and an empty authority list, which leaves the
    // choice of issuer open.
    const Bytes request_wire = {13, 0, 0, 4, 1, 1, 0, 0};
    (void)FeedInPieces(request, request_wire, {request_wire.size()});
    EXPECT_EQ(Exchange().ProcessServerMessage(request), KeyExchangeStep::kCandidates);
    EXPECT_TRUE(Exchange().ClientCertificateRequested());
    // Taking the candidates hands the list over to the caller, who must delete it.
    std::unique_ptr<ListHead> candidates(Exchange().TakeCandidates());
    ASSERT_TRUE(candidates);
    ASSERT_EQ(candidates->Count(), 1);
    auto* candidate = static_cast<ClientCertificateCandidate*>(candidates->First());
    // Taken out of the list before it is passed on, because the list is destroyed at the end of
    // the test while the exchange goes on using the candidate.
    candidate->Unlink();
    EXPECT_EQ(candidate->chain.size(), 2u);  // intermediate, root
    const Bytes key_der = Der("key.der");
    auto* private_key = new SslPublicKey(SslCipherKind::kRsa);
    SslVector16 key_vector;
    key_vector.Assign(key_der.data(), static_cast<std::uint32_t>(key_der.size()));
    private_key->LoadPrivateKey(key_vector);
    // The candidate and the key are both left to the exchange; neither is deleted here.
    Exchange().SetClientCertificate(candidate, private_key);
    // The leaf itself and the two certificates of the candidate's chain.
    EXPECT_EQ(session_->client_chain.Count(), 3u);

    ASSERT_EQ(Message(SslHandshakeType::kServerHelloDone), KeyExchangeStep::kServerDone);
    std::vector<SslHandshakeType> flight;
    std::unique_ptr<SslHandshakeMessage> verify;
    // The caller owns each message it draws. The CertificateVerify is kept for the signature
    // check, the others are deleted.
    while (SslHandshakeMessage* next = Exchange().NextClientMessage()) {
        flight.push_back(next->GetType());
        if (next->GetType() == SslHandshakeType::kCertificateVerify) verify.reset(next);
        else delete next;
    }
    // The order matters to the server: it needs the certificate before it can check the signature,
    // which comes last.
    EXPECT_EQ(flight, (std::vector<SslHandshakeType>{SslHandshakeType::kCertificate,
                                                     SslHandshakeType::kClientKeyExchange,
                                                     SslHandshakeType::kCertificateVerify}));
    ASSERT_TRUE(verify);
    const Bytes signature = Of(verify->GetCertificateVerifyBody()->Signature());
    // The personal certificate is the same leaf.der as the server's, so server_private_ also opens
    // this signature. It must hold the two hashes of the transcript.
    EXPECT_EQ(DirectRsa(server_private_, EVP_PKEY_verify_recover_init, EVP_PKEY_verify_recover, signature),
              Md5Sha1(handshake));
    EXPECT_TRUE(Exchange().ChangeCipherSpecDue());
}

TEST_F(KeyExchangeTest, WithoutCandidatesTlsSendsAnEmptyListAndSsl3AWarning) {
    // No personal certificate is in the store, so the server's request cannot be met in either
    // version.
    for (bool tls : {true, false}) {
        MakeState(0x0A, SslProtocolVersion(3, tls ? 1 : 0), 2);
        ASSERT_EQ(Certificates({"leaf.der", "intermediate.der"}), KeyExchangeStep::kChainChecked);
        SslHandshakeMessage request;
        const Bytes request_wire = {13, 0, 0, 4, 1, 1, 0, 0};
        (void)FeedInPieces(request, request_wire, {request_wire.size()});
        // With nothing to choose from, the exchange goes straight on instead of stopping at
        // kCandidates.
        EXPECT_EQ(Exchange().ProcessServerMessage(request), KeyExchangeStep::kContinue);
        ASSERT_EQ(Message(SslHandshakeType::kServerHelloDone), KeyExchangeStep::kServerDone);
        std::unique_ptr<SslHandshakeMessage> first(Exchange().NextClientMessage());
        if (tls) {
            ASSERT_TRUE(first);
            EXPECT_EQ(first->GetType(), SslHandshakeType::kCertificate);
            EXPECT_EQ(first->GetCertificateBody()->Count(), 0u);
            // The session remembers that an empty list was sent.
            EXPECT_TRUE(session_->empty_certificate_mark);
        } else {
            EXPECT_FALSE(first);
            // Here null does not mean the end of the flight. The pair is a warning, no_certificate
            // (41), and once it is cleared the next call gives the ClientKeyExchange.
            EXPECT_EQ(Exchange().Pair(), (SslErrorPair{1, 41}));
            Exchange().ClearError();
        }
        std::unique_ptr<SslHandshakeMessage> next(Exchange().NextClientMessage());
        ASSERT_TRUE(next);
        EXPECT_EQ(next->GetType(), SslHandshakeType::kClientKeyExchange);
        // No CertificateVerify follows in either version, since no certificate was sent that could
        // sign.
        EXPECT_EQ(Exchange().NextClientMessage(), nullptr);
        EXPECT_TRUE(Exchange().ChangeCipherSpecDue());
        // Must go before the next round's MakeState replaces the session it points to.
        state_.reset();
    }
}

}  // namespace
