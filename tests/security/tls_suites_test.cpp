// Every suite openssl s_server offers over TLS 1.0 here loads the page: the
// server is started with that suite alone and the client offers all of its
// own. The user accepted the server's certificate before, so no suite asks
// again (the warnings are the certificate warning tests' own).

#include <gtest/gtest.h>

#include <string>

#include "secure_connection_fixture.h"

namespace {

using namespace velka;
using namespace velka::testing;

class TlsSuitesTest : public SecureConnectionTest {};

TEST_F(TlsSuitesTest, EachSuiteOfTheServerLoadsThePage) {
    struct Suite {
        const char* name;
        unsigned char code;
    };
    const Suite suites[] = {{"AES128-SHA", 0x2F}, {"AES256-SHA", 0x35}, {"NULL-MD5", 0x01}, {"NULL-SHA", 0x02}};
    Configure(false, true, true);
    const int every[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    (void)GlobalSecurityStore()->SetCipherChoices(false, 13, every);
    AcceptCertificate(Certificate(1024));
    for (const Suite& suite : suites) {
        SCOPED_TRACE(suite.name);
        ForgetSslSessions();
        ASSERT_TRUE(StartTlsServerWith(Certificate(1024) + ".pem", Certificate(1024) + ".key", suite.name));
        PageReader* reader = Load();
        EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
        SslSession* session = connection_->CurrentState()->session;
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->suite_code.First(), 0);
        EXPECT_EQ(session->suite_code.Second(), suite.code);
        EXPECT_EQ(session->version.Number(), 0x0301);
        Drop();
        peer_.Stop();
    }
}

}  // namespace
