/*
 * Checks the integer parser directly on UTF-16 text, with and without a radix, including where it
 * stops reading and when it gives NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ecmascript/global/parse_int.h"
#include "engine_fixture.h"

namespace velka {
namespace {

class ParseIntTest : public EngineTest {
protected:
    // A null radix means that none was given; a pointer to 0 must behave the same way, as the rows
    // with zero show.
    static double Parse(const std::u16string& text, const double* radix = nullptr) {
        return ParseIntText(text.data(), static_cast<uint32_t>(text.size()), radix);
    }
};

TEST_F(ParseIntTest, WithoutRadix) {
    EXPECT_EQ(Parse(u"0x1A"), 26);
    EXPECT_EQ(Parse(u"010"), 10);
    EXPECT_EQ(Parse(u"1.9"), 1);
    EXPECT_EQ(Parse(u"1e3"), 1);
    EXPECT_EQ(Parse(u" \t\u00A0+42abc"), 42);
    // Zero and negative zero compare equal, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(Parse(u"-0")));
    EXPECT_EQ(Parse(u"-0"), 0);
    EXPECT_TRUE(std::isnan(Parse(u"")));
    EXPECT_TRUE(std::isnan(Parse(u"0x")));
    EXPECT_TRUE(std::isnan(Parse(u"-")));
    EXPECT_EQ(Parse(u"12345678901234567890123"), 12345678901234567890123.0);
}

TEST_F(ParseIntTest, WithRadix) {
    const double zero = 0, one = 1, two = 2, half = 2.5, sixteen = 16, thirty_six = 36, thirty_seven = 37;
    const double nan = std::nan("");
    EXPECT_EQ(Parse(u"12", &zero), 12);
    EXPECT_TRUE(std::isnan(Parse(u"12", &one)));
    EXPECT_TRUE(std::isnan(Parse(u"12", &thirty_seven)));
    EXPECT_TRUE(std::isnan(Parse(u"12", &half)));
    EXPECT_TRUE(std::isnan(Parse(u"12", &nan)));
    // Parsing stops at the first digit outside the radix: 101 is read as 5 and the 2 is ignored.
    EXPECT_EQ(Parse(u"1012", &two), 5);
    EXPECT_EQ(Parse(u"0xff", &sixteen), 255);
    EXPECT_EQ(Parse(u"ff", &sixteen), 255);
    EXPECT_EQ(Parse(u"Zz", &thirty_six), 35 * 36 + 35);
    EXPECT_EQ(Parse(u"0x10", &zero), 16);
}

}  // namespace
}  // namespace velka
