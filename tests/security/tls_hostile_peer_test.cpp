// A hostile server of the test's own speaking SSL 3.0 / TLS records: it
// takes the hello and answers with crafted records that no real server
// sends. The connection fails with the pair of the fault, tells the layer
// above, and ignores what it may ignore.

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <string>
#include <vector>

#include "secure_connection_fixture.h"

namespace {

using namespace velka;
using namespace velka::testing;

class TlsHostilePeerTest : public SecureConnectionTest {};

// A record of the type and version 3.1 around the body.
Bytes Record(int type, const Bytes& body) {
    Bytes record = {static_cast<unsigned char>(type), 3, 1, static_cast<unsigned char>(body.size() >> 8),
                    static_cast<unsigned char>(body.size())};
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

// A handshake message of the type around the body.
Bytes Handshake(int type, const Bytes& body) {
    Bytes message = {static_cast<unsigned char>(type), static_cast<unsigned char>(body.size() >> 16),
                     static_cast<unsigned char>(body.size() >> 8), static_cast<unsigned char>(body.size())};
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

// A ServerHello body: version, random, session id, suite, compression.
Bytes ServerHello(int minor, std::size_t id_length, const Bytes& suite, int compression) {
    Bytes body = {3, static_cast<unsigned char>(minor)};
    body.insert(body.end(), 32, 0x5A);
    body.push_back(static_cast<unsigned char>(id_length));
    body.insert(body.end(), id_length, 0x1D);
    body.insert(body.end(), suite.begin(), suite.end());
    body.push_back(static_cast<unsigned char>(compression));
    return body;
}

Bytes Join(const std::vector<Bytes>& parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

TEST_F(TlsHostilePeerTest, HostileRecordsFailWithTheirErrors) {
    const Bytes aes = {0x00, 0x2F};
    const Bytes hello_request = Record(22, Handshake(0, {}));
    struct Case {
        const char* name;
        Bytes records;
        SslErrorPair pair;
    };
    const Case cases[] = {
        {"a session id of 33 bytes", Record(22, Handshake(2, ServerHello(1, 33, aes, 0))),
         {kSslClassFatal, kSslIllegalParameter}},
        {"compression 1", Record(22, Handshake(2, ServerHello(1, 32, aes, 1))), {kSslClassFatal, kSslIllegalParameter}},
        {"a version above the offered one", Record(22, Handshake(2, ServerHello(2, 32, aes, 0))),
         {kSslClassFatal, kSslProtocolVersion}},
        {"a suite not offered", Record(22, Handshake(2, ServerHello(1, 32, {0x00, 0x3D}, 0))),
         {kSslClassFatal, kSslHandshakeFailure}},
        {"a Certificate before the ServerHello", Record(22, Handshake(11, {0, 0, 0})),
         {kSslClassFatal, kSslUnexpectedMessage}},
        {"application data before the handshake", Record(23, Bytes(16, 'x')), {kSslClassFatal, kSslUnexpectedMessage}},
        {"a ServerHello cut short", Record(22, Handshake(2, {3, 1, 0})), {kSslClassFatal, kSslIllegalParameter}},
        {"a fatal alert", Record(21, {2, kSslHandshakeFailure}), {kSslClassFatal, kSslHandshakeFailure}},
        // A HelloRequest during the handshake is ignored: what follows
        // decides.
        {"a HelloRequest, then compression 1",
         Join({hello_request, Record(22, Handshake(2, ServerHello(1, 32, aes, 1)))}),
         {kSslClassFatal, kSslIllegalParameter}},
    };
    Configure(false, true, true);
    PlainSocket listener = PlainSocket::Listen(1);
    ASSERT_TRUE(listener);
    port_ = listener.Port();
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Every connection starts as a new port would.
        ForgetSslSessions();
        Begin();
        PlainSocket peer = listener.Accept();
        ASSERT_TRUE(peer);
        unsigned char hello[1024];
        ASSERT_TRUE(PumpUntil([&] { return recv(peer.Handle(), hello, sizeof hello, MSG_DONTWAIT) > 0; }));
        ASSERT_EQ(send(peer.Handle(), item.records.data(), item.records.size(), 0),
                  static_cast<ssize_t>(item.records.size()));
        ASSERT_TRUE(PumpUntil([&] { return reader_->Done(); }));
        ASSERT_FALSE(connection_->reported.empty());
        EXPECT_EQ(connection_->reported.front(), item.pair);
        EXPECT_EQ(reader_->failure, 70376);
        EXPECT_FALSE(reader_->error_text.empty());
        Drop();
    }
}

}  // namespace
