// Secure connections to openssl s_server take the time their messages
// need and no fixed wait: no small handshake record is held back until the
// server acknowledges the one before, and the server's close ends the
// connection as soon as everything before it has been read.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "secure_connection_fixture.h"

namespace {

using namespace velka;
using namespace velka::testing;

class TlsConnectionTimeTest : public SecureConnectionTest {};

// s_server -www answers with its status page and closes: each page ends
// with the server's close. A fixed wait (40 ms or more, the delayed
// acknowledgement a held-back record waits for) is in every connection, so
// even the fastest of twenty takes it; without one the fastest takes a
// fraction of it, however loaded the machine, whose delays fall on some
// connections and not on all.
TEST_F(TlsConnectionTimeTest, TwentyResumedConnectionsTakeNoFixedWaitEach) {
    constexpr int kConnections = 20;
    constexpr auto kFixedWait = std::chrono::milliseconds(40);
    Configure(false, true, true);
    AcceptCertificate(Certificate(1024));
    ASSERT_TRUE(StartTlsServer("-www"));
    PageReader* reader = Load("");
    ASSERT_NE(reader->answer.find("New, "), std::string::npos) << reader->answer;
    Drop();
    auto fastest = std::chrono::steady_clock::duration::max();
    std::string spent;
    for (int i = 0; i < kConnections; ++i) {
        const auto start = std::chrono::steady_clock::now();
        reader = Load("");
        const auto taken = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(reader->finished) << "connection " << i;
        ASSERT_NE(reader->answer.find("Reused, "), std::string::npos) << reader->answer;
        Drop();
        fastest = std::min(fastest, taken);
        spent += std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(taken).count()) + " ms ";
    }
    EXPECT_LT(fastest, kFixedWait) << spent;
}

}  // namespace
