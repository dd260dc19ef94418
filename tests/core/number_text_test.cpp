/*
 * Checks conversions between numbers and UTF-16 or 8-bit text against literal results: parsing of
 * integers and doubles, printing in a chosen base, and single hex digits. The tests share no
 * state.
 */
#include "core/text/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace velka {
namespace {

TEST(NumberText, AtoiSkipsSpaceTakesOneSignAndWraps) {
    EXPECT_EQ(UniAtoi(u"  \t-42px"), -42);
    EXPECT_EQ(UniAtoi(u"+7"), 7);
    EXPECT_EQ(UniAtoi(u"--7"), 0);
    EXPECT_EQ(UniAtoi(u"x1"), 0);
    // 4294967297 is 2^32 + 1, so wrapping to 32 bits leaves 1.
    EXPECT_EQ(UniAtoi(u"4294967297"), 1);
    EXPECT_EQ(UniAtoi(u"-2147483648"), -2147483647 - 1);
}

TEST(NumberText, StrToLHandlesPrefixesAndReportsTheEnd) {
    struct Case {
        const char16_t* text;
        int base;
        int value;
        // Offset at which parsing stopped: 2 for "0x", whose prefix is consumed without digits,
        // and 0 for "abc", which has none in base 10.
        int end;
    };
    const Case cases[] = {
        {u" -0x1F", 0, -31, 6},
        {u"0x", 0, 0, 2},
        {u"019", 0, 1, 2},
        {u"0X1fz", 16, 31, 4},
        {u"1f", 16, 31, 2},
        {u"777", 8, 511, 3},
        {u"zz", 36, 1295, 2},
        {u"12a", 10, 12, 2},
        {u"abc", 10, 0, 0},
    };
    for (const Case& c : cases) {
        const char16_t* end = nullptr;
        EXPECT_EQ(UniStrToL(c.text, &end, c.base), c.value) << std::u16string(c.text).size();
        EXPECT_EQ(end - c.text, c.end);
    }
    EXPECT_EQ(UniStrToL(u"10", nullptr, 2), 2);
}

TEST(NumberText, FormatsNumbers) {
    EXPECT_DOUBLE_EQ(UniAtof(u" 2.5e2x"), 250.0);
    char16_t wide[8];
    EXPECT_EQ(std::u16string(IntToUni(-255, wide, 10, 8)), u"-255");
    EXPECT_EQ(std::u16string(IntToUni(255, wide, 16, 8)), u"ff");
    // The last argument counts the terminator too, so 4 leaves room for three digits, and the tail
    // is cut.
    EXPECT_EQ(std::u16string(IntToUni(123456, wide, 10, 4)), u"123");
    // In base 2 the sign is not printed: -1 is shown as its bits, cut to seven.
    EXPECT_EQ(std::u16string(IntToUni(-1, wide, 2, 8)), u"1111111");
    char narrow[24];
    EXPECT_STREQ(IntToDecimal8(-12, narrow), "-12");
    EXPECT_STREQ(LongToDecimal8(1234567890123L, narrow), "1234567890123");
    EXPECT_STREQ(IntToUniDecimal(99, narrow, 16), "99");
    EXPECT_EQ(HexDigitHigh(0xAB), 'A');
    EXPECT_EQ(HexDigitLow(0xAB), 'B');
    EXPECT_EQ(HexDigitLow(0x07), '7');
}

}  // namespace
}  // namespace velka
