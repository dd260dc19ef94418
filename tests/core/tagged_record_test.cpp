/*
 * Exercises records made of a tag, a length and a payload, both in memory and in files. Byte
 * images built by hand go through FileOf into a RecordFile, which yields records one at a time
 * until the data ends or stops making sense. Other tests build a payload with the Add methods,
 * split it into children with ParseSubRecords and then look fields up by tag, so parsing has to
 * come before any lookup. Reading moves a cursor held in the record, which is why PayloadOf
 * rewinds first. The last test writes through a DiskFile and reads the same file back.
 */
#include "core/records/tagged_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/files/memory_file.h"
#include "core/records/record_file.h"
#include "core/status.h"
#include "core/text/byte_string.h"
#include "failing_allocations.h"
#include "file_test_support.h"

namespace velka {
namespace {

// A memory file opened for reading over the bytes.
MemoryFile* FileOf(const std::string& bytes) {
    // Hands over a raw pointer: the tests pass it straight to OpenForReading and never delete it
    // themselves.
    auto* file = new MemoryFile();
    EXPECT_EQ(file->SetData(bytes.data(), static_cast<int>(bytes.size())), kStatusOk);
    EXPECT_EQ(file->Open(kFileKindData, kFileModeRead, 0, 0), kStatusOk);
    return file;
}

// Builds the twelve header bytes, high byte first. Header(4096, 1, 2) gives 00 00 10 00 for the
// version, 00 00 00 07 for the application version, then 00 01 and 00 02 for the widths of tag and
// length. Nothing is checked, so impossible widths can be produced too.
std::string Header(std::uint32_t version, std::uint16_t tag_size, std::uint16_t length_size) {
    std::string header;
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>(version >> shift);
    // The explicit count of 4 is needed because the literal starts with zero bytes, where a plain
    // C string would end.
    header += std::string("\0\0\0\x07", 4);
    header += static_cast<char>(tag_size >> 8);
    header += static_cast<char>(tag_size);
    header += static_cast<char>(length_size >> 8);
    header += static_cast<char>(length_size);
    return header;
}

// Reads from the start whatever the cursor was, and leaves the cursor after the payload; a caller
// that reads on has to reset it. The buffer gets its full size beforehand because ReadBytes is
// given no limit. An empty payload is answered without a read.
std::string PayloadOf(TaggedRecord& record) {
    record.ResetCursor();
    std::string bytes(record.PayloadLength(), '\0');
    std::uint32_t count = 0;
    if (!bytes.empty()) {
        EXPECT_TRUE(record.ReadBytes(bytes.data(), &count));
    }
    return bytes;
}

TEST(RecordFile, ReadsRecordsAndFlagRecords) {
    RecordFile file;
    // Tag 05, length 00 03 and "abc" form the first record. The byte 87 is a flag record: the top
    // bit of its one-byte tag is set and no length follows. The literal is split before "abc"
    // because those letters are hex digits and would join the \x03 escape.
    ASSERT_TRUE(file.OpenForReading(FileOf(Header(4096, 1, 2) + std::string("\x05\x00\x03" "abc\x87", 7))));
    EXPECT_EQ(file.ApplicationVersion(), 7u);
    TaggedRecord* record = file.ReadRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Tag(), 5u);
    EXPECT_EQ(PayloadOf(*record), "abc");
    delete record;
    record = file.ReadRecord();
    ASSERT_NE(record, nullptr);
    // The flag moves from the top bit of the stored tag, whatever its width, to kFlagRecordBit:
    // 0x87 becomes 7 with that bit set.
    EXPECT_EQ(record->Tag(), 7u | kFlagRecordBit);
    EXPECT_TRUE(record->IsFlagRecord());
    delete record;
    // Running out of data also closes the file, so IsOpen is false without a call to close it.
    EXPECT_EQ(file.ReadRecord(), nullptr);
    EXPECT_FALSE(file.IsOpen());
}

TEST(RecordFile, HostileFilesGiveNoRecordAndNeverReadPastTheEnd) {
    struct Case {
        const char* what;
        std::string bytes;
        int records;
    };
    // The damage lies in the header, in the widths or in a record. "length past the end" announces
    // 0x000A bytes where four follow; "good then truncated" delivers the record holding "x" before
    // the second one claims 0xFFFF bytes that are not there.
    const Case cases[] = {
        {"short header", Header(4096, 1, 2).substr(0, 7), 0},
        {"version 8192", Header(8192, 1, 2) + std::string("\x05\x00\x00", 3), 0},
        {"tag size 0", Header(4096, 0, 2) + std::string("\x05\x00\x00", 3), 0},
        {"tag size 5", Header(4096, 5, 2) + std::string(10, '\0'), 0},
        {"length past the end", Header(4096, 1, 2) + std::string("\x01\x00\x0A" "abcd", 7), 0},
        {"cut in the length", Header(4096, 1, 2) + std::string("\x01\x00", 2), 0},
        {"good then truncated", Header(4096, 1, 2) + std::string("\x01\x00\x01x\x02\xFF\xFF", 7), 1},
        {"huge length", Header(4096, 1, 4) + std::string("\x01\xFF\xFF\xFF\xFF" "ab", 7), 0},
        {"version 8191 empty", Header(8191, 4, 4), 0},
    };
    for (const Case& c : cases) {
        RecordFile file;
        // The result is ignored on purpose: whether a case fails here or at a later read, the loop
        // must end with the expected count and a closed file.
        file.OpenForReading(FileOf(c.bytes));
        int records = 0;
        while (TaggedRecord* record = file.ReadRecord()) {
            ++records;
            delete record;
        }
        EXPECT_EQ(records, c.records) << c.what;
        EXPECT_FALSE(file.IsOpen()) << c.what;
    }
}

TEST(TaggedRecord, IntegersInFullAndShortestForm) {
    TaggedRecord record(1);
    // The shortest form drops leading zero bytes, so 0x1234 takes two bytes and zero takes none.
    // An empty payload reads back as 0.
    record.SetInteger(0x1234, true);
    EXPECT_EQ(PayloadOf(record), "\x12\x34");
    record.ResetCursor();
    EXPECT_EQ(record.GetInteger(false), 0x1234u);
    TaggedRecord zero(2);
    zero.SetInteger(0, true);
    EXPECT_EQ(zero.PayloadLength(), 0u);
    EXPECT_EQ(zero.GetIntegerAtCursor(), 0u);
    TaggedRecord eight(3);
    // SetInteger appends rather than replaces: the payload now holds eight bytes, 01 02 03 04 A0
    // B0 C0 D0.
    eight.SetInteger(0x01020304, false);
    eight.SetInteger(0xA0B0C0D0, false);
    EXPECT_EQ(eight.GetInteger(true), 0xA0B0C0D0u);
    eight.ResetCursor();
    EXPECT_EQ(eight.GetInteger(false), 0x01020304u);
}

TEST(TaggedRecord, LargePayloadsSurviveEveryStorageAndNesting) {
    std::string data;
    // The i / 251 term keeps the bytes from repeating every 256 positions: index 0 gives 0 and
    // index 256 gives 1793, which is 1 as a byte. A block stored in the wrong place therefore
    // shows up in the comparison.
    for (int i = 0; i < 20000; ++i) data += static_cast<char>(i * 7 + i / 251);
    TaggedRecord record(9);
    // 20000 bytes in steps of 700 make 28 full blocks and a last one of 400.
    for (std::size_t at = 0; at < data.size(); at += 700) {
        std::size_t n = std::min<std::size_t>(700, data.size() - at);
        ASSERT_EQ(record.AddBytes(data.data() + at, static_cast<std::uint32_t>(n)), 1);
    }
    // A null source with a length is refused with 0, while zero bytes count as success; neither
    // changes the payload.
    EXPECT_EQ(record.AddBytes(nullptr, 3), 0);
    EXPECT_EQ(record.AddBytes("x", 0), 1);
    EXPECT_EQ(PayloadOf(record), data);

    TaggedRecord parent(1);
    // Two-byte tags and four-byte lengths. The same sizes must be used for adding and parsing,
    // since the payload does not record them.
    RecordFieldSizes sizes{2, 4};
    parent.AddStringField(&sizes, 4, "name");
    parent.AddRecord(record, &sizes);
    parent.AddFlagField(&sizes, 6);
    parent.AddIntegerField(&sizes, 8, 77, false);
    parent.ParseSubRecords(&sizes);
    EXPECT_EQ(parent.Children().Count(), 4);
    TaggedRecord* child = parent.FindField(9);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(PayloadOf(*child), data);
    // A flag field is found only under its tag with the bit set; plain 6 is a different tag.
    EXPECT_TRUE(parent.HasField(6u | kFlagRecordBit));
    EXPECT_FALSE(parent.HasField(6));
    EXPECT_EQ(parent.GetIntegerField(8), 77u);
    // An absent field answers 0, the same as a stored zero; HasField tells the two apart.
    EXPECT_EQ(parent.GetIntegerField(99), 0u);
    // The text is a copy that the caller must release with Deallocate.
    char* name = parent.GetStringField(4);
    EXPECT_STREQ(name, "name");
    Deallocate(name);
    ByteString into;
    EXPECT_TRUE(parent.GetStringFieldInto(4, into));
    EXPECT_STREQ(into.Text(), "name");
}

TEST(TaggedRecord, FindNextFieldWalksChildrenWithATag) {
    TaggedRecord parent(1);
    parent.AddStringField(nullptr, 3, "a");
    parent.AddStringField(nullptr, 4, "b");
    parent.AddStringField(nullptr, 3, "c");
    parent.ParseSubRecords(nullptr);
    TaggedRecord* first = parent.FindField(3);
    // Tag 0 means "the same tag as the given child", so the search passes over "b" and finds "c".
    TaggedRecord* next = parent.FindNextField(first, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(PayloadOf(*next), "c");
    EXPECT_EQ(parent.FindNextField(next, 0), nullptr);
    EXPECT_EQ(PayloadOf(*parent.FindNextField(first, 4)), "b");
    // Its tag matches, but it is not a child of parent, so there is no position to continue from.
    TaggedRecord stranger(3);
    EXPECT_EQ(parent.FindNextField(&stranger, 3), nullptr);
}

TEST(TaggedRecord, ATruncatedChildEndsTheParsing) {
    TaggedRecord parent(1);
    parent.AddStringField(nullptr, 3, "kept");
    // With the default sizes this reads as tag 4 and length 9, but two bytes remain. Parsing stops
    // there and keeps the child already found.
    parent.AddBytes("\x04\x00\x09" "ab", 5);
    parent.ParseSubRecords(nullptr);
    EXPECT_EQ(parent.Children().Count(), 1);
}

TEST(TaggedRecord, OutOfMemoryThrowsAndKeepsThePayload) {
    TaggedRecord record(1);
    record.AddString("small");
    std::string big(20000, 'b');
    {
        // Allocations fail until the end of the block. The payload is compared after it, once
        // memory is available again.
        testing::FailingAllocations fail;
        EXPECT_THROW(record.AddBytes(big.data(), 600), int);
        EXPECT_THROW(record.AddBytes(big.data(), 20000), int);
    }
    EXPECT_EQ(PayloadOf(record), "small");
    // Pool storage: a failure in the middle of an append keeps what was there.
    ASSERT_EQ(record.AddBytes(big.data(), 20000), 1);
    {
        testing::FailingAllocations fail;
        EXPECT_THROW(record.AddBytes(big.data(), 20000), int);
    }
    // The extra byte must land right behind the first 20005; leftovers of the failed append would
    // show up between them.
    ASSERT_EQ(record.AddBytes("!", 1), 1);
    EXPECT_EQ(PayloadOf(record), "small" + big + "!");
}

class RecordFileOnDisk : public DeviceRootTest {};

TEST_F(RecordFileOnDisk, WritesAndReadsBack) {
    {
        // Nothing closes the file explicitly: the test relies on the RecordFile going out of scope
        // before the bytes are read from the host.
        auto* disk = new DiskFile();
        disk->SetPath(u"\\records.dat");
        ASSERT_EQ(disk->Open(kFileKindData, kFileModeWrite, 0, 0), kStatusOk);
        RecordFile file;
        ASSERT_TRUE(file.OpenForWriting(disk, 42, 4, 2));
        TaggedRecord flag(5u | kFlagRecordBit);
        EXPECT_TRUE(file.WriteRecord(flag));
        // This tag needs three bytes, so it would not fit one- or two-byte tags.
        TaggedRecord entry(0x10203);
        // These match the widths given to OpenForWriting, which lets the read side parse the
        // children without naming sizes.
        const RecordFieldSizes sizes{4, 2};
        entry.AddStringField(&sizes, 1, "cookie");
        EXPECT_TRUE(file.WriteRecord(entry));
    }
    std::string bytes = ReadHostFile(Host("records.dat"));
    ASSERT_GE(bytes.size(), 16u);
    // The header takes bytes 0 to 11, so the first record starts at 12. A flag record is just its
    // tag, here four bytes with the top bit set.
    EXPECT_EQ(bytes.substr(12, 4), std::string("\x80\x00\x00\x05", 4));

    auto* disk = new DiskFile();
    disk->SetPath(u"\\records.dat");
    ASSERT_EQ(disk->Open(kFileKindData, kFileModeRead, 0, 0), kStatusOk);
    RecordFile file;
    ASSERT_TRUE(file.OpenForReading(disk));
    EXPECT_EQ(file.FileVersion(), 4096u);
    EXPECT_EQ(file.ApplicationVersion(), 42u);
    TaggedRecord* flag = file.ReadRecord();
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->Tag(), 5u | kFlagRecordBit);
    delete flag;
    TaggedRecord* entry = file.ReadRecord();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Tag(), 0x10203u);
    // Without sizes given, a record that came from a file is split with the widths of that file,
    // here 4 and 2.
    entry->ParseSubRecords(nullptr);
    char* cookie = entry->GetStringField(1);
    EXPECT_STREQ(cookie, "cookie");
    Deallocate(cookie);
    delete entry;
    EXPECT_EQ(file.ReadRecord(), nullptr);
}

}  // namespace
}  // namespace velka
