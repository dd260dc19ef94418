// Secure connections to openssl s_server take the time their messages
// need and no fixed wait: no small handshake record is held back until the
// server acknowledges the one before, and the server's close ends the
// connection as soon as everything before it has been read.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "secure_connection_fixture.h"

namespace {

using namespace velka;
using namespace velka::testing;

class TlsConnectionTimeTest : public SecureConnectionTest {};

// s_server -www answers with its status page and closes: each page ends
// with the server's close. A wait of 40 ms or more per connection puts
// twenty of them far above the bound; without one they take a fraction.
TEST_F(TlsConnectionTimeTest, TwentyResumedConnectionsTakeNoFixedWaitEach) {
    constexpr int kConnections = 20;
    constexpr auto kBound = std::chrono::milliseconds(800);
    Configure(false, true, true);
    AcceptCertificate(Certificate(1024));
    ASSERT_TRUE(StartTlsServer("-www"));
    PageReader* reader = Load("");
    ASSERT_NE(reader->answer.find("New, "), std::string::npos) << reader->answer;
    Drop();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kConnections; ++i) {
        reader = Load("");
        ASSERT_TRUE(reader->finished) << "connection " << i;
        ASSERT_NE(reader->answer.find("Reused, "), std::string::npos) << reader->answer;
        Drop();
    }
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_LT(spent, kBound) << std::chrono::duration_cast<std::chrono::milliseconds>(spent).count() << " ms";
}

}  // namespace
