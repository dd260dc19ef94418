/*
 * Checks the length-prefixed record lists by decoding, validating, filtering and copying them,
 * mostly against literal wire bytes. FeedInPieces drives the incremental reader, and Encode turns
 * the result back into bytes for comparison. Faults are read from IsValid, which fills an SslAlert
 * with the error pair. Tests share no state, since each builds its own lists.
 */
#include <gtest/gtest.h>

#include "core/records/tagged_record.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/objects/ssl_record_bridges.h"
#include "security/objects/ssl_record_list.h"
#include "ssl_test_bytes.h"

namespace {

using namespace velka;
using namespace velka::testing;

TEST(SslRecordList, ReadsCertificatesInAnyPieces) {
    // The leading 9 counts the element prefixes too: (3 + 2) + (3 + 1), so the whole encoding is
    // 12 bytes.
    const Bytes wire = {0, 0, 9, 0, 0, 2, 'A', 'B', 0, 0, 1, 'C'};
    // Pieces of 1 split every length prefix, 5 stops inside the first element's prefix, and 12
    // delivers everything at once.
    for (std::size_t piece : {1u, 5u, 12u}) {
        SslVector24List list;
        EXPECT_EQ(FeedInPieces(list, wire, {piece}), wire.size());
        ASSERT_EQ(list.Count(), 2u);
        EXPECT_EQ(list.At(0)->Length(), 2u);
        EXPECT_EQ(list.At(1)->Length(), 1u);
        EXPECT_TRUE(list.IsValid(nullptr));
        EXPECT_EQ(Encode(list), wire);
    }
}

struct BadListCase {
    Bytes wire;
    SslErrorPair pair;
};

TEST(SslRecordList, MalformedBodiesAreRefused) {
    const BadListCase cases[] = {
        // An element announcing 9 bytes inside a 5-byte body.
        {{0, 0, 5, 0, 0, 9, 'A', 'B'}, {kSslClassFatal, kSslDecodeError}},
        // An empty certificate.
        {{0, 0, 3, 0, 0, 0}, {kSslClassFatal, kSslIllegalParameter}},
    };
    for (const BadListCase& test : cases) {
        SslErrorStatus parent;
        SslVector24List list;
        list.SetParent(&parent);
        (void)FeedInPieces(list, test.wire, {1});
        SslAlert report;
        EXPECT_FALSE(list.IsValid(&report));
        EXPECT_EQ(report.AlertPair(), test.pair);
    }
}

TEST(SslRecordList, TheTotalIsBoundedByTheMaximum) {
    // The second element is 0 or 1 bytes long, so with its two-byte prefix the sum is 65533 + 2 =
    // 65535, the most a two-byte length can hold, or one more. The accepted case also needs an
    // empty element to be valid in this list.
    for (std::uint32_t total : {65535u, 65536u}) {
        SslVector16List list;
        list.SetCount(2);
        list.At(0)->Resize(65531);  // 65533 with its prefix
        list.At(1)->Resize(total - 65535);
        SslAlert report;
        EXPECT_EQ(list.IsValid(&report), total == 65535u);
        if (total == 65536u) {
            EXPECT_EQ(report.AlertPair(), (SslErrorPair{kSslClassFatal, kSslIllegalParameter}));
        }
    }
}

TEST(SslRecordList, GrowsByThirtyTwoSpareSlots) {
    SslCipherSuiteList list;
    list.SetCount(1);
    EXPECT_EQ(list.SlotCount(), 33u);
    // 34 is the first count that 33 slots cannot hold, giving 34 + 32 = 66. Shrinking to 3 keeps
    // the slots, and only a count of zero releases them.
    list.SetCount(34);
    EXPECT_EQ(list.SlotCount(), 66u);
    list.SetCount(3);
    EXPECT_EQ(list.SlotCount(), 66u);
    list.SetCount(0);
    EXPECT_EQ(list.SlotCount(), 0u);
}

TEST(SslRecordList, TypedElementsBeyondTheCountAreSharedAndEmpty) {
    SslVector24List list;
    SslVector24* first = list.At(5);
    ASSERT_NE(first, nullptr);
    first->Assign("junk");
    // Asking again clears the shared element, so the junk written through the first pointer must
    // not show up here.
    SslVector24* second = list.At(7);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->Length(), 0u);
    EXPECT_EQ(list.GetAt(5), nullptr);
}

TEST(SslRecordList, CipherSuitesFilterInOrderOrReversed) {
    SslCipherSuiteList source;
    source.SetCount(3);
    source.At(0)->Set(0x00, 0x04);
    source.At(1)->Set(0x00, 0x05);
    source.At(2)->Set(0x00, 0x0A);
    SslCipherSuiteList allowed;
    allowed.SetCount(2);
    allowed.At(0)->Set(0x00, 0x0A);
    allowed.At(1)->Set(0x00, 0x04);

    SslCipherSuiteList forward;
    // The result follows the source's order, 0x04 before 0x0A, although allowed names them the
    // other way round.
    SslCipherSuiteList::Filter(forward, source, allowed, false);
    EXPECT_EQ(Encode(forward), (Bytes{0, 4, 0x00, 0x04, 0x00, 0x0A}));
    SslCipherSuiteList reversed;
    SslCipherSuiteList::Filter(reversed, source, allowed, true);
    EXPECT_EQ(Encode(reversed), (Bytes{0, 4, 0x00, 0x0A, 0x00, 0x04}));

    SslCipherSuiteList empty;
    SslAlert report;
    EXPECT_FALSE(empty.IsValid(&report));
    SslCipherSuiteList copy;
    copy.CopyFrom(source);
    EXPECT_EQ(Encode(copy), Encode(source));
    EXPECT_TRUE(copy.Contains(SslCipherSuiteCode(0x00, 0x05)));
}

TEST(SslRecordList, CopiesAndTaggedRecords) {
    SslVector24 certificate;
    certificate.Assign("DER");
    SslVector24List list;
    list.SetSingle(certificate);
    SslVector24List copy;
    copy.CopyFrom(list);
    EXPECT_EQ(Encode(copy), (Bytes{0, 0, 6, 0, 0, 3, 'D', 'E', 'R'}));

    TaggedRecord record(7);
    SaveRecordToTaggedRecord(copy, &record);
    SslVector24List loaded;
    EXPECT_TRUE(loaded.LoadFromTaggedRecord(&record, nullptr));
    EXPECT_EQ(Encode(loaded), Encode(copy));
    SslAlert report;
    // The list still holds the element loaded above, so a count of zero shows that a failed load
    // empties it.
    EXPECT_FALSE(loaded.LoadFromTaggedRecord(nullptr, &report));
    EXPECT_EQ(loaded.Count(), 0u);
}

}  // namespace
