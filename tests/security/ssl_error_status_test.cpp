#include <gtest/gtest.h>

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_error_status.h"
#include "security/objects/ssl_fields.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/objects/ssl_handshake_message.h"
#include "security/objects/ssl_record_list.h"
#include "ssl_test_bytes.h"

namespace {

using namespace velka;
using namespace velka::testing;

struct FilterCase {
    int error_class;
    int code;
    SslErrorPair stored;
    bool reported;
};

TEST(SslErrorStatus, RaisedPairsPassTheFilters) {
    const FilterCase cases[] = {
        {7, kSslHandshakeFailure, {kSslClassInternal, kSslHandshakeFailure}, true},
        {kSslClassFatal, 110, {kSslClassFatal, kSslInternalError}, true},
        {kSslClassFatal, kSslNoCode, {kSslClassFatal, kSslNoCode}, true},
        {kSslClassWarning, kSslCertificateNotYetValid, {kSslClassWarning, kSslCertificateNotYetValid}, true},
        {kSslClassInternal, 16639, {kSslClassInternal, kSslInternalError}, true},
        {kSslClassNone, kSslDecodeError, {kSslClassNone, kSslDecodeError}, false},
    };
    for (const FilterCase& test : cases) {
        SslErrorStatus status;
        status.Raise(test.error_class, test.code);
        SslErrorPair pair;
        EXPECT_EQ(status.GetError(&pair), test.reported) << test.error_class << "," << test.code;
        EXPECT_EQ(pair, test.stored) << test.error_class << "," << test.code;
        EXPECT_TRUE(status.IsRaised());
        status.ClearError();
        EXPECT_FALSE(status.IsRaised());
        EXPECT_EQ(status.Pair(), SslErrorPair());
    }
}

TEST(SslErrorStatus, ErrorsClimbThroughParents) {
    // An element of a list inside a message inside the connection.
    SslErrorStatus connection;
    SslHandshakeMessage message;
    message.SetParent(&connection);
    SslVector24List* list = message.GetCertificateBody();
    ASSERT_NE(list, nullptr);
    list->SetCount(2);
    list->At(1)->Raise(kSslClassFatal, kSslBadCertificate);
    const SslErrorPair expected{kSslClassFatal, kSslBadCertificate};
    EXPECT_EQ(list->Pair(), expected);
    EXPECT_EQ(message.Pair(), expected);
    EXPECT_EQ(connection.Pair(), expected);
    EXPECT_TRUE(connection.IsRaised());
    EXPECT_FALSE(list->At(0)->IsRaised());

    message.ClearError();
    EXPECT_FALSE(list->IsRaised());
    EXPECT_FALSE(list->At(1)->IsRaised());
}

TEST(SslErrorStatus, AParentLearnsOfAnEarlierErrorAtOnce) {
    SslErrorStatus parent;
    SslErrorStatus child;
    child.Raise(kSslClassInternal, kSslOutOfMemory);
    EXPECT_FALSE(parent.IsRaised());
    child.SetParent(&parent);
    EXPECT_TRUE(parent.IsRaised());
    EXPECT_EQ(parent.Pair(), (SslErrorPair{kSslClassInternal, kSslOutOfMemory}));

    SslErrorStatus other;
    other.RaiseFromStatus(-1);
    EXPECT_EQ(other.Pair(), (SslErrorPair{kSslClassInternal, kSslInternalError}));
    SslErrorStatus copy;
    copy.RaiseFrom(other);
    EXPECT_EQ(copy.Pair(), other.Pair());
}

TEST(SslErrorStatus, AClaimedErrorClimbsNoFurther) {
    struct Claiming : SslErrorStatus {
        bool OnError(const SslErrorPair&) override { return true; }
    };
    SslErrorStatus top;
    Claiming middle;
    SslErrorStatus bottom;
    middle.SetParent(&top);
    bottom.SetParent(&middle);
    bottom.Raise(kSslClassFatal, kSslDecodeError);
    EXPECT_TRUE(middle.IsRaised());
    EXPECT_FALSE(top.IsRaised());
}

TEST(SslFields, AFieldSplitOverOneByteCallsReadsAsOne) {
    const unsigned char bytes[] = {0x12, 0x34, 0x56};
    std::uint32_t whole = 0;
    std::uint32_t split = 0;
    int step = 5;
    std::uint32_t scratch = 0;
    std::uint32_t remaining = 3;
    (void)ReadUint24Field(bytes, remaining, whole, step, 5, scratch);
    EXPECT_EQ(step, 7);
    EXPECT_EQ(whole, 0x123456u);

    step = 5;
    for (const unsigned char& byte : bytes) {
        remaining = 1;
        const unsigned char* end = ReadUint24Field(&byte, remaining, split, step, 5, scratch);
        EXPECT_EQ(end, &byte + 1);
    }
    EXPECT_EQ(split, whole);
    EXPECT_EQ(step, 7);

    // Another field's state: nothing is consumed.
    remaining = 3;
    EXPECT_EQ(ReadUint16Field(bytes, remaining, split, step, 1, scratch), bytes);
    EXPECT_EQ(ReadUint8Field(bytes, remaining, split, step, 1), bytes);
    EXPECT_EQ(remaining, 3u);
}

TEST(SslFields, WritersAreBigEndian) {
    unsigned char out[8];
    EXPECT_EQ(WriteUint24(out, 0xAB123456u), out + 3);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{0x12, 0x34, 0x56}));
    EXPECT_EQ(WriteUint64(out, 0x0102030405060708ull), out + 8);
    EXPECT_EQ(Bytes(out, out + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

struct AlertCase {
    Bytes wire;
    SslErrorPair held;
    bool valid;
};

TEST(SslAlert, ReadsAndChecksItsTwoBytes) {
    const AlertCase cases[] = {
        {{2, 110}, {kSslClassFatal, kSslInternalError}, true},
        {{5, 40}, {kSslClassInternal, kSslHandshakeFailure}, false},
        {{1, 0}, {kSslClassWarning, kSslCloseNotify}, true},
    };
    for (const AlertCase& test : cases) {
        SslAlert alert;
        EXPECT_EQ(FeedInPieces(alert, test.wire, {1}), 2u);
        EXPECT_TRUE(alert.IsComplete());
        EXPECT_EQ(alert.AlertPair(), test.held);
        SslAlert report;
        EXPECT_EQ(alert.IsValid(&report), test.valid);
        if (!test.valid) {
            EXPECT_EQ(report.AlertPair(), (SslErrorPair{kSslClassInternal, kSslInternalError}));
        }
    }
    EXPECT_EQ(Encode(SslAlert(kSslClassInternal, kSslOutOfMemory)), (Bytes{0xFF, 0x50}));
}

TEST(SslFixedRecords, ACompleteRecordFedNothingStartsAgain) {
    SslRandom random;
    EXPECT_TRUE(random.IsComplete());
    std::uint32_t remaining = 0;
    (void)random.ReadFrom(nullptr, remaining);
    EXPECT_FALSE(random.IsComplete());
    SslAlert report;
    EXPECT_FALSE(random.IsValid(&report));

    SslChangeCipherSpec change;
    const unsigned char wrong = 2;
    remaining = 1;
    EXPECT_EQ(change.ReadFrom(&wrong, remaining), &wrong + 1);
    EXPECT_EQ(change.Pair(), (SslErrorPair{kSslClassFatal, kSslIllegalParameter}));
    EXPECT_EQ(Encode(change), Bytes{1});

    SslCipherSuiteCode code(0x00, 0x0A);
    EXPECT_EQ(Encode(code), (Bytes{0x00, 0x0A}));
    EXPECT_TRUE(code == SslCipherSuiteCode(0x00, 0x0A));
    EXPECT_FALSE(code == SslCipherSuiteCode(0x0A, 0x00));
}

}  // namespace
