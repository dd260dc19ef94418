/*
 * Tests whitespace detection and case conversion of UTF-16 text. Conversion uses tables borrowed
 * from a source set by SetCaseTableSource, and falls back to the casing of the host when there is
 * no source or a table is missing. That source is shared state, so the test that installs one has
 * to remove it again.
 */
#include "core/text/uni_case.h"

#include <gtest/gtest.h>

#include <string>

namespace velka {
namespace {

TEST(UniCase, WhiteSpaceIsAFixedSet) {
    for (char16_t unit : {0x09, 0x0A, 0x0B, 0x0D, 0x20, 0xA0, 0x200B, 0x3000}) {
        EXPECT_TRUE(IsUniWhitespace(unit)) << std::hex << int(unit);
    }
    // Form feed, next line and the line separator are left out, though other definitions of
    // whitespace include them.
    for (char16_t unit : {0x0C, 0x00, 0x41, 0x2028, 0x85}) EXPECT_FALSE(IsUniWhitespace(unit)) << int(unit);
}

TEST(UniCase, WithoutTablesTheHostCasingCoversUnicode) {
    // Conversion works in place, one unit for one unit, so ß stays as it is in upper case instead
    // of becoming two letters.
    std::u16string text = u"Stra\u00DFe \u00C9T\u00C9 \u0391\u03B2 \uFF21\uFF41";
    UniToLower(text.data());
    EXPECT_EQ(text, u"stra\u00DFe \u00E9t\u00E9 \u03B1\u03B2 \uFF41\uFF41");
    UniToUpper(text.data());
    EXPECT_EQ(text, u"STRA\u00DFE \u00C9T\u00C9 \u0391\u0392 \uFF21\uFF21");
    EXPECT_EQ(UniCharToLower(u'Q'), u'q');
    EXPECT_EQ(UniCharToUpper(0xD83D), 0xD83D);
    EXPECT_EQ(UniToLower(nullptr), nullptr);
}

// A stand-in for the character-table store: tables shorter than the
// full-width letters, mapping only A-Z / a-z.
struct FakeStore {
    // The source is installed as plain functions without a context argument, so the tables and
    // counters have to be static.
    static inline char16_t lower[0x80];
    static inline char16_t upper[0x80];
    static inline int borrowed = 0;
    static inline bool missing = false;

    static const void* Get(const char* name, int& size) {
        if (missing) {
            size = 0;
            return nullptr;
        }
        ++borrowed;
        // The size is in bytes: 128 entries of two bytes make 256.
        size = sizeof lower;
        return std::string(name) == "uni_lower" ? lower : upper;
    }
    static void Release(const void*) { --borrowed; }
};

TEST(UniCase, TablesOfTheStoreTakePrecedence) {
    for (int i = 0; i < 0x80; ++i) {
        FakeStore::lower[i] = static_cast<char16_t>(i >= 'A' && i <= 'Z' ? i + 32 : i);
        FakeStore::upper[i] = static_cast<char16_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
    }
    SetCaseTableSource(FakeStore::Get, FakeStore::Release);
    std::u16string text = u"Ab\u00C9\uFF21\uFF41";
    UniToLower(text.data());
    // U+00C9 lies past the table and is not a full-width letter: unchanged.
    EXPECT_EQ(text, u"ab\u00C9\uFF41\uFF41");
    UniToUpper(text.data());
    EXPECT_EQ(text, u"AB\u00C9\uFF21\uFF21");
    EXPECT_EQ(UniCharToUpper(0xFF41), 0xFF21);
    EXPECT_EQ(UniCharToLower(u'Z'), u'z');
    // Each borrowed table has been released again, so the count is back at zero.
    EXPECT_EQ(FakeStore::borrowed, 0);
    FakeStore::missing = true;
    EXPECT_EQ(UniCharToLower(0x00C9), 0x00E9);  // a missing table falls back to the host
    FakeStore::missing = false;
    // Later tests in the same process would otherwise still use these tables.
    SetCaseTableSource(nullptr, nullptr);
    EXPECT_EQ(UniCharToLower(0x00C9), 0x00E9);
}

}  // namespace
}  // namespace velka
