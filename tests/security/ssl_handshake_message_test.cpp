#include <gtest/gtest.h>

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_certificate_request.h"
#include "security/objects/ssl_handshake_message.h"
#include "security/objects/ssl_opaque_body.h"
#include "security/objects/ssl_record_list.h"
#include "security/objects/ssl_server_key_exchange.h"
#include "ssl_test_bytes.h"

namespace {

using namespace velka;
using namespace velka::testing;

TEST(SslHandshakeMessage, ServerHelloDoneHasNoBody) {
    SslHandshakeMessage message;
    const Bytes wire = {14, 0, 0, 0};
    EXPECT_EQ(FeedInPieces(message, wire, {1}), 4u);
    EXPECT_EQ(message.GetType(), SslHandshakeType::kServerHelloDone);
    EXPECT_EQ(message.Body(), nullptr);
    EXPECT_TRUE(message.IsValid(nullptr));
    EXPECT_EQ(Encode(message), wire);
}

TEST(SslHandshakeMessage, AServerHelloCompletesWithItsLastPiece) {
    Bytes wire = {2, 0, 0, 70};
    for (int i = 0; i < 70; ++i) wire.push_back(static_cast<unsigned char>(i));
    wire.push_back(14);  // the next message begins

    SslHandshakeMessage message;
    std::size_t offset = 0;
    for (std::size_t piece : {1u, 10u, 63u}) {
        EXPECT_FALSE(message.IsValid(nullptr));
        std::uint32_t remaining = static_cast<std::uint32_t>(piece);
        (void)message.ReadFrom(wire.data() + offset, remaining);
        EXPECT_EQ(remaining, 0u);
        offset += piece;
    }
    EXPECT_TRUE(message.IsValid(nullptr));
    EXPECT_EQ(message.GetServerHelloBody()->Bytes().Length(), 70u);
    EXPECT_EQ(Encode(message), Bytes(wire.begin(), wire.begin() + 74));

    std::uint32_t remaining = 1;
    (void)message.ReadFrom(wire.data() + 74, remaining);
    EXPECT_EQ(message.GetType(), SslHandshakeType::kServerHelloDone);
    EXPECT_FALSE(message.IsComplete());
}

TEST(SslHandshakeMessage, AClientHelloTakesItsDeclaredLength) {
    // A ClientHello declaring 6 bytes takes them all; the following bytes
    // stay untouched.
    SslHandshakeMessage message;
    const Bytes wire = {1, 0, 0, 6, 3, 1, 'a', 'b', 'c', 'd', 0xEE};
    std::uint32_t remaining = static_cast<std::uint32_t>(wire.size());
    const unsigned char* end = message.ReadFrom(wire.data(), remaining);
    EXPECT_EQ(end, wire.data() + 10);
    EXPECT_TRUE(message.IsValid(nullptr));
}

struct InvalidCase {
    Bytes wire;
    SslErrorPair pair;
};

TEST(SslHandshakeMessage, UnknownTypesAndShortBodiesAreRefused) {
    const InvalidCase cases[] = {
        {{3, 0, 0, 0}, {kSslClassInternal, kSslInternalError}},
        {{3, 0, 0, 2, 'x', 'y'}, {kSslClassFatal, kSslIllegalParameter}},
        {{14, 0, 0, 1, 0}, {kSslClassFatal, kSslIllegalParameter}},
        // A certificate list shorter than the length declared for it.
        {{11, 0, 0, 9, 0, 0, 0, 0, 0}, {kSslClassFatal, kSslIllegalParameter}},
        // A certificate request whose types run past its body.
        {{13, 0, 0, 3, 5, 1, 64}, {kSslClassInternal, kSslInternalError}},
        // An element running over its list's body.
        {{11, 0, 0, 7, 0, 0, 4, 0, 0, 9, 'A'}, {kSslClassFatal, kSslDecodeError}},
        // More than a key exchange's raw body can hold is refused early.
        {{16, 1, 0, 0}, {kSslClassInternal, kSslIllegalParameter}},
    };
    for (const InvalidCase& test : cases) {
        SslHandshakeMessage message;
        (void)FeedInPieces(message, test.wire, {1});
        SslAlert report;
        EXPECT_FALSE(message.IsValid(&report));
        EXPECT_EQ(report.AlertPair(), test.pair) << int(test.wire[0]);
    }
}

TEST(SslHandshakeMessage, BodiesOfEveryTypeWriteBackWhatTheyRead) {
    const Bytes messages[] = {
        {0, 0, 0, 0},
        {11, 0, 0, 9, 0, 0, 6, 0, 0, 3, 'D', 'E', 'R'},
        {12, 0, 0, 5, 1, 2, 3, 4, 5},
        {13, 0, 0, 10, 2, 1, 2, 0, 5, 0, 3, 'C', 'A', '!'},
        {13, 0, 0, 3, 0, 0, 0},
        {15, 0, 0, 4, 0, 2, 0xAB, 0xCD},
        {16, 0, 0, 3, 'k', 'e', 'y'},
        {20, 0, 0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
    };
    for (const Bytes& wire : messages) {
        for (std::size_t piece : {1u, 3u, 64u}) {
            SslHandshakeMessage message;
            EXPECT_EQ(FeedInPieces(message, wire, {piece}), wire.size());
            EXPECT_TRUE(message.IsValid(nullptr)) << int(wire[0]);
            EXPECT_EQ(Encode(message), wire) << int(wire[0]);
        }
    }
}

TEST(SslHandshakeMessage, OutgoingMessagesAreBuiltThroughTheirBodies) {
    SslHandshakeMessage message;
    SslOpaqueBody* finished = message.GetFinishedBody();
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(message.GetFinishedBody(), finished);
    finished->Bytes().Assign("0123456789ab");
    Bytes expected = {20, 0, 0, 12};
    for (char c : std::string("0123456789ab")) expected.push_back(static_cast<unsigned char>(c));
    EXPECT_EQ(Encode(message), expected);

    SslVector24List* certificates = message.GetCertificateBody();
    ASSERT_NE(certificates, nullptr);
    EXPECT_EQ(message.GetType(), SslHandshakeType::kCertificate);
    EXPECT_EQ(Encode(message), (Bytes{11, 0, 0, 3, 0, 0, 0}));
}

}  // namespace
