// Secure connections to the SSL 2.0 peer of tests/security/peers: pages
// load over each cipher kind it offers, sessions resume, its ERROR codes and
// certificate requests are met, and the hellos it logged show what the
// client offered. The connection runs over a real socket below and a small
// layer above that sends one request and reads the answer.

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>
#include <vector>

#include "secure_connection_fixture.h"

namespace {

using namespace velka;
using namespace velka::testing;

class Ssl2ConnectionTest : public SecureConnectionTest {};

TEST_F(Ssl2ConnectionTest, EachCipherKindLoadsThePageWithTheKeysThePeerDerived) {
    ASSERT_TRUE(StartPeer({}));
    std::size_t loads = 0;
    for (const char* name : {"rc4-128", "rc4-export", "des-64", "des-ede3"}) {
        SCOPED_TRACE(name);
        ForgetSslSessions();
        Configure(true, true, true, {name});
        PageReader* reader = Load();
        EXPECT_EQ(reader->failure, 0);
        EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->answer;
        EXPECT_EQ(connection_->GetState(), SslConnection::kClosed);
        ASSERT_TRUE(WaitForEvent("keys", ++loads));
        const std::string keys = Events("keys").back();
        EXPECT_EQ(Field(keys, "kind"), name);
        SslSession* session = connection_->CurrentState()->session;
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(Of(session->master_secret), FromHex(Field(keys, "master")));
        EXPECT_EQ(Of(session->key_argument),
                  FromHex(Field(keys, "key_argument")));
        // The client's derivation over the peer's challenge and connection
        // id gives the peer's keys.
        Ssl2VersionHandler handler;
        DigestHandle md5(GetDigestSlot(kDigestSlotMd5));
        handler.SetMd5Digest(md5);
        SslVector16 master;
        master.CopyFrom(session->master_secret);
        SslVector16 seed;
        const Bytes challenge = FromHex(Field(Events("hello").back(), "challenge"));
        const Bytes connection_id = FromHex(Field(keys, "connection_id"));
        seed.Assign(challenge.data(), static_cast<std::uint32_t>(challenge.size()));
        seed.Append(connection_id.data(), static_cast<std::uint32_t>(connection_id.size()));
        const Bytes read_key = FromHex(Field(keys, "client_read_key"));
        const Bytes write_key = FromHex(Field(keys, "client_write_key"));
        SslVector16 material;
        ASSERT_TRUE(handler.KeyMaterial(static_cast<std::uint32_t>(2 * read_key.size()), master, seed, material));
        Bytes expected = read_key;
        expected.insert(expected.end(), write_key.begin(), write_key.end());
        EXPECT_EQ(Of(material), expected);
        Drop();
    }
}

TEST_F(Ssl2ConnectionTest, ASecondConnectionResumesTheSession) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--ciphers", "des-ede3"}));
    EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
    const Bytes first_id = Of(connection_->CurrentState()->session->session_id);
    EXPECT_EQ(first_id.size(), 16u);
    Drop();
    PageReader* again = Load();
    EXPECT_NE(again->answer.find(kPage), std::string::npos);
    ASSERT_TRUE(WaitForEvent("keys", 2));
    EXPECT_EQ(FromHex(Field(Events("hello").back(), "session_id")), first_id);
    EXPECT_EQ(Field(Events("keys").back(), "resumed"), "true");
    EXPECT_EQ(Events("master key").size(), 1u);
    Drop();
}

TEST_F(Ssl2ConnectionTest, TheHelloOffersWhatTheSettingsEnable) {
    struct Case {
        bool ssl3;
        bool tls;
        const char* version;
        bool newer_suites;
        const char* rollback_marks;
    };
    const Case cases[] = {
        {false, false, "2", false, "false"},
        {true, false, "768", true, "true"},
        {true, true, "769", true, "true"},
    };
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--ciphers", "rc4-128"}));
    std::size_t loads = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.version);
        Configure(true, item.ssl3, item.tls, {"rc4-128", "des-ede3"});
        ForgetSslSessions();
        EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
        ASSERT_TRUE(WaitForEvent("master key", ++loads));
        const std::string hello = Events("hello").back();
        EXPECT_EQ(Field(hello, "version"), item.version);
        const std::string specs = Field(hello, "specs");
        // The SSL 3.0 / TLS suites come first as 0, code; then the kinds.
        const std::string kinds = "\"010080\", \"0700c0\"]";
        EXPECT_EQ(specs.substr(specs.size() - kinds.size()), kinds) << specs;
        EXPECT_EQ(specs.find("\"00") != std::string::npos, item.newer_suites) << specs;
        EXPECT_EQ(specs.find("\"0000") == 1, item.newer_suites) << specs;
        EXPECT_EQ(Field(Events("master key").back(), "rollback_marks"), item.rollback_marks);
        Drop();
    }
}

TEST_F(Ssl2ConnectionTest, AnSsl2AnswerFailsWhenSsl2IsDisabled) {
    Configure(false, true, true);
    ASSERT_TRUE(StartPeer({}));
    PageReader* reader = Load();
    EXPECT_NE(reader->failure, 0);
    EXPECT_EQ(reader->answer, "");
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslV2Disabled}));
    // The hello offered no SSL 2.0 kind.
    ASSERT_TRUE(WaitForEvent("hello"));
    EXPECT_EQ(Field(Events("hello").back(), "specs").find("\"01"), std::string::npos);
    Drop();
}

TEST_F(Ssl2ConnectionTest, EachErrorCodeGivesItsError) {
    struct Case {
        int code;
        bool ssl2;
        SslErrorPair pair;
    };
    const Case cases[] = {
        {1, true, {kSslClassFatal, kSslV2NoCipher}},
        {1, false, {kSslClassFatal, kSslV2Disabled}},
        {2, true, {kSslClassWarning, kSslNoCertificate}},
        {4, true, {kSslClassWarning, kSslBadCertificate}},
        {6, true, {kSslClassWarning, kSslUnsupportedCertificate}},
        {0, true, {kSslClassFatal, kSslIllegalParameter}},
        {3, true, {kSslClassFatal, kSslIllegalParameter}},
    };
    std::string codes;
    for (const Case& item : cases) codes += (codes.empty() ? "" : ",") + std::to_string(item.code);
    ASSERT_TRUE(StartPeer({"--errors", codes}));
    for (const Case& item : cases) {
        SCOPED_TRACE(item.code);
        Configure(item.ssl2, true, true);
        PageReader* reader = Load();
        EXPECT_NE(reader->failure, 0);
        ASSERT_FALSE(connection_->reported.empty());
        EXPECT_EQ(connection_->reported.front(), item.pair);
        Drop();
    }
}

TEST_F(Ssl2ConnectionTest, TheExportKindWithA512BitKeyIsDescribedAsExportable) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--ciphers", "rc4-export"}, 512));
    PageReader* reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos);
    EXPECT_EQ(reader->security_text, u"SSL v2.0 40 bit C4 (512 bit RSA_EXPORT/MD5)Exportable");
    EXPECT_EQ(reader->security_level, 1);
    Drop();
}

TEST_F(Ssl2ConnectionTest, ACertificateRequestWithoutOwnCertificateIsAnsweredWithNone) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--request-certificate"}));
    EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
    ASSERT_TRUE(WaitForEvent("client certificate"));
    EXPECT_EQ(Field(Events("client certificate").back(), "result"), "none");
    EXPECT_EQ(Field(Events("client certificate").back(), "code"), "2");
    Drop();
}

// openssl s_server over TLS 1.0 takes the SSL 2.0-form hello and answers in
// TLS 1.0, which the connection then speaks.
TEST_F(Ssl2ConnectionTest, ATlsServerStillNegotiatesTls10) {
    Configure(true, true, true);
    AcceptCertificate(Certificate(1024));
    ASSERT_TRUE(StartTlsServer());
    PageReader* reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->answer;
    EXPECT_EQ(reader->security_text.substr(0, 8), u"TLS v1.0");
    EXPECT_TRUE(SslPortInfo::FindOrCreate(host_, port_)->seen);
    Drop();
}

// openssl s_server -www answers every request with its status page, which
// tells whether the session was reused: the second connection resumes the
// first one's session.
TEST_F(Ssl2ConnectionTest, ATlsServerSeesTheSecondConnectionResume) {
    Configure(false, true, true);
    AcceptCertificate(Certificate(1024));
    ASSERT_TRUE(StartTlsServer("-www"));
    PageReader* reader = Load("");
    EXPECT_NE(reader->answer.find("New, "), std::string::npos) << reader->answer;
    Drop();
    reader = Load("");
    EXPECT_NE(reader->answer.find("Reused, "), std::string::npos) << reader->answer;
    Drop();
}

// A certificate nobody vouches for is shown in the warning dialog as the
// server sent it, with the connection and what is wrong with it. Refused,
// the connection fails with the warning's error; accepted, the page comes
// and the host is not asked about that certificate again.
TEST_F(Ssl2ConnectionTest, TheWarningDialogShowsTheServersCertificateAndItsProblem) {
    Configure(true, true, true);
    ASSERT_TRUE(StartTlsServer());
    CreateSecurityDialogQueue();
    struct Shown {
        int kind = 0;
        std::u16string line;
        std::u16string summary;
        std::u16string comment;
    };
    std::vector<Shown> shown;
    bool accept = false;
    host::SetDialogAnswerer([&](host::WindowHandle dialog) {
        Shown seen;
        if (auto* context = dynamic_cast<CertificateDialogContext*>(OpenCertificateDialogState())) {
            seen.kind = context->Kind();
            (void)context->GetCertificateListText(0, seen.line);
            seen.summary = context->FormatSecuritySummary();
            if (const char16_t* comment = context->GetDialogComment(0)) seen.comment = comment;
        }
        shown.push_back(seen);
        host::SendMessage(dialog, host::kWmCommand, accept ? 1 : 2, 0);
        return 0;
    });
    PageReader* reader = Load();
    EXPECT_EQ(reader->answer, "");
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslUnknownCa}));
    // The layer above hears the failure, after the text for the user.
    EXPECT_EQ(reader->failure, 70376);
    EXPECT_NE(reader->error_text.find(u"localhost"), std::u16string::npos);
    Drop();
    accept = true;
    reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos);
    Drop();
    reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos);
    Drop();
    host::SetDialogAnswerer(nullptr);
    DestroySecurityDialogQueue();
    ASSERT_EQ(shown.size(), 2u);
    for (const Shown& seen : shown) {
        EXPECT_EQ(seen.kind, 7);
        EXPECT_EQ(seen.line, u"localhost");
        EXPECT_NE(seen.summary.find(u"TLS v1.0"), std::u16string::npos);
        EXPECT_NE(seen.summary.find(u"localhost"), std::u16string::npos);
        EXPECT_FALSE(seen.comment.empty());
    }
}

// A hostile server of the test's own: it takes the hello and answers with
// one crafted SSL 2.0 record (2-byte header), and the connection fails with
// the pair of the fault.
TEST_F(Ssl2ConnectionTest, HostileMessagesFailWithTheirErrors) {
    const Bytes id(16, 0x1D);
    const Bytes certificate = ReadFileBytes(Certificate(1024) + ".der");
    auto server_hello = [&](int hit, const Bytes& cert, const Bytes& specs, const Bytes& connection_id) {
        Bytes body = {4, static_cast<unsigned char>(hit), 1, 0, 2};
        for (const Bytes* part : {&cert, &specs, &connection_id}) {
            body.push_back(static_cast<unsigned char>(part->size() >> 8));
            body.push_back(static_cast<unsigned char>(part->size()));
        }
        for (const Bytes* part : {&cert, &specs, &connection_id}) body.insert(body.end(), part->begin(), part->end());
        return body;
    };
    const Bytes rc4 = {1, 0, 0x80};
    struct Case {
        const char* name;
        Bytes message;
        SslErrorPair pair;
    };
    Bytes cut = server_hello(0, certificate, rc4, id);
    cut.resize(cut.size() - 20);
    const Case cases[] = {
        {"two messages in one record", {0, 0, 1, 0, 0, 1}, {kSslClassFatal, kSslDecodeError}},
        {"cut short", cut, {kSslClassFatal, kSslDecodeError}},
        {"specs not in threes", server_hello(0, certificate, {1, 0, 0x80, 7}, id), {kSslClassFatal, kSslIllegalParameter}},
        {"hit with a certificate", server_hello(1, certificate, {}, id), {kSslClassFatal, kSslIllegalParameter}},
        {"empty connection id", server_hello(0, certificate, rc4, {}), {kSslClassFatal, kSslIllegalParameter}},
        {"verify before the hello", Bytes{5, 1, 2, 3}, {kSslClassFatal, kSslUnexpectedMessage}},
        {"an unknown kind", Bytes{11}, {kSslClassFatal, kSslIllegalParameter}},
        {"hit without an offered session", server_hello(1, {}, {}, id), {kSslClassFatal, kSslHandshakeFailure}},
    };
    Configure(true, true, true);
    PlainSocket listener = PlainSocket::Listen(1);
    ASSERT_TRUE(listener);
    port_ = listener.Port();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        Begin();
        PlainSocket peer = listener.Accept();
        ASSERT_TRUE(peer);
        unsigned char hello[1024];
        ssize_t got = 0;
        ASSERT_TRUE(PumpUntil([&] {
            got = recv(peer.Handle(), hello, sizeof hello, MSG_DONTWAIT);
            return got > 0;
        }));
        EXPECT_EQ(hello[2], 1) << "an SSL 2.0 CLIENT-HELLO";
        Bytes record = {static_cast<unsigned char>(0x80 | (item.message.size() >> 8)),
                        static_cast<unsigned char>(item.message.size())};
        record.insert(record.end(), item.message.begin(), item.message.end());
        ASSERT_EQ(send(peer.Handle(), record.data(), record.size(), 0), static_cast<ssize_t>(record.size()));
        ASSERT_TRUE(PumpUntil([&] { return reader_->Done(); }));
        ASSERT_FALSE(connection_->reported.empty());
        EXPECT_EQ(connection_->reported.front(), item.pair);
        EXPECT_EQ(reader_->failure, 70376);
        Drop();
    }
}

TEST_F(Ssl2ConnectionTest, ACertificateRequestIsAnsweredWithTheChosenPersonalCertificate) {
    Configure(true, true, true);
    (void)StoreAnnsCertificate();
    CreateSecurityDialogQueue();
    ConfirmClientCertificates();
    ASSERT_TRUE(StartPeer({"--request-certificate"}));
    PageReader* reader = Load();
    host::SetDialogAnswerer(nullptr);
    DestroySecurityDialogQueue();
    SetPasswordPrompt(nullptr);
    EXPECT_NE(reader->answer.find(kPage), std::string::npos);
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(line_, u"Ann");
    EXPECT_NE(summary_.find(u"SSL v2.0"), std::u16string::npos);
    ASSERT_TRUE(WaitForEvent("client certificate"));
    const std::string answer = Events("client certificate").back();
    EXPECT_EQ(Field(answer, "result"), "verified");
    EXPECT_EQ(Field(answer, "subject"), "CN=Ann");
    Drop();
}

// A TLS 1.0 server that needs a client certificate (openssl s_server
// -Verify) gets the one the user chose, with a CertificateVerify signed by
// its key: the server verifies both before it serves the page. The choice
// is kept for the port: a new full handshake is not asked about again.
TEST_F(Ssl2ConnectionTest, ATlsCertificateRequestIsAnsweredWithTheChosenCertificateKeptForThePort) {
    Configure(false, true, true);
    AcceptCertificate(Certificate(1024));
    const std::string ann = StoreAnnsCertificate();
    ASSERT_TRUE(StartTlsServer("-Verify 1 -CAfile '" + ann + "'"));
    CreateSecurityDialogQueue();
    ConfirmClientCertificates();
    PageReader* reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(line_, u"Ann");
    EXPECT_NE(summary_.find(u"TLS v1.0"), std::u16string::npos);
    Drop();
    SslPortInfo* info = SslPortInfo::FindOrCreate(host_, port_);
    EXPECT_TRUE(info->HasClientCertificate());
    info->InvalidateSessions();
    reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
    EXPECT_EQ(shown_, 1);
    Drop();
    // Refused in the dialog, no certificate goes and the server ends the
    // handshake.
    info->SetClientCertificate(nullptr);
    info->InvalidateSessions();
    host::SetDialogAnswerer([&](host::WindowHandle dialog) {
        ++shown_;
        host::SendMessage(dialog, host::kWmCommand, 2, 0);
        return 0;
    });
    reader = Load();
    EXPECT_EQ(reader->answer, "");
    EXPECT_EQ(shown_, 2);
    EXPECT_NE(reader->failure, 0);
    Drop();
    host::SetDialogAnswerer(nullptr);
    DestroySecurityDialogQueue();
    SetPasswordPrompt(nullptr);
}

// Requests the client cannot answer: an authentication type other than 1,
// and a request in a resumed session, where no server certificate was
// evaluated.
TEST_F(Ssl2ConnectionTest, UnanswerableCertificateRequestsFail) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--request-certificate", "--authentication-type", "2"}));
    PageReader* reader = Load();
    EXPECT_EQ(reader->answer, "");
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslIllegalParameter}));
    Drop();

    peer_.Stop();
    ForgetSslSessions();
    ASSERT_TRUE(StartPeer({"--request-certificate"}));
    EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
    Drop();
    reader = Load();
    EXPECT_EQ(reader->answer, "");
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslHandshakeFailure}));
    ASSERT_TRUE(WaitForEvent("keys", 2));
    EXPECT_EQ(Field(Events("keys").back(), "resumed"), "true");
    Drop();
}

// A server that closes on a hello offering TLS 1.0 gets a second hello on a
// new socket offering 3.0, and so does every later connection to the port.
TEST_F(Ssl2ConnectionTest, AServerClosingOnTls10GetsAnOlderHelloOnANewSocket) {
    Configure(true, true, true);
    ASSERT_TRUE(StartPeer({"--refuse-version", "769"}));
    PageReader* reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
    ASSERT_TRUE(WaitForEvent("hello", 2));
    std::vector<std::string> hellos = Events("hello");
    EXPECT_EQ(Field(hellos[0], "version"), "769");
    EXPECT_EQ(Field(hellos[1], "version"), "768");
    EXPECT_TRUE(SslPortInfo::FindOrCreate(host_, port_)->version_fallback);
    Drop();
    EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
    EXPECT_EQ(Field(Events("hello").back(), "version"), "768");
    EXPECT_EQ(Events("hello").size(), 3u);
    Drop();
}

}  // namespace
