// Secure connections to the SSL 3.0 peer of tests/security/peers, which
// stands for the servers no library here still is: one that speaks SSL 3.0
// only, servers that answer a TLS 1.0 hello in 3.0 and then fail it, and a
// TLS server that closes on an empty certificate list. The connection tries
// again on a new socket with what the port learnt, and the page loads.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "secure_connection_fixture.h"

namespace {

using namespace velka;
using namespace velka::testing;

class Ssl3PeerTest : public SecureConnectionTest {
protected:
    bool StartSsl3Peer(const std::vector<std::string>& options) { return StartPeer(options, 1024, "ssl3_server.py"); }

    // The versions of the hellos the peer logged, as "form version".
    std::vector<std::string> Hellos() const {
        std::vector<std::string> hellos;
        for (const std::string& line : Events("hello")) hellos.push_back(Field(line, "form") + " " + Field(line, "version"));
        return hellos;
    }
};

TEST_F(Ssl3PeerTest, AnSsl3OnlyServerServesThePageInSsl3) {
    Configure(true, true, true);
    ASSERT_TRUE(StartSsl3Peer({}));
    PageReader* reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
    ASSERT_NE(connection_->CurrentState()->session, nullptr);
    EXPECT_EQ(connection_->CurrentState()->session->version.Number(), 0x0300);
    EXPECT_TRUE(connection_->reported.empty());
    Drop();
    // The port answered in 3.0 and was not marked: the next hello is of the
    // SSL 3.0 form and offers the version of the session it would resume.
    EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
    Drop();
    EXPECT_EQ(Hellos(), (std::vector<std::string>{"ssl2 769", "ssl3 768"}));
    EXPECT_FALSE(SslPortInfo::FindOrCreate(host_, port_)->version_fallback);
}

// A server answers the hello offering TLS 1.0 in SSL 3.0 and then fails the
// handshake: with a fatal alert (it finds TLS 1.0 in the premaster secret),
// or with a Finished the client cannot verify. The user is not told; the
// handshake runs again on a new socket offering 3.0, and so does every later
// one to the port.
TEST_F(Ssl3PeerTest, AServerFailingTls10AfterAnsweringInSsl3GetsAnSsl3HelloOnANewSocket) {
    for (const char* fault : {"alert", "finished"}) {
        SCOPED_TRACE(fault);
        peer_.Stop();
        ForgetSslSessions();
        Configure(true, true, true);
        std::filesystem::remove(folder_.Path() + "/peer.log");
        ASSERT_TRUE(StartSsl3Peer({"--tls-fault", fault}));
        PageReader* reader = Load();
        EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
        EXPECT_TRUE(connection_->reported.empty());
        EXPECT_TRUE(reader->error_text.empty());
        EXPECT_TRUE(SslPortInfo::FindOrCreate(host_, port_)->version_fallback);
        Drop();
        EXPECT_NE(Load()->answer.find(kPage), std::string::npos);
        Drop();
        EXPECT_EQ(Hellos(), (std::vector<std::string>{"ssl2 769", "ssl3 768", "ssl3 768"}));
        EXPECT_EQ(Events("request").size(), 2u);
    }
}

// Faults of a server that answered TLS 1.0 in TLS 1.0, where no older
// version is tried: each fails the load with its error and text.
TEST_F(Ssl3PeerTest, FaultsAfterATls10AnswerFailWithTheirErrors) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        SslErrorPair pair;
    };
    const Case cases[] = {
        {"application data before the Finished", {"--data-before-finished"}, {kSslClassFatal, kSslUnexpectedMessage}},
        {"a Finished that does not verify", {"--tls-fault", "finished"}, {kSslClassFatal, kSslHandshakeFailure}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        peer_.Stop();
        ForgetSslSessions();
        Configure(true, true, true);
        std::vector<std::string> options = {"--max-version", "769"};
        options.insert(options.end(), item.options.begin(), item.options.end());
        ASSERT_TRUE(StartSsl3Peer(options));
        PageReader* reader = Load();
        EXPECT_EQ(reader->answer, "");
        EXPECT_EQ(reader->failure, 70376);
        EXPECT_FALSE(reader->error_text.empty());
        ASSERT_FALSE(connection_->reported.empty());
        EXPECT_EQ(connection_->reported.front(), item.pair);
        EXPECT_FALSE(SslPortInfo::FindOrCreate(host_, port_)->version_fallback);
        Drop();
    }
}

// With SSL 3.0 and 2.0 switched off nothing older can be offered: the server
// answering in 3.0 is refused and the load fails with its text.
TEST_F(Ssl3PeerTest, WithoutOlderVersionsAServerAnsweringInSsl3Fails) {
    Configure(false, false, true);
    ASSERT_TRUE(StartSsl3Peer({"--tls-fault", "alert"}));
    PageReader* reader = Load();
    EXPECT_EQ(reader->answer, "");
    EXPECT_EQ(reader->failure, 70376);
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslProtocolVersion}));
    EXPECT_FALSE(SslPortInfo::FindOrCreate(host_, port_)->version_fallback);
    Drop();
    EXPECT_EQ(Hellos(), (std::vector<std::string>{"ssl2 769"}));
}

// An SSL 3.0 server asking for a client certificate gets the one the user
// chose, with a CertificateVerify over SSL 3.0's hashes that the server
// verifies with the certificate's key.
TEST_F(Ssl3PeerTest, AnSsl3CertificateRequestIsAnsweredWithTheChosenCertificate) {
    Configure(false, true, true);
    (void)StoreAnnsCertificate();
    CreateSecurityDialogQueue();
    ConfirmClientCertificates();
    ASSERT_TRUE(StartSsl3Peer({"--request-certificate"}));
    PageReader* reader = Load();
    host::SetDialogAnswerer(nullptr);
    DestroySecurityDialogQueue();
    SetPasswordPrompt(nullptr);
    EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
    EXPECT_EQ(shown_, 1);
    EXPECT_EQ(line_, u"Ann");
    EXPECT_NE(summary_.find(u"SSL v3.0"), std::u16string::npos);
    Drop();
    ASSERT_TRUE(WaitForEvent("client certificate"));
    const std::string answer = Events("client certificate").back();
    EXPECT_EQ(Field(answer, "result"), "verified");
    EXPECT_EQ(Field(answer, "subject"), "CN=Ann");
}

// A TLS 1.0 server asks for a certificate and closes when the list is empty.
// The layer above allows its request to go again: the port is marked, and on
// the new socket the client answers with SSL 3.0's no_certificate alert. When
// the layer above does not allow it, the load fails.
TEST_F(Ssl3PeerTest, AServerClosingOnAnEmptyCertificateListIsAnsweredWithTheAlertOnANewSocket) {
    Configure(false, true, true);
    ASSERT_TRUE(StartSsl3Peer({"--max-version", "769", "--request-certificate", "--close-on-empty-certificate"}));
    PageReader* reader = Load();
    EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
    EXPECT_EQ(reader->resend_questions, 1);
    EXPECT_TRUE(SslPortInfo::FindOrCreate(host_, port_)->compatibility);
    EXPECT_FALSE(SslPortInfo::FindOrCreate(host_, port_)->version_fallback);
    Drop();
    std::vector<std::string> answers;
    for (const std::string& line : Events("client certificate"))
        answers.push_back(Field(line, "answer") + Field(line, "description"));
    EXPECT_EQ(answers, (std::vector<std::string>{"empty", "alert41"}));
    EXPECT_EQ(Hellos(), (std::vector<std::string>{"ssl2 769", "ssl3 769"}));

    ForgetSslSessions();
    Begin();
    reader_->allow_resend = false;
    ASSERT_TRUE(PumpUntil([&] { return reader_->Done(); }, 20000));
    EXPECT_EQ(reader_->answer, "");
    EXPECT_EQ(reader_->resend_questions, 1);
    EXPECT_EQ(reader_->failure, 70376);
    ASSERT_FALSE(connection_->reported.empty());
    EXPECT_EQ(connection_->reported.front(), (SslErrorPair{kSslClassFatal, kSslHandshakeFailure}));
    Drop();
}

}  // namespace
