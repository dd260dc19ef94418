/*
 * Checks that equal texts share one InternedName, so that names can be compared by pointer, and
 * that the table behind this grows, hashes and looks up correctly. Most tests use the engine's own
 * table, which the fixture provides; the growth test builds a private one to control its exact
 * count. The last tests cover the predefined names with their fixed slots, the reserved words, and
 * the reading of array indexes from text.
 */
#include "ecmascript/values/name_table.h"

#include <set>
#include <string>

#include "ecmascript/gc/cell_header.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/predefined_names.h"
#include "engine_fixture.h"

namespace velka {
namespace {

using NameTableTest = EngineTest;

TEST_F(NameTableTest, InterningEqualTextsGivesTheSameName) {
    InternedName* first = InternName(u"colour", 6);
    EXPECT_EQ(InternName(u"colour", 6), first);
    // Wide text, ASCII text and a string value all have to lead to the same name.
    EXPECT_EQ(InternAsciiName("colour"), first);
    EXPECT_EQ(InternName(NewString(u"colour")), first);
    EXPECT_EQ(EngineState().name_table.FindTerminated(u"colour"), first);
    EXPECT_NE(InternName(u"colours", 7), first);
    EXPECT_NE(InternName(u"Colour", 6), first);
    EXPECT_EQ(InternName(u"", 0), InternAsciiName(""));
}

TEST_F(NameTableTest, NamesOfCharactersAboveLatin1AreDistinct) {
    InternedName* snowman = InternName(u"\u2603", 1);
    // The low byte of U+2603 is 03, so a comparison or lookup that cut characters to 8 bits would
    // take the two for the same name.
    EXPECT_NE(snowman, InternAsciiName("\x03"));
    EXPECT_EQ(EngineState().name_table.FindAscii("\x03"), InternAsciiName("\x03"));
    EXPECT_EQ(InternName(u"\u2603", 1), snowman);
}

TEST_F(NameTableTest, TheNinthNameOfTenBucketsDoublesTheTable) {
    // A table of its own; its names are made by hand so that they do not
    // enter the engine's table.
    NameTable table;
    table.Init();
    auto make = [](char16_t c) {
        auto* name = static_cast<InternedName*>(
            AllocateCell(sizeof(InternedName) + 2 * sizeof(char16_t), CellType::kLeaf));
        name->next = nullptr;
        name->length = 1;
        name->Chars()[0] = c;
        // The second of the two characters allocated is the terminator; length counts only the
        // first.
        name->Chars()[1] = 0;
        // Computed from the finished text, and with the table's own hash function, so that later
        // lookups by text arrive at the same value.
        name->hash = HashNameChars(name->Chars(), 1);
        return name;
    };
    // Eight names, a to h, still leave the table at its first 10 buckets.
    for (char16_t c = u'a'; c < u'a' + 8; ++c) table.Insert(make(c));
    EXPECT_EQ(table.bucket_count, 10u);
    InternedName* ninth = make(u'z');
    table.Insert(ninth);
    EXPECT_EQ(table.bucket_count, 20u);
    EXPECT_EQ(table.count, 9u);
    EXPECT_EQ(table.FindAscii("z"), ninth);
    // Doubling changes the bucket a hash belongs to, so the older names must be found again after
    // the move.
    for (char c = 'a'; c < 'a' + 8; ++c) {
        const char text[] = {c, 0};
        ASSERT_NE(table.FindAscii(text), nullptr) << c;
    }
    table.Free();
}

TEST_F(NameTableTest, HashesOfSimilarNamesSpreadOverTheBuckets) {
    // Names that differ only in a few digits must not share chains, or
    // interning many of them gets slower with every name.
    EXPECT_EQ(HashNameChars(u"ab", 2), HashNameAscii("ab", 2));
    std::set<uint32_t> buckets;
    // 163840, the first 10 buckets doubled 14 times.
    const uint32_t bucket_count = 10u << 14;
    for (int i = 0; i < 100000; ++i) {
        std::string text = "k" + std::to_string(i);
        buckets.insert(HashNameAscii(text.c_str(), text.size()) % bucket_count);
    }
    // An even random spread of 100000 names would fill about 75000 of these buckets, so the bound
    // leaves some room but catches clustering.
    EXPECT_GT(buckets.size(), 60000u);
}

TEST_F(NameTableTest, PredefinedNamesAreInternedInTheirSlots) {
    // Slot 0 holds no name.
    EXPECT_EQ(EngineState().predefined_names[0], nullptr);
    EXPECT_EQ(Predefined(PredefinedName::kArray), InternAsciiName("Array"));
    EXPECT_EQ(Predefined(PredefinedName::kLength), InternAsciiName("length"));
    EXPECT_EQ(Predefined(PredefinedName::kDollar1), InternAsciiName("$1"));
    EXPECT_EQ(Predefined(PredefinedName::kSourceLocation), InternAsciiName("velka#sourceloc"));
    EXPECT_EQ(Predefined(PredefinedName::kValueOf), EngineState().predefined_names[211]);
    EXPECT_EQ(PredefinedByCode(1001), Predefined(PredefinedName::kArray));
    EXPECT_EQ(PredefinedByCode(1240), InternAsciiName("null"));
    // The internal names: 0x10000 plus 10, 11, 6, 9, 3, 8, 7, 4, 5 and 2.
    const char* internal[] = {"65546", "65547", "65542", "65545", "65539",
                              "65544", "65543", "65540", "65541", "65538"};
    for (int i = 0; i < 10; ++i) {
        // Slot 143 holds "65546", which is 65536 + 10, and slot 152 holds "65538". The order of
        // the slots does not follow the numbers, so the list has to be kept as it stands.
        EXPECT_EQ(EngineState().predefined_names[143 + i], InternAsciiName(internal[i])) << i;
    }
    EXPECT_EQ(Predefined(PredefinedName::kPrimitiveValue), InternAsciiName("65538"));
}

TEST_F(NameTableTest, OnlyReservedWordsCarryTheReservedFlag) {
    EXPECT_TRUE(IsReservedName(Predefined(PredefinedName::kKeywordBreak)));
    EXPECT_TRUE(IsReservedName(InternAsciiName("instanceof")));
    EXPECT_TRUE(IsReservedName(InternAsciiName("null")));
    // Differs from the keyword only in its capital letter, so the case of the text matters.
    EXPECT_FALSE(IsReservedName(InternAsciiName("Function")));
    EXPECT_FALSE(IsReservedName(InternAsciiName("notReserved")));
    // The reserved words fill these 29 slots without a gap.
    for (int slot = 212; slot <= 240; ++slot) {
        EXPECT_TRUE(IsReservedName(EngineState().predefined_names[slot])) << slot;
    }
}

TEST_F(NameTableTest, ArrayIndexFromTextTakesOnlyCanonicalDecimals) {
    struct Case {
        std::u16string text;
        // Wide enough for 4294967295, the largest 32-bit value, next to -1 for text that is not an
        // index. "01" gives -1 because the index 1 is written "1", and two texts must not mean the
        // same element.
        int64_t index;
    } cases[] = {
        {u"0", 0},    {u"7", 7},   {u"123", 123}, {u"4294967295", 4294967295},
        {u"01", -1},  {u"", -1},   {u"12a", -1},  {u"-1", -1},
        {u"1.5", -1}, {u" 1", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArrayIndexFromText(c.text.data(), c.text.data() + c.text.size()), c.index)
            << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace
}  // namespace velka
