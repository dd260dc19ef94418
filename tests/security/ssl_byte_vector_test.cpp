/*
 * Exercises byte vectors that carry a length prefix of one to four bytes on the wire. Wire bytes
 * are fed in, the content and both lengths are compared, and the vector is encoded back to the
 * same bytes. Other tests push growth, offsets and announced lengths past their limits and read
 * the error from the vector's Pair or from an alert given to IsValid. The last test carries
 * vectors through tagged records, OpenSSL's DER functions and serial buffers.
 */
#include <gtest/gtest.h>

#include <openssl/x509.h>

#include "core/allocation.h"
#include "core/records/tagged_record.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_byte_vector.h"
#include "security/objects/ssl_record_bridges.h"
#include "ssl_test_bytes.h"

namespace {

using namespace velka;
using namespace velka::testing;

// The same vectors are fed again for each piece size, and v8 serves two cases, so each read must
// also replace what the one before left behind.
TEST(SslByteVector, PrefixWidthsReadInAnyPieces) {
    struct Case {
        SslByteVector* vector;
        Bytes wire;
        std::string content;
    };
    SslVector8 v8;
    SslVector16 v16;
    SslVector24 v24;
    SslVector32 v32;
    SslSecretVector16 secret;
    const Case cases[] = {
        {&v8, {0}, ""},
        {&v8, {3, 'a', 'b', 'c'}, "abc"},
        {&v16, {0, 2, 'h', 'i'}, "hi"},
        {&secret, {0, 1, 'k'}, "k"},
        {&v24, {0, 0, 5, 'h', 'e', 'l', 'l', 'o'}, "hello"},
        {&v32, {0, 0, 0, 3, 'x', 'y', 'z'}, "xyz"},
    };
    for (const Case& test : cases) {
        // One byte at a time splits the wider prefixes themselves, two bytes cut the content, and
        // 100 is longer than the longest wire form, so everything arrives at once.
        for (std::size_t piece : {1u, 2u, 100u}) {
            EXPECT_EQ(FeedInPieces(*test.vector, test.wire, {piece}), test.wire.size());
            EXPECT_TRUE(test.vector->IsComplete());
            EXPECT_TRUE(test.vector->IsValid(nullptr));
            EXPECT_EQ(std::string(test.vector->Data(), test.vector->Data() + test.vector->Length()), test.content);
            // GetLength counts the prefix as well: "hello" behind three prefix bytes gives 8,
            // while Length gives 5.
            EXPECT_EQ(test.vector->GetLength(), test.wire.size());
            EXPECT_EQ(Encode(*test.vector), test.wire);
        }
    }
}

TEST(SslByteVector, GrowthPastTheMaximumKeepsTheVector) {
    SslVector8 vector;
    vector.Assign("abc");
    // A one-byte prefix can announce at most 255, so 300 is refused and the three bytes stay.
    vector.Resize(300);
    EXPECT_EQ(vector.Pair(), (SslErrorPair{kSslClassInternal, kSslIllegalParameter}));
    EXPECT_EQ(vector.Length(), 3u);
}

TEST(SslByteVector, GrowsToTheLengthAndAStep) {
    SslVector16 vector;
    vector.Resize(1);
    // One byte already gets 64, and 100 gets 116, which is 16 more than asked. Shrinking to 10
    // keeps the buffer; only length zero gives it up and leaves Data null.
    EXPECT_EQ(vector.Capacity(), 64u);
    vector.Resize(100);
    EXPECT_EQ(vector.Capacity(), 116u);
    vector.Resize(10);
    EXPECT_EQ(vector.Capacity(), 116u);
    vector.Resize(0);
    EXPECT_EQ(vector.Capacity(), 0u);
    EXPECT_EQ(vector.Data(), nullptr);
}

TEST(SslByteVector, ALongPrefixAllocatesOnlyWhatArrives) {
    // A prefix announcing 2^24 bytes of a 32-bit vector, then ten bytes.
    SslVector32 vector;
    Bytes wire = {0x01, 0x00, 0x00, 0x00};
    EXPECT_EQ(FeedInPieces(vector, wire, {4}), 4u);
    EXPECT_FALSE(vector.IsComplete());
    // The announced length alone must not reserve memory, or four bytes from a peer could claim 16
    // MB.
    EXPECT_EQ(vector.Capacity(), 0u);
    const Bytes ten(10, 'x');
    EXPECT_EQ(FeedInPieces(vector, ten, {10}), 10u);
    EXPECT_LE(vector.Capacity(), 64u);
    SslAlert report;
    EXPECT_FALSE(vector.IsValid(&report));
    EXPECT_EQ(report.AlertPair(), (SslErrorPair{kSslClassInternal, kSslInternalError}));

    // Beyond the maximum: refused at the prefix, nothing consumed after it.
    SslVector16 small;
    small.SetNoPrefix(true);
    // Without a prefix the length comes from the caller, and 65536 is one more than a 16-bit
    // length can hold.
    small.ExpectLength(0x10000);
    EXPECT_EQ(small.Pair(), (SslErrorPair{kSslClassInternal, kSslIllegalParameter}));
    // The maximum is 100 and the prefix two bytes wide. The prefix 0x0200 announces 512, so
    // reading stops after those two bytes and 'a' and 'b' are not taken.
    SslVector32 bounded(100, 2);
    const Bytes bytes = {0x02, 0x00, 'a', 'b'};
    EXPECT_EQ(FeedInPieces(bounded, bytes, {4}), 2u);
    EXPECT_EQ(bounded.Pair(), (SslErrorPair{kSslClassInternal, kSslIllegalParameter}));
    EXPECT_EQ(bounded.Capacity(), 0u);
}

TEST(SslByteVector, WritesIntoANewBuffer) {
    SslVector16 vector;
    vector.Assign("abc");
    std::uint32_t length = 0;
    // The caller owns the buffer, which holds prefix and content, and must release it with
    // Deallocate.
    unsigned char* buffer = vector.WriteToNewBuffer(length);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Bytes(buffer, buffer + length), (Bytes{0, 3, 'a', 'b', 'c'}));
    Deallocate(buffer);
}

TEST(SslByteVector, NoPrefixReadsTheKnownLength) {
    SslVector16 vector;
    vector.SetNoPrefix(true);
    // The length has to be set before the read, since no prefix tells it: four of the eight bytes
    // are taken and four remain.
    vector.Resize(4);
    const Bytes input = {1, 2, 3, 4, 5, 6, 7, 8};
    std::uint32_t remaining = 8;
    const unsigned char* end = vector.ReadFrom(input.data(), remaining);
    EXPECT_EQ(end, input.data() + 4);
    EXPECT_EQ(remaining, 4u);
    EXPECT_EQ(Encode(vector), (Bytes{1, 2, 3, 4}));
}

TEST(SslByteVector, CopiesInAndOutStayInside) {
    SslVector16 vector;
    vector.Assign("abcde");
    unsigned char out[4] = {9, 9, 9, 9};
    // Only 'd' and 'e' lie from offset 3 on, so the rest of the four bytes is filled with zeros.
    // An offset past the end writes nothing and returns the pointer it was given.
    EXPECT_EQ(vector.ReadAt(3, out, 4), out + 4);
    EXPECT_EQ(Bytes(out, out + 4), (Bytes{'d', 'e', 0, 0}));
    EXPECT_EQ(vector.ReadAt(6, out, 4), out);

    const unsigned char in[] = {'X', 'Y', 'Z'};
    // Writing does not grow the vector: X and Y fit at 3 and 4, Z is dropped, and the result
    // points past the last byte taken.
    EXPECT_EQ(vector.WriteAt(3, in, 3), in + 2);
    EXPECT_EQ(Encode(vector), (Bytes{0, 5, 'a', 'b', 'c', 'X', 'Y'}));

    SslVector16 source;
    source.Assign("12");
    // The source has one byte from offset 1, so '2' is followed by two zeros and the full count of
    // 3 is returned.
    EXPECT_EQ(vector.CopyRange(1, source, 1, 3), 3u);
    EXPECT_EQ(Encode(vector), (Bytes{0, 5, 'a', '2', 0, 0, 'Y'}));
    EXPECT_EQ(vector.CopyRange(6, source, 0, 1), 0u);

    SslVector16 joined;
    joined.Concat(source, source);
    // Source and target are the same vector, so the four bytes must survive the growth of their
    // own buffer.
    joined.Append(joined);
    joined.Append("!");
    EXPECT_EQ(Encode(joined), (Bytes{0, 9, '1', '2', '1', '2', '1', '2', '1', '2', '!'}));
    EXPECT_TRUE(SslByteVector::Equals(SslVector32(joined), joined));
    EXPECT_FALSE(SslByteVector::Equals(source, joined));
}

TEST(SslByteVector, AViewShowsForeignMemory) {
    unsigned char memory[] = {'v', 'i', 'e', 'w'};
    SslVector16 vector;
    vector.Assign("own");
    vector.SetView(memory);
    EXPECT_TRUE(vector.IsView());
    // A view takes its length from Resize; the foreign bytes are used where they lie and must
    // outlive the view.
    vector.Resize(4);
    EXPECT_EQ(Encode(vector), (Bytes{0, 4, 'v', 'i', 'e', 'w'}));
    vector.Resize(0);
    vector.SetView(nullptr);
    EXPECT_FALSE(vector.IsView());
    vector.Assign("x");
    EXPECT_EQ(Encode(vector), (Bytes{0, 1, 'x'}));
}

TEST(SslByteVector, TaggedRecordsAndEncodersBridge) {
    SslVector24 vector;
    vector.Assign("payload");
    TaggedRecord record(0x42);
    vector.SaveToTaggedRecord(&record);
    // The first save adds the 7 content bytes, this one the encoded form with its 3-byte prefix,
    // so 17 bytes are loaded back.
    SaveRecordToTaggedRecord(vector, &record);
    SslVector32 loaded;
    EXPECT_TRUE(loaded.LoadFromTaggedRecord(&record, nullptr));
    EXPECT_EQ(loaded.Length(), 7u + 10u);

    SslAlert report;
    EXPECT_FALSE(loaded.LoadFromTaggedRecord(nullptr, &report));
    EXPECT_EQ(report.AlertPair(), (SslErrorPair{kSslClassInternal, kSslInternalError}));

    SslVector16 encoded;
    encoded.Assign("old");
    // Encoding a null object succeeds and empties the vector, so the old content cannot pass for
    // an encoding.
    EXPECT_TRUE(encoded.EncodeWith<X509_NAME>(i2d_X509_NAME, nullptr));
    EXPECT_EQ(encoded.Length(), 0u);
    X509_NAME* name = X509_NAME_new();
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                         reinterpret_cast<const unsigned char*>("velka"), -1, -1, 0), 1);
    EXPECT_TRUE(encoded.EncodeWith<X509_NAME>(i2d_X509_NAME, name));
    X509_NAME* decoded = encoded.DecodeWith<X509_NAME>(d2i_X509_NAME, nullptr);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(X509_NAME_cmp(name, decoded), 0);
    X509_NAME_free(decoded);
    X509_NAME_free(name);

    SslVector16 serial;
    SerializeRecord(vector, serial);
    AppendRecord(vector, serial);
    EXPECT_EQ(serial.Length(), 20u);
    SslVector24 back;
    // Two records of 10 bytes lie in the buffer. Reading returns the position after the first,
    // where the next begins.
    EXPECT_EQ(ReadRecordFromVector(back, serial), serial.Data() + 10);
    EXPECT_TRUE(SslByteVector::Equals(back, vector));
}

}  // namespace
