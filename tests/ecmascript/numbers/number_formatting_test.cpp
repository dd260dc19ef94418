/*
 * Checks the text made from doubles in plain, fixed, exponential and precision form against
 * literal expected strings. Each test walks a table of cases, gives the formatter a fresh stack
 * buffer of kNumberTextCapacity bytes and compares the returned text. The number, and the places
 * where there are any, are streamed into a failure, since all cases of a table share one
 * assertion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ecmascript/numbers/number_formatting.h"

namespace velka {
namespace {

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberFormattingTest, NumberToText) {
    const TextCase cases[] = {
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {123.456, "123.456"},
        {0.000001, "0.000001"},
        {0.0000001, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {-HUGE_VAL, "-Infinity"},
        {HUGE_VAL, "Infinity"},
        {9007199254740992.0, "9007199254740992"},
        {1e23, "9.999999999999999e+22"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-1.5, "-1.5"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {123e-20, "1.23e-18"},
        {100, "100"},
        {0.5, "0.5"},
    };
    for (const TextCase& c : cases) {
        char buffer[kNumberTextCapacity];
        EXPECT_STREQ(c.text, NumberToText(buffer, c.value)) << c.value;
    }
}

// For fixed and exponential text, places counts the digits after the point; for precision text it
// counts all significant digits. In the exponential cases -1 asks for as many digits as the value
// needs, so 1.5 gives 1.5e+0.
struct PlacesCase {
    double value;
    int places;
    const char* text;
};

// Rounding works on the exact binary value: 1.005 is stored slightly below itself and gives 1.00.
// Exact ties go to the even digit, so 2.5 gives 2 and 1.5 also gives 2. A negative value that
// rounds to zero keeps its sign.
TEST(NumberFormattingTest, ToFixed) {
    const PlacesCase cases[] = {
        {1.005, 2, "1.00"},     {2.5, 0, "2"},          {0.5, 0, "0"},         {1.45, 1, "1.4"},
        {0.001, 2, "0.00"},     {123, 2, "123.00"},     {-0.0001, 2, "-0.00"}, {0.125, 2, "0.12"},
        {1e20, 2, "100000000000000000000.00"},          {std::nan(""), 2, "NaN"},
        {0, 2, "0.00"},         {-0.0, 0, "-0"},        {0.006, 2, "0.01"},    {1.5, 0, "2"},
        {123.456, 0, "123"},    {0.000001, 7, "0.0000010"},
        {-1.23456789e20, 20, "-123456788999999995904.00000000000000000000"},
        {1e-10, 20, "0.00000000010000000000"},
    };
    for (const PlacesCase& c : cases) {
        char buffer[kNumberTextCapacity];
        EXPECT_STREQ(c.text, NumberToFixedText(buffer, c.value, c.places)) << c.value << " " << c.places;
    }
}

TEST(NumberFormattingTest, ToExponential) {
    const PlacesCase cases[] = {
        {123456, 2, "1.23e+5"}, {1, 2, "1.00e+0"},  {-1, 2, "-1.00e+0"},  {0, -1, "0e+0"},
        {1.5, -1, "1.5e+0"},    {12345, 0, "1e+4"}, {1.25, 1, "1.2e+0"},  {0.00015, -1, "1.5e-4"},
        {-HUGE_VAL, 3, "-Infinity"},                {0, 2, "0.00e+0"},    {1e-300, 1, "1.0e-300"},
        {1.7976931348623157e308, 20, "1.79769313486231570815e+308"},
    };
    for (const PlacesCase& c : cases) {
        char buffer[kNumberTextCapacity];
        EXPECT_STREQ(c.text, NumberToExponentialText(buffer, c.value, c.places)) << c.value << " " << c.places;
    }
}

// Exponential form is expected when the exponent after rounding is below -6 or not below the
// precision: 123 at one digit gives 1e+2, while 99.99 at three rounds up to exponent 2 and stays
// 100.
TEST(NumberFormattingTest, ToPrecision) {
    const PlacesCase cases[] = {
        {123.456, 4, "123.5"},   {123456, 2, "1.2e+5"},  {1, 3, "1.00"},     {-1, 3, "-1.00"},
        {5, 2, "5.0"},           {-5, 2, "-5.0"},        {100, 3, "100"},    {0.5, 2, "0.50"},
        {0.05, 2, "0.050"},      {0.0000001, 3, "1.00e-7"},
        {1e21, 21, "1.00000000000000000000e+21"},       {2.5, 1, "2"},      {0.000001, 2, "0.0000010"},
        {0, 3, "0.00"},          {123, 1, "1e+2"},       {99.99, 3, "100"},  {std::nan(""), 5, "NaN"},
        {-1.23456789012345678e-7, 21, "-1.23456789012345684427e-7"},
    };
    for (const PlacesCase& c : cases) {
        char buffer[kNumberTextCapacity];
        EXPECT_STREQ(c.text, NumberToPrecisionText(buffer, c.value, c.places)) << c.value << " " << c.places;
    }
}

TEST(NumberFormattingTest, LongestResultsFitTheBuffer) {
    char buffer[kNumberTextCapacity];
    EXPECT_STREQ("-1.2345678901234567e-308", NumberToText(buffer, -1.2345678901234567e-308));
    // The longest text here: a sign, 21 integer digits, the point and 20 decimals make 43
    // characters, so the buffer needs at least 44 bytes with the terminator.
    EXPECT_STREQ("-987654321987654385664.00000000000000000000",
                 NumberToFixedText(buffer, -9.87654321987654321e20, 20));
    EXPECT_STREQ("-1.23456789012345667065e-308", NumberToExponentialText(buffer, -1.2345678901234567e-308, 20));
    EXPECT_STREQ("-1.23456789012345667065e-308", NumberToPrecisionText(buffer, -1.2345678901234567e-308, 21));
}

}  // namespace
}  // namespace velka
