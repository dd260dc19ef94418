// Secure connections to gnutls-serv, which still offers the suites OpenSSL
// here no longer has: TLS 1.0 with RC4-128 and with triple DES, each set by
// a priority string of its own. The server answers every request with its
// default page and closes.

#include <gtest/gtest.h>

#include <string>

#include "secure_connection_fixture.h"

namespace {

using namespace velka;
using namespace velka::testing;

class GnutlsPeerTest : public SecureConnectionTest {
protected:
    // gnutls-serv over TLS 1.0 with the RSA key exchange and the cipher and
    // MACs given, on a free port, with the certificate the user accepted.
    bool StartGnutls(const std::string& ciphers) {
        const std::string base = Certificate(1024);
        AcceptCertificate(base);
        port_ = FreePort();
        return peer_.Start({"gnutls-serv", "--http", "--quiet", "-p", std::to_string(port_), "--x509certfile",
                            base + ".pem", "--x509keyfile", base + ".key", "--priority",
                            "NONE:+VERS-TLS1.0:+RSA:+COMP-NULL:+SIGN-ALL:" + ciphers},
                           false) &&
               WaitForPort(port_, kPeerStartMs);
    }
};

TEST_F(GnutlsPeerTest, EachSuiteOfTheServerLoadsItsPage) {
    struct Suite {
        const char* name;
        const char* priority;
        unsigned char code;
    };
    const Suite suites[] = {
        {"RC4-128 with SHA-1", "+ARCFOUR-128:+SHA1", 0x05},
        {"RC4-128 with MD5", "+ARCFOUR-128:+MD5", 0x04},
        {"triple DES", "+3DES-CBC:+SHA1", 0x0A},
    };
    Configure(false, true, true);
    const int every[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    (void)GlobalSecurityStore()->SetCipherChoices(false, 13, every);
    for (const Suite& suite : suites) {
        SCOPED_TRACE(suite.name);
        ForgetSslSessions();
        ASSERT_TRUE(StartGnutls(suite.priority));
        PageReader* reader = Load();
        EXPECT_EQ(reader->failure, 0);
        EXPECT_NE(reader->answer.find("200 OK"), std::string::npos) << reader->answer;
        EXPECT_NE(reader->answer.find("GnuTLS"), std::string::npos) << reader->answer;
        SslSession* session = connection_->CurrentState()->session;
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->suite_code.Second(), suite.code);
        EXPECT_EQ(session->version.Number(), 0x0301);
        Drop();
        peer_.Stop();
    }
}

}  // namespace
