/*
 * Checks the conversion of whole numbers to text in radixes 2 to 36 and the test that sends other
 * values to decimal conversion. Expected digits come from exact integer division, so the
 * floating-point conversion is compared with an independent result. The largest double probes the
 * buffer size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ecmascript/builtins/number/number_radix_text.h"

namespace velka {
namespace {

std::string Radix(double value, int radix) {
    char buffer[kRadixTextCapacity];
    return NumberToRadixText(buffer, value, radix);
}

// The exact digits of an integer below 2^64.
std::string ExactDigits(unsigned long long value, int radix) {
    // The loop below produces no digits for 0, so zero needs its own answer.
    if (value == 0) return "0";
    std::string digits;
    while (value) {
        // Division yields the lowest digit first, so digits go in at the front: 6 in radix 2
        // yields 0, 1, 1 and becomes "110".
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % radix]);
        value /= radix;
    }
    return digits;
}

TEST(NumberRadixText, IntegersInEveryRadix) {
    EXPECT_EQ("ff", Radix(255, 16));
    EXPECT_EQ("-11111111", Radix(-255, 2));
    EXPECT_EQ("0", Radix(0, 7));
    EXPECT_EQ("0", Radix(-0.0, 7));
    EXPECT_EQ("z", Radix(35, 36));
    EXPECT_EQ(ExactDigits(1ull << 40, 36), Radix(std::ldexp(1, 40), 36));
    // The samples lie around 2^31, at the top of 32 bits and up to 2^53 - 1, so a double holds
    // them exactly and the digits must match fully.
    const unsigned long long samples[] = {1,          2147483647ull,         2147483648ull, 4294967295ull,
                                          1ull << 52, (1ull << 53) - 1,      123456789012345ull,
                                          8999999999999999ull};
    for (unsigned long long value : samples) {
        for (int radix = 2; radix <= 36; ++radix) {
            // Radix 10 belongs to decimal conversion, as RadixNeedsDecimalText confirms below.
            if (radix == 10) continue;
            ASSERT_EQ(ExactDigits(value, radix), Radix(static_cast<double>(value), radix))
                << value << " in radix " << radix;
        }
    }
}

TEST(NumberRadixText, HugeValuesFitTheBuffer) {
    double largest = std::numeric_limits<double>::max();
    std::string binary = Radix(largest, 2);
    // The largest double is (2^53 - 1) * 2^971, which in binary is 53 ones followed by 971 zeros.
    // A minus sign adds one more character.
    EXPECT_EQ(1024u, binary.size());
    EXPECT_EQ(std::string(53, '1'), binary.substr(0, 53));
    EXPECT_EQ(1025u, Radix(-largest, 2).size());
    EXPECT_EQ("1" + std::string(64, '0'), Radix(std::ldexp(1, 64), 2));
}

TEST(NumberRadixText, DecimalConversionCases) {
    EXPECT_TRUE(RadixNeedsDecimalText(255, 10));
    EXPECT_TRUE(RadixNeedsDecimalText(255, 1));
    EXPECT_TRUE(RadixNeedsDecimalText(255, 37));
    EXPECT_TRUE(RadixNeedsDecimalText(0.5, 2));
    EXPECT_TRUE(RadixNeedsDecimalText(std::numeric_limits<double>::quiet_NaN(), 2));
    EXPECT_TRUE(RadixNeedsDecimalText(-std::numeric_limits<double>::infinity(), 16));
    EXPECT_FALSE(RadixNeedsDecimalText(-255, 2));
    EXPECT_FALSE(RadixNeedsDecimalText(1e300, 36));
}

}  // namespace
}  // namespace velka
