/*
 * Checks the numeric side of the Math functions directly on doubles, without running a script.
 * Many cases sit where script arithmetic differs from the C library or where a simple formula
 * loses information: signed zeros, NaN, infinities, halves and empty argument lists. Rounding,
 * power and arctangent are called both by themselves and through the dispatchers that take an
 * operation code. The random number test seeds the C library generator first, and the constants
 * are compared with values computed at run time.
 */
#include "ecmascript/builtins/math/math_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "ecmascript/values/primitive_conversions.h"

namespace velka {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The sign bit has to be read because -0.0 == 0 is true; the comparison keeps out other negative
// numbers such as -3.
bool IsNegativeZero(double x) {
    return x == 0 && std::signbit(x);
}

TEST(MathFunctions, RoundHalvesUpwardAndKeepsTheSignOfZero) {
    EXPECT_TRUE(IsNegativeZero(MathRound(-0.5)));
    EXPECT_TRUE(IsNegativeZero(MathRound(-0.2)));
    EXPECT_TRUE(IsNegativeZero(MathRound(-0.0)));
    EXPECT_FALSE(std::signbit(MathRound(0.2)));
    EXPECT_EQ(3, MathRound(2.5));
    // Halves go toward positive infinity, so -2.5 gives -2, where std::round would give -3.
    EXPECT_EQ(-2, MathRound(-2.5));
    EXPECT_EQ(-3, MathRound(-2.6));
    EXPECT_TRUE(std::isnan(MathRound(kNaN)));
    EXPECT_EQ(kInf, MathRound(kInf));
    // floor(x + 0.5) would round these wrongly.
    EXPECT_EQ(0, MathRound(0.49999999999999994));
    // Doubles just above 2^52 are 1 apart, so adding 0.5 to 4503599627370497 is a tie that rounds
    // to the even 4503599627370498.
    EXPECT_EQ(4503599627370497.0, MathRound(4503599627370497.0));
    EXPECT_EQ(-4503599627370497.0, MathRound(-4503599627370497.0));
}

TEST(MathFunctions, PowFollowsTheStandardsSpecialCases) {
    struct Case {
        double x, y, expected;
    } cases[] = {
        {1, kInf, kNaN},     {-1, -kInf, kNaN},    {-8, 1.0 / 3, kNaN}, {kNaN, 0, 1},
        {kNaN, -0.0, 1},     {2, kNaN, kNaN},      {kNaN, 1, kNaN},     {2, 10, 1024},
        {0.5, kInf, 0},      {2, -kInf, 0},        {2, kInf, kInf},     {-kInf, 3, -kInf},
        {-kInf, 2, kInf},    {-2, 3, -8},          {0, -1, kInf},       {-0.0, -3, -kInf},
    };
    for (const Case& c : cases) {
        double result = MathPow(c.x, c.y);
        // NaN is unequal to itself, so an equality check could not confirm it.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(result)) << c.x << " ** " << c.y;
        } else {
            EXPECT_EQ(c.expected, result) << c.x << " ** " << c.y;
        }
    }
}

TEST(MathFunctions, Atan2QuadrantsAndInfinities) {
    const double pi = 3.141592653589793;
    EXPECT_EQ(pi, MathAtan2(0, -0.0));
    EXPECT_EQ(-pi, MathAtan2(-1, -kInf));
    EXPECT_EQ(2.356194490192345, MathAtan2(kInf, -kInf));
    EXPECT_EQ(0.7853981633974483, MathAtan2(kInf, kInf));
    EXPECT_EQ(1.5707963267948966, MathAtan2(kInf, 3));
    EXPECT_TRUE(IsNegativeZero(MathAtan2(-0.0, 1)));
    EXPECT_TRUE(std::isnan(MathAtan2(kNaN, 1)));
    EXPECT_TRUE(std::isnan(ComputeMathTwoArgs(MathTwoArgsOp::kAtan2, 1, kNaN)));
    // The operand order matters here: 2 to the power 3 is 8, while swapped operands would give 9.
    EXPECT_EQ(8, ComputeMathTwoArgs(MathTwoArgsOp::kPow, 2, 3));
}

TEST(MathFunctions, MinAndMaxKeepTheFirstOfEqualValues) {
    // With no values the answer is the starting bound: -Infinity for the maximum (false) and
    // Infinity for the minimum (true). The pointer is null, so nothing may be read when the count
    // is 0.
    EXPECT_EQ(-kInf, FoldMinMax(nullptr, 0, false));
    EXPECT_EQ(kInf, FoldMinMax(nullptr, 0, true));
    double three[] = {3};
    EXPECT_EQ(3, FoldMinMax(three, 1, false));
    // NaN stands in the middle because a bare comparison would skip it and answer 5 for the
    // maximum or 1 for the minimum.
    double with_na_n[] = {1, kNaN, 5};
    EXPECT_TRUE(std::isnan(FoldMinMax(with_na_n, 3, false)));
    EXPECT_TRUE(std::isnan(FoldMinMax(with_na_n, 3, true)));
    double zeros[] = {-0.0, 0.0};
    EXPECT_TRUE(IsNegativeZero(FoldMinMax(zeros, 2, false)));
    EXPECT_TRUE(IsNegativeZero(FoldMinMax(zeros, 2, true)));
    double mixed[] = {4, -7, 9, 2};
    EXPECT_EQ(9, FoldMinMax(mixed, 4, false));
    EXPECT_EQ(-7, FoldMinMax(mixed, 4, true));
}

TEST(MathFunctions, UnaryFunctionsByMagic) {
    EXPECT_EQ(kInf, ComputeMathUnary(MathUnaryOp::kAbs, -kInf));
    EXPECT_FALSE(std::signbit(ComputeMathUnary(MathUnaryOp::kAbs, -0.0)));
    EXPECT_TRUE(std::isnan(ComputeMathUnary(MathUnaryOp::kAbs, kNaN)));
    EXPECT_EQ(-3, ComputeMathUnary(MathUnaryOp::kFloor, -2.5));
    EXPECT_EQ(-2, ComputeMathUnary(MathUnaryOp::kCeil, -2.5));
    EXPECT_TRUE(IsNegativeZero(ComputeMathUnary(MathUnaryOp::kCeil, -0.5)));
    EXPECT_EQ(3, ComputeMathUnary(MathUnaryOp::kSqrt, 9));
    EXPECT_TRUE(std::isnan(ComputeMathUnary(MathUnaryOp::kSqrt, -1)));
    EXPECT_EQ(-kInf, ComputeMathUnary(MathUnaryOp::kLog, 0));
    EXPECT_EQ(1, ComputeMathUnary(MathUnaryOp::kExp, 0));
    EXPECT_EQ(0, ComputeMathUnary(MathUnaryOp::kSin, 0));
    EXPECT_EQ(1, ComputeMathUnary(MathUnaryOp::kCos, 0));
    EXPECT_EQ(0, ComputeMathUnary(MathUnaryOp::kTan, 0));
    EXPECT_EQ(0, ComputeMathUnary(MathUnaryOp::kAsin, 0));
    EXPECT_EQ(0, ComputeMathUnary(MathUnaryOp::kAcos, 1));
    EXPECT_EQ(0, ComputeMathUnary(MathUnaryOp::kAtan, 0));
    EXPECT_EQ(3, ComputeMathUnary(MathUnaryOp::kRound, 2.5));
}

TEST(MathFunctions, RandomNumbersFillTheUnitInterval) {
    std::srand(12345);
    double low = 1, high = 0, sum = 0;
    const int count = 20000;
    for (int i = 0; i < count; ++i) {
        double r = NextRandomNumber();
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 1);
        low = std::min(low, r);
        high = std::max(high, r);
        sum += r;
    }
    // About 20 of 20000 uniform draws fall below 0.001, so finding none there by chance is very
    // unlikely.
    EXPECT_LT(low, 0.001);
    EXPECT_GT(high, 0.999);
    // The mean of 20000 uniform draws typically strays by about 0.002, so the tolerance is nearly
    // five times that.
    EXPECT_NEAR(0.5, sum / count, 0.01);
    // The low bits vary too: the 32-bit mix reaches below 2^-15.
    std::srand(1);
    bool fine_bits = false;
    for (int i = 0; i < 100 && !fine_bits; ++i) {
        // A value made of 15 random bits turns into a whole number when multiplied by 2^15, so a
        // remaining fraction proves finer bits.
        double scaled = NextRandomNumber() * 32768;
        fine_bits = scaled != std::floor(scaled);
    }
    EXPECT_TRUE(fine_bits);
}

TEST(MathFunctions, ConstantsAreTheNearestDoubles) {
    for (const MathConstant& constant : kMathConstants) {
        double expected = 0;
        std::string name = constant.name;
        if (name == "E") expected = std::exp(1.0);
        if (name == "LN10") expected = std::log(10.0);
        if (name == "LN2") expected = std::log(2.0);
        if (name == "LOG2E") expected = 1 / std::log(2.0);
        if (name == "LOG10E") expected = 1 / std::log(10.0);
        if (name == "PI") expected = std::acos(-1.0);
        if (name == "SQRT2") expected = std::sqrt(2.0);
        if (name == "SQRT1_2") expected = std::sqrt(0.5);
        // Doubles between 2 and 4 are about 4.4e-16 apart, so E, LN10 and PI must match exactly,
        // while the smaller constants have room for a step or more.
        EXPECT_NEAR(expected, constant.value, 1e-16 * 4) << name;
    }
}

}  // namespace
}  // namespace velka
