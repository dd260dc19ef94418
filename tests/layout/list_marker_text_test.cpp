/*
 * Checks the text MakeListMarkerText writes for a list number: the digits or letters of each
 * style, the affix before or after them, and what is left when the buffer is small. Marker calls
 * it and returns the result as a string, so each check is a single comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "layout/lists/list_marker_text.h"

namespace velka {
namespace {

std::u16string Marker(int value, int style, const char16_t* affix = nullptr, int size = 100, bool first = false) {
    char16_t buffer[100];
    int length = MakeListMarkerText(value, style, affix, buffer, size, first);
    // The returned length leaves out the terminator, which must stand right behind the text even
    // when the text is empty.
    EXPECT_EQ(buffer[length], 0);
    return std::u16string(buffer, length);
}

TEST(ListMarkerText, NumberingSystems) {
    struct Case {
        int value;
        int style;
        std::u16string text;
    };
    // Letters carry like digits without a zero: 28 is 26 + 2, "ab", and 25 in the 24 Greek letters
    // is "αα". Roman numbers stop at 3999.
    const Case cases[] = {
        {4, 354, u"IV"},
        {1994, 353, u"mcmxciv"},
        {3999, 354, u"MMMCMXCIX"},
        {4000, 353, u"...."},
        {4000, 354, u"...."},
        {0, 354, u""},
        {28, 355, u"ab"},
        {26, 356, u"Z"},
        {27, 361, u"AA"},
        {0, 355, u"a"},
        {-3, 355, u""},
        {25, 357, u"αα"},
        {1, 357, u"α"},
        {20001, 358, u"\u0556\u0531"},
        {19, 359, u"\u10D8\u10D7"},
        {0, 358, u""},
        {7, 363, u"07"},
        {12, 363, u"12"},
        {3, 362, u"3"},
        {3, 364, u"3"},
        {3, 365, u"3"},
        {3, 368, u"3"},
        {1234567890, 352, u"123456789"},
        {-5, 352, u"-5"},
        {5, 96, u""},
        {5, 99, u""},
    };
    for (const Case& c : cases) EXPECT_EQ(Marker(c.value, c.style), c.text) << c.value << " in style " << c.style;
}

TEST(ListMarkerText, AffixesAndSmallBuffers) {
    EXPECT_EQ(Marker(7, 352, u"."), u"7.");
    EXPECT_EQ(Marker(7, 352, u"(", 100, true), u"(7");
    EXPECT_EQ(Marker(3, 353, u"."), u"iii.");
    EXPECT_EQ(Marker(5, 96, u"."), u".") << "a bullet has no number, the affix still goes";
    EXPECT_EQ(Marker(4, 354, nullptr, 5), u"") << "no Roman text in 5 characters";
    EXPECT_EQ(Marker(7, 352, nullptr, 32), u"") << "decimal needs 33 characters of room";
    // Room for 2 means one letter and the terminator, so "ab" shrinks to "b".
    EXPECT_EQ(Marker(28, 355, nullptr, 2), u"b") << "the least significant letters stay";
    EXPECT_EQ(Marker(-1, 358, nullptr, 4), u"???");
    EXPECT_EQ(Marker(1, 355, u"longer", 4), u"a") << "an affix that does not fit is left out";
    EXPECT_EQ(Marker(1, 355, u"longer", 4, true), u"") << "and when it goes first nothing is written";
}

}  // namespace
}  // namespace velka
