/*
 * Checks the arithmetic that turns CSS lengths and the stored lengths of hints into whole pixels:
 * the factor of each unit, the choice between rounding and truncating, and the limits at both
 * ends. The expected numbers are written out rather than computed, so a change in rounding shows
 * up as a difference of one pixel. The index table links the two halves, since hints name their
 * unit by index while ConvertLength takes the unit itself.
 */
#include <gtest/gtest.h>

#include "style/values/css_lengths.h"
#include "style/vocabulary/css_unit.h"

namespace velka {
namespace {

TEST(CssLengthsTest, EveryUnitAtThreeFontSizes) {
    struct Case {
        float value;
        int unit;
        int pixels[3];  // with an em base of 10, 12 and 16
    } cases[] = {
        {1.5f, kCssUnitEm, {15, 18, 24}},
        {1.25f, kCssUnitEm, {13, 15, 20}},  // 12.5 rounds up
        {1.3f, kCssUnitEm, {13, 16, 21}},   // 15.6 and 20.8 round up
        {-1.5f, kCssUnitEm, {-15, -18, -24}},
        {2.0f, kCssUnitNumber, {20, 24, 32}},
        {2.0f, kCssUnitEx, {10, 12, 16}},
        {1.5f, kCssUnitEx, {7, 9, 12}},  // truncated
        {10.9f, kCssUnitPx, {10, 10, 10}},
        {-10.9f, kCssUnitPx, {-10, -10, -10}},
        {50.0f, kCssUnitPercent, {150, 150, 150}},  // of 301, truncated
        {1.0f, kCssUnitIn, {96, 96, 96}},
        {12.0f, kCssUnitPt, {16, 16, 16}},
        {1.0f, kCssUnitPc, {16, 16, 16}},
        {1.0f, kCssUnitCm, {38, 38, 38}},  // 37.8
        {10.0f, kCssUnitMm, {38, 38, 38}},
        {1.0f, kCssUnitMm, {4, 4, 4}},
        {1.0f, kCssUnitSeconds, {kCssNoLength, kCssNoLength, kCssNoLength}},
        {1.0f, kCssUnitRadians, {kCssNoLength, kCssNoLength, kCssNoLength}},
    };
    const int em_bases[3] = {10, 12, 16};
    CssResolution resolution;
    // Each row runs with a percent base of 301, which is odd so that 50 percent gives 150.5 and
    // shows the truncation to 150. Only the em and ex rows depend on the em base.
    for (const auto& c : cases)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ConvertLength(resolution, c.value, c.unit, true, 301, em_bases[i]), c.pixels[i])
                << c.value << " unit " << c.unit << " em " << em_bases[i];
    // An ex is half an em, and the halving must not be truncated early: 2 * 13 / 2 is 13, whereas
    // cutting 13 / 2 to 6 first would give 12.
    EXPECT_EQ(ConvertLength(resolution, 2, kCssUnitEx, true, 0, 13), 13);
}

TEST(CssLengthsTest, AbsoluteUnitsUseTheResolutionOfTheirDirection) {
    CssResolution resolution{96, 72};
    // The flag picks the direction: true uses the first resolution, 96, and false the second, 72.
    // At 72 dots per inch a point is exactly one pixel.
    EXPECT_EQ(ConvertLength(resolution, 1, kCssUnitIn, true, 0, 0), 96);
    EXPECT_EQ(ConvertLength(resolution, 1, kCssUnitIn, false, 0, 0), 72);
    EXPECT_EQ(ConvertLength(resolution, 72, kCssUnitPt, false, 0, 0), 72);
    // A value beyond the range of int gives the largest int. Converting such a float to int
    // directly is undefined in C++.
    EXPECT_EQ(ConvertLength(resolution, 1e30f, kCssUnitPx, true, 0, 0), 2147483647);
}

TEST(CssLengthsTest, RoundingSendsHalvesUp) {
    EXPECT_EQ(RoundToNearest(2.5), 3);
    // Halves go towards positive infinity, not away from zero, so -2.5 becomes -2 while -2.6 is
    // nearer to -3.
    EXPECT_EQ(RoundToNearest(-2.5), -2);
    EXPECT_EQ(RoundToNearest(-2.6), -3);
    EXPECT_EQ(RoundToNearest(2.4999), 2);
    EXPECT_EQ(RoundToNearest(7.0), 7);
}

TEST(CssLengthsTest, UnitIndicesRoundTrip) {
    // The position in this array is the index, so the order of the entries matters.
    const int units[] = {kCssUnitNumber, kCssUnitEm, kCssUnitPx, kCssUnitEx, kCssUnitCm,
                         kCssUnitMm,     kCssUnitIn, kCssUnitPt, kCssUnitPc, kCssUnitPercent};
    for (int index = 0; index < 10; ++index) {
        EXPECT_EQ(CssUnitToIndex(units[index]), index);
        EXPECT_EQ(CssUnitFromIndex(index), units[index]);
    }
    // A unit that is no length shares index 0 with plain numbers. In the other direction, 10 gives
    // pixels and 13 percent, so these indices do not survive a round trip.
    EXPECT_EQ(CssUnitToIndex(kCssUnitSeconds), 0);
    EXPECT_EQ(CssUnitFromIndex(10), kCssUnitPx);
    EXPECT_EQ(CssUnitFromIndex(13), kCssUnitPercent);
}

TEST(CssLengthsTest, HintLengths) {
    CssResolution resolution;
    // The value is in hundredths here: 150 of index 1, em, is 1.5 * 12 = 18. The same 150 in
    // pixels is 1.5, cut to 1.
    EXPECT_EQ(ConvertHintLength(1, 150, false, true, 12, 0, true, -1000, 1000, resolution), 18);
    EXPECT_EQ(ConvertHintLength(2, 150, false, true, 12, 0, true, -1000, 1000, resolution), 1);
    // With the percent flag set the result is 50 percent of 200, whatever the unit index says.
    EXPECT_EQ(ConvertHintLength(0, 50, true, false, 12, 200, true, -1000, 1000, resolution), 100);
    EXPECT_EQ(ConvertHintLength(10, 3, false, false, 12, 0, true, 0, 1000, resolution), 3);
    // The result is held between the two limits: -40 pixels rises to 0, and 20 inches, 1920 pixels
    // at 96 per inch, falls to 1000.
    EXPECT_EQ(ConvertHintLength(2, -40, false, false, 12, 0, true, 0, 1000, resolution), 0);
    EXPECT_EQ(ConvertHintLength(6, 20, false, false, 12, 0, true, 0, 1000, resolution), 1000);
}

}  // namespace
}  // namespace velka
