/*
 * Checks the line-break class looked up for single UTF-16 units in three situations: no table
 * file, a table too short for the unit, and the table the build generates. Each test calls Install
 * first, which puts a store over the chosen file in place as the global one and then loads the
 * table from it.
 */
#include "encodings/linebreak/line_break_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "table_file.h"

namespace velka {
namespace {

// The line-break table borrows from the global store; it is given back
// before the store goes.
class LineBreakTableTest : public ::testing::Test {
protected:
    void Install(const std::string& path) {
        store_.emplace(path);
        LineBreakTable::Load();
    }
    // TearDown runs before the fixture's members are destroyed, so the table is released while
    // store_ still holds the store.
    void TearDown() override { LineBreakTable::Release(); }

    std::optional<test::GlobalStoreScope> store_;
};

TEST_F(LineBreakTableTest, WithoutTableOnlyHyphensBreakAfter) {
    // The file is never written. Creating a store over a missing path still has to return 0, and
    // the lookups then give the fallback classes.
    Install(test::ScratchPath("no-such-file.bin"));
    EXPECT_EQ(LineBreakTable::GetClass(u'-'), 2);
    EXPECT_EQ(LineBreakTable::GetClass(u'\u2010'), 2);
    EXPECT_EQ(LineBreakTable::GetClass(u'a'), 0);
    EXPECT_EQ(LineBreakTable::GetClass(u'\u4e00'), 0);
}

TEST_F(LineBreakTableTest, UnitsBeyondTheTableUseTheFallback) {
    const std::string path = test::ScratchPath("short-linebreak.bin");
    // The table is 0x2D bytes, each of value 9, one for each unit from 0 to 0x2C.
    test::WriteFile(path, test::TableFileBytes({{"linebreak-table", std::vector<std::uint8_t>(0x2D, 9)}}));
    Install(path);
    std::remove(path.c_str());
    EXPECT_EQ(LineBreakTable::GetClass(u','), 9);  // 0x2C, the table's last unit
    EXPECT_EQ(LineBreakTable::GetClass(u'-'), 2);  // 0x2D, equal to the table size
    EXPECT_EQ(LineBreakTable::GetClass(u'a'), 0);
}

TEST_F(LineBreakTableTest, GeneratedTableCoversTheWholeBmp) {
    Install(test::GeneratedTableFile());
    struct Case {
        char16_t character;
        std::uint8_t bits;
    };
    // The classes are bit sets, so one unit can carry several rules. Zero means no rule, as for
    // the last unit, U+FFFF.
    const Case cases[] = {
        {u'-', LineBreakTable::kBreakAfter},
        {u'\u2010', LineBreakTable::kBreakAfter},
        {u'a', 0},
        {u'\u4e00', LineBreakTable::kBreakBefore | LineBreakTable::kBreakAfter},  // ideograph
        {u'\uac00', LineBreakTable::kBreakBefore | LineBreakTable::kBreakAfter},  // Hangul syllable
        {u'\u3002',
         LineBreakTable::kNoBreakBefore | LineBreakTable::kStaysWithNext},  // ideographic full stop
        {u')', LineBreakTable::kNoBreakBefore},
        {u'(', LineBreakTable::kNoBreakAfter | LineBreakTable::kStaysWithNext},
        {u'\u00a0', LineBreakTable::kNoBreakBefore | LineBreakTable::kNoBreakAfter},  // no-break space
        {u'\u2014', LineBreakTable::kBreakBefore | LineBreakTable::kBreakAfter},      // em dash
        {u'\u3041', LineBreakTable::kNoBreakBefore},                                  // small hiragana a
        {u'"', LineBreakTable::kStaysWithNext},
        {u'\uffff', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineBreakTable::GetClass(c.character), c.bits) << std::hex << static_cast<int>(c.character);
}

}  // namespace
}  // namespace velka
