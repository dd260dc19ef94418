/*
 * Checks the table store against both the generated table file and small files written for one
 * test. A table is taken with GetTable and given back with ReleaseTable. Released tables stay in a
 * small cache until newer ones push them out, a flush drops them or memory runs short. The tests
 * can't look into the cache, so they change or delete the file behind an open store: an old value
 * then shows a table served from memory, a new value or a failure one read from the file. The
 * remaining tests feed the store damaged files.
 */
#include "encodings/tables/char_table_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "core/allocation.h"
#include "core/memory/memory_hooks.h"
#include "table_file.h"

namespace velka {
namespace {

using test::TableList;

struct StoreDeleter {
    void operator()(CharTableStore* store) const { delete store; }
};
using StorePtr = std::unique_ptr<CharTableStore, StoreDeleter>;

// Create returns 0 even when the file is missing or its index is refused. Tests of such files
// therefore look at IsLoaded or at the tables instead.
StorePtr OpenStore(const std::string& path) {
    CharTableStore* store = nullptr;
    EXPECT_EQ(CharTableStore::Create(store, path.c_str()), 0);
    return StorePtr(store);
}

// Takes ints so that computed values such as base + at need no cast. A braced list of bytes would
// reject them as narrowing.
std::vector<std::uint8_t> ByteList(std::initializer_list<int> values) {
    return std::vector<std::uint8_t>(values.begin(), values.end());
}

// Five one-byte tables "t0" .. "t4" holding their number plus the given base.
TableList FiveTables(int base) {
    TableList tables;
    for (int at = 0; at < 5; ++at)
        tables.push_back({std::string{'t', static_cast<char>('0' + at)}, ByteList({base + at})});
    return tables;
}

// Gives each test a scratch file that is removed afterwards. The path stays available to the test,
// which may rewrite or delete the file while the store is open.
class CharTableStoreTest : public ::testing::Test {
protected:
    void TearDown() override { std::remove(path_.c_str()); }
    StorePtr Write(const TableList& tables) {
        test::WriteFile(path_, test::TableFileBytes(tables));
        return OpenStore(path_);
    }
    std::string path_ = test::ScratchPath("store.bin");
};

TEST(GeneratedTableFileTest, HoldsTheTablesTheSystemAsksFor) {
    StorePtr store = OpenStore(test::GeneratedTableFile());
    ASSERT_EQ(store->IsLoaded(), 1);
    for (const char* name : {"uni_upper",
                             "uni_lower",
                             "uniblocks",
                             "linebreak-table",
                             "windows-1252",
                             "iso-8859-8-rev",
                             "iso-8859-6-rev",
                             "big5-table",
                             "gbk-table",
                             "gb18030-table",
                             "ksc5601-table",
                             "cns11643-table",
                             "jis-0208",
                             "jis-0201",
                             "hkscs-plane-0",
                             "hkscs-plane-2",
                             "hkscs-compat",
                             "big5-rev-table-1",
                             "gbk-rev-table-2",
                             "ksc5601-rev-table-1",
                             "cns11643-rev-table-2",
                             "jis-0208-rev-1"}) {
        EXPECT_EQ(store->HasTable(name), 1) << name;
    }
    std::uint32_t size = 0;
    const std::uint8_t* cp1252 = store->GetTable("WINDOWS-1252", size);
    // The table covers only the bytes 0x80 to 0xFF: 128 units of two bytes, low byte first. Entry
    // 0 thus belongs to byte 0x80.
    ASSERT_EQ(size, 256u);
    EXPECT_EQ(cp1252[0] | cp1252[1] << 8, 0x20AC);  // byte 0x80 is the euro sign
    store->ReleaseTable(cp1252);

    const std::uint8_t* upper = store->GetTable("uni_upper", size);
    // The highest unit read below is 0x44F, whose two bytes lie just under 2 * 0x450. The
    // assertion stops the test before a read past a shorter table.
    ASSERT_GT(size, 2u * 0x450);
    auto unit = [&](char16_t code) { return upper[2 * code] | upper[2 * code + 1] << 8; };
    EXPECT_EQ(unit(u'a'), u'A');
    EXPECT_EQ(unit(u'\u00e9'), u'\u00c9');
    EXPECT_EQ(unit(u'\u044f'), u'\u042f');
    EXPECT_EQ(unit(u'1'), u'1');
    store->ReleaseTable(upper);
}

// A few well-known cells of the generated grids and reverse tables, each a
// 16-bit value at a unit index.
TEST(GeneratedTableFileTest, GridsHoldThePublishedMappings) {
    struct Cell {
        const char* table;
        std::uint32_t index;
        std::uint16_t value;
    };
    // The index formulas spell out the grid layouts. Big5 has 191 cells for each lead byte from
    // 0xA1, so A440 is cell 3 * 191 = 573. The KS C 5601 grid has 70 rows of 178 cells for the
    // leads 0x81 to 0xC6 and rows of 94 from 0xC7 on, so C7A1 is cell 12460. In the CNS table,
    // plane 2 starts after 93 rows of 94 cells, at 8742.
    const Cell cells[] = {
        {"big5-table", (0xA4 - 0xA1) * 191 + (0x40 - 0x40), 0x4E00},               // A440
        {"gbk-table", (0xB0 - 0x81) * 191 + (0xA1 - 0x40), 0x554A},                // B0A1
        {"gbk-table", (0x81 - 0x81) * 191 + (0x7F - 0x40), 0xFFFD},                // no trail 0x7F
        {"ksc5601-table", (0xB0 - 0x81) * 178 + 26 + 26 + (0xA1 - 0x81), 0xAC00},  // B0A1
        {"ksc5601-table", 70 * 178 + (0xC7 - 0xC7) * 94 + (0xA1 - 0xA1), 0xD408},  // C7A1
        {"cns11643-table", (0xC4 - 0xA1) * 94 + (0xA1 - 0xA1), 0x4E00},            // plane 1 C4A1
        {"cns11643-table", 8742 + 0, 0x4E42},                                      // plane 2 2121
        {"jis-0208", (16 - 1) * 94 + (1 - 1), 0x4E9C},                             // row 16 cell 1
        {"jis-0201", 0x5C, 0x00A5},
        {"jis-0201", 0xB1, 0xFF71},
        {"big5-rev-table-1", 0, 0xA440},
        {"jis-0208-rev-1", 0x4E9C - 0x4E00, 0x3021},
        {"ksc5601-rev-table-1", 0, 0xB0A1},
    };
    StorePtr store = OpenStore(test::GeneratedTableFile());
    for (const Cell& cell : cells) {
        std::uint32_t size = 0;
        const std::uint8_t* table = store->GetTable(cell.table, size);
        ASSERT_NE(table, nullptr) << cell.table;
        // The index counts 16-bit units, so the cell's last byte is at 2 * index + 1. That byte
        // must exist before the cell is read.
        ASSERT_LT(2 * cell.index + 1, size) << cell.table;
        EXPECT_EQ(table[2 * cell.index] | table[2 * cell.index + 1] << 8, cell.value)
            << cell.table << " at " << cell.index;
        store->ReleaseTable(table);
    }
}

TEST(GeneratedTableFileTest, BlocksAreNumberedLikeFontSignatureBits) {
    StorePtr store = OpenStore(test::GeneratedTableFile());
    std::uint32_t size = 0;
    const std::uint8_t* rows = store->GetTable("uniblocks", size);
    ASSERT_NE(rows, nullptr);
    auto block_of = [&](char16_t c) {
        // A row takes six bytes: the block number at byte 0, then the first and last unit of the
        // range at bytes 2 and 4, low byte first. A row whose last unit is 0 ends the list.
        for (std::uint32_t at = 0; at + 6 <= size; at += 6) {
            const int first = rows[at + 2] | rows[at + 3] << 8, last = rows[at + 4] | rows[at + 5] << 8;
            if (last == 0) break;
            if (first <= c && c <= last) return static_cast<int>(rows[at]);
        }
        // The signature bits run from 0 to 127, so 128 can't be mistaken for a block.
        return 128;
    };
    EXPECT_EQ(block_of(u'A'), 0);
    EXPECT_EQ(block_of(u'\u00e9'), 1);
    EXPECT_EQ(block_of(u'\u0416'), 9);
    EXPECT_EQ(block_of(u'\u0e01'), 24);
    EXPECT_EQ(block_of(u'\u3042'), 49);
    EXPECT_EQ(block_of(u'\uac00'), 56);
    EXPECT_EQ(block_of(u'\u4e00'), 59);
    EXPECT_EQ(block_of(u'\uff21'), 68);
    store->ReleaseTable(rows);
}

TEST_F(CharTableStoreTest, EmptyIndexLoadsWithoutTables) {
    StorePtr store = Write({});
    EXPECT_EQ(store->IsLoaded(), 1);
    // The odd starting value shows that a failed lookup sets size to 0 itself.
    std::uint32_t size = 99;
    EXPECT_EQ(store->GetTable("windows-1252", size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(store->HasTable("windows-1252"), 0);
}

TEST_F(CharTableStoreTest, MissingFileGivesAStoreWithoutTables) {
    StorePtr store = OpenStore(test::ScratchPath("does-not-exist.bin"));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->IsLoaded(), 0);
    std::uint32_t size = 99;
    EXPECT_EQ(store->GetTable("t0", size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(CharTableStoreTest, FindsNamesWithoutRegardToCase) {
    StorePtr store = Write({{"zeta", ByteList({1})}, {"Alpha", ByteList({2, 3})}, {"mid", ByteList({4})}});
    EXPECT_EQ(store->HasTable("ALPHA"), 1);
    EXPECT_EQ(store->HasTable("Zeta"), 1);
    // A name must match in full: "alph" is only the beginning of "Alpha".
    EXPECT_EQ(store->HasTable("alph"), 0);
    EXPECT_EQ(store->HasTable(nullptr), 0);
    std::uint32_t size = 0;
    const std::uint8_t* alpha = store->GetTable("alpha", size);
    ASSERT_EQ(size, 2u);
    EXPECT_EQ(alpha[0], 2);
    EXPECT_EQ(alpha[1], 3);
    store->ReleaseTable(alpha);
}

TEST_F(CharTableStoreTest, SharesOneCopyBetweenUsers) {
    StorePtr store = Write(FiveTables(10));
    std::uint32_t size = 0;
    const std::uint8_t* first = store->GetTable("t1", size);
    // The second request differs in case and comes while the first is still held, yet it must give
    // the same pointer. Each GetTable needs its own ReleaseTable.
    const std::uint8_t* second = store->GetTable("T1", size);
    EXPECT_EQ(first, second);
    store->ReleaseTable(first);
    store->ReleaseTable(second);
}

// Reads table name of the store and answers its first byte, -1 when absent.
int FirstByte(CharTableStore& store, const char* name) {
    std::uint32_t size = 0;
    const std::uint8_t* table = store.GetTable(name, size);
    if (!table) return -1;
    // The byte is read before the release, because a released table may be freed.
    int value = table[0];
    store.ReleaseTable(table);
    return value;
}

TEST_F(CharTableStoreTest, FifthReleasedTablePushesTheOldestOutOfMemory) {
    StorePtr store = Write(FiveTables(10));
    for (const char* name : {"t0", "t1", "t2", "t3", "t4"})
        EXPECT_EQ(FirstByte(*store, name), 10 + (name[1] - '0'));
    // The same index with new contents: a table read from the file again
    // shows the new value, one served from memory the old.
    test::WriteFile(path_, test::TableFileBytes(FiveTables(50)));
    // The cache keeps four released tables, so the release of t4 has pushed out t0. t4 and t1
    // still give the old 14 and 11, while t0 is read again and gives 50. t0 is asked for last
    // because its release makes five once more and pushes out another table.
    EXPECT_EQ(FirstByte(*store, "t4"), 14);
    EXPECT_EQ(FirstByte(*store, "t1"), 11);
    EXPECT_EQ(FirstByte(*store, "t0"), 50);
}

TEST_F(CharTableStoreTest, TakingACachedTableDoesNotReadTheFile) {
    StorePtr store = Write(FiveTables(10));
    EXPECT_EQ(FirstByte(*store, "t2"), 12);
    // With the file gone, a second read of t2 can succeed only from memory.
    std::remove(path_.c_str());
    EXPECT_EQ(FirstByte(*store, "t2"), 12);
    EXPECT_EQ(FirstByte(*store, "t3"), -1);  // never loaded, and the file is gone
}

TEST_F(CharTableStoreTest, FlushCacheFreesReleasedTablesOnly) {
    StorePtr store = Write(FiveTables(10));
    std::uint32_t size = 0;
    const std::uint8_t* held = store->GetTable("t0", size);
    EXPECT_EQ(FirstByte(*store, "t1"), 11);
    // t0 is still held and must survive the flush, so its byte is read again below. t1 was
    // released and must go, which the deleted file reveals: reading it again fails.
    store->FlushCache();
    std::remove(path_.c_str());
    EXPECT_EQ(held[0], 10);
    EXPECT_EQ(FirstByte(*store, "t1"), -1);
    store->ReleaseTable(held);
}

TEST_F(CharTableStoreTest, MemoryFreeingFlushesTheGlobalStoresCache) {
    test::WriteFile(path_, test::TableFileBytes(FiveTables(10)));
    {
        test::GlobalStoreScope scope(path_);
        CharTableStore& store = static_cast<CharTableStore&>(*GlobalCharTableStore());
        EXPECT_EQ(FirstByte(store, "t0"), 10);
        ASSERT_NE(GetMemoryHooks().flush_char_table_cache, nullptr);
        // Calls the hook directly, as code that needs memory would. The failed read of t0 after
        // the file is removed shows that the cache was emptied.
        GetMemoryHooks().flush_char_table_cache();
        std::remove(path_.c_str());
        EXPECT_EQ(FirstByte(store, "t0"), -1);
    }
    // The hook must go away with the global store, or a later call would reach a store that no
    // longer exists.
    EXPECT_EQ(GetMemoryHooks().flush_char_table_cache, nullptr);
}

TEST_F(CharTableStoreTest, ReleasingForeignOrRepeatedPointersChangesNothing) {
    StorePtr store = Write(FiveTables(10));
    std::uint8_t foreign[1] = {0};
    store->ReleaseTable(nullptr);
    store->ReleaseTable(foreign);
    std::uint32_t size = 0;
    const std::uint8_t* table = store->GetTable("t0", size);
    store->ReleaseTable(table);
    store->ReleaseTable(table);  // one release too many: the table must not enter the cache twice
    // Together with t0 these make five released tables, so t0 is pushed out. Had it entered the
    // cache twice, this or the flush below would free it a second time.
    for (const char* name : {"t1", "t2", "t3", "t4"}) FirstByte(*store, name);
    store->FlushCache();
    // Every table must still load with its own value after the stray releases.
    for (const char* name : {"t0", "t1", "t2", "t3", "t4"})
        EXPECT_EQ(FirstByte(*store, name), 10 + (name[1] - '0'));
}

TEST_F(CharTableStoreTest, OutOfMemoryFlushesTheCacheAndTriesAgain) {
    StorePtr store = Write({{"small", ByteList({7})}, {"big", std::vector<std::uint8_t>(4000, 9)}});
    EXPECT_EQ(FirstByte(*store, "small"), 7);
    // Static, so that the lambdas can use it without a capture.
    static int failures_left;
    // Only requests for exactly 4000 bytes, the size of "big", are refused. Other sizes end the
    // test at the first condition and leave the count alone.
    SetAllocationFailureHook([](std::size_t size) { return size == 4000 && failures_left-- > 0; });

    failures_left = 1;  // the second try, after the flush, succeeds
    // The first try finds the count at 1 and fails, the second finds 0 and succeeds.
    EXPECT_EQ(FirstByte(*store, "big"), 9);
    std::remove(path_.c_str());
    EXPECT_EQ(FirstByte(*store, "small"), -1);  // flushed to make room

    test::WriteFile(
        path_, test::TableFileBytes({{"small", ByteList({7})}, {"big", std::vector<std::uint8_t>(4000, 9)}}));
    // "big" is in the cache from the read above. Without this flush it would come from memory, and
    // no allocation would be there to fail.
    store->FlushCache();
    // Two failures use up both the first try and the one after the flush, so the read has to give
    // up.
    failures_left = 2;
    static int reported_hard;
    reported_hard = -1;
    GetMemoryHooks().set_out_of_memory_flags = [](int hard) { reported_hard = hard; };
    EXPECT_EQ(FirstByte(*store, "big"), -1);
    EXPECT_EQ(reported_hard, 1);  // the second failure is reported
    // Both hooks are global and must be cleared so that they don't affect later tests.
    GetMemoryHooks().set_out_of_memory_flags = nullptr;
    SetAllocationFailureHook(nullptr);
    // A failed read must not spoil the table for good: once memory is there again, the same store
    // loads it.
    EXPECT_EQ(FirstByte(*store, "big"), 9);
}

TEST_F(CharTableStoreTest, TruncatedFilesNeverGiveWrongData) {
    const TableList tables = {{"first", ByteList({1, 2, 3})}, {"second", ByteList({4, 5})}};
    const std::vector<std::uint8_t> whole = test::TableFileBytes(tables);
    // Cuts the file at every length short of the whole, so the cut falls in the index as well as
    // in the data. A table may then be absent, but one that is returned must be complete.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        test::WriteFile(path_, std::vector<std::uint8_t>(whole.begin(), whole.begin() + length));
        StorePtr store = OpenStore(path_);
        for (const auto& [name, bytes] : tables) {
            std::uint32_t size = 0;
            const std::uint8_t* table = store->GetTable(name.c_str(), size);
            if (!table) continue;
            EXPECT_EQ(std::vector<std::uint8_t>(table, table + size), bytes);
            store->ReleaseTable(table);
        }
    }
}

TEST_F(CharTableStoreTest, HostileEntriesAreRefused) {
    std::vector<std::uint8_t> bytes = test::TableFileBytes({{"huge", ByteList({1, 2})}, {"far", ByteList({3})}});
    // "huge" claims 4 GB; "far" starts far past the end of the file.
    bytes[2] = bytes[3] = bytes[4] = bytes[5] = 0xFF;
    // Two bytes come before the entries. The entry of "huge" takes 4 + 1 + 4 + 4 = 13 bytes, with
    // its size first and its offset last. In the entry of "far", 4 + 1 + 3 = 8 bytes precede the
    // offset, which therefore starts at byte 23. The change to byte 26, the highest of the four,
    // makes the offset at least 0x7F000000.
    std::size_t far_offset = 2 + 4 + 1 + 4 + 4 + 4 + 1 + 3;
    bytes[far_offset + 3] = 0x7F;
    test::WriteFile(path_, bytes);
    StorePtr store = OpenStore(path_);
    // The index itself is still readable, so the file loads. The bad entries are refused one by
    // one when they are asked for.
    ASSERT_EQ(store->IsLoaded(), 1);
    EXPECT_EQ(FirstByte(*store, "huge"), -1);
    EXPECT_EQ(FirstByte(*store, "far"), -1);
}

TEST_F(CharTableStoreTest, IndexMustEndWithinTheFirst65535Bytes) {
    TableList tables;
    // 300 names of at least 250 characters take more than 75000 bytes, so the index can't end
    // within the limit.
    for (int at = 0; at < 300; ++at)
        tables.push_back({std::string(250, 'a') + std::to_string(at), ByteList({at & 0xFF})});
    StorePtr store = Write(tables);
    EXPECT_EQ(store->IsLoaded(), 0);
    EXPECT_EQ(FirstByte(*store, tables[0].first.c_str()), -1);
}

}  // namespace
}  // namespace velka
