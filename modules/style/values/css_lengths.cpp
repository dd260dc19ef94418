/*
 * Turns CSS lengths into whole pixels and maps unit codes to the small indexes that style hints
 * store. A hint's index goes back to a unit code first, then through the general conversion, and
 * the result is limited to the caller's range. Fractions are rounded for em and absolute units but
 * cut off for percentages, ex and pixels, so the choice of helper in each case affects layout.
 */
#include "style/values/css_lengths.h"

#include <algorithm>
#include <cmath>

#include "style/vocabulary/css_unit.h"

namespace velka {

namespace {

// The position is the stored index, so the order must stay. Pixels stand at 2 and again at 10.
constexpr int kIndexUnits[] = {kCssUnitNumber, kCssUnitEm, kCssUnitPx, kCssUnitEx, kCssUnitCm,     kCssUnitMm,
                               kCssUnitIn,     kCssUnitPt, kCssUnitPc, kCssUnitPercent, kCssUnitPx};

// Doubles beyond the int range are limited before the conversion, which
// would otherwise be undefined.
int ToInt(double x) {
    // Clamping would let a NaN through, and converting it to int is undefined, so it becomes 0
    // first.
    if (std::isnan(x)) return 0;
    return static_cast<int>(std::clamp(x, -2147483648.0, 2147483647.0));
}

}  // namespace

int RoundToNearest(double x) {
    double f = std::floor(x);
    double c = std::ceil(x);
    if (f == c) return ToInt(x);
    // At a tie the comparison is false and the upper neighbour wins. NaN also ends up here and
    // comes out of ToInt as 0.
    return ToInt(x - f < c - x ? f : c);
}

int CssUnitToIndex(int unit) {
    // Stops before index 10, the second pixel entry, so index 10 read as a unit and stored again
    // becomes 2.
    for (int index = 0; index < 10; ++index)
        if (kIndexUnits[index] == unit) return index;
    return 0;
}

int CssUnitFromIndex(int index) {
    return index >= 0 && index <= 10 ? kIndexUnits[index] : kCssUnitPercent;
}

int ConvertLength(const CssResolution& resolution, float value, int unit, bool horizontal, int percentage_base,
                  int em_base) {
    // Only cm, mm, in, pt and pc use the resolution; for the other units the direction makes no
    // difference.
    float dpi = static_cast<float>(horizontal ? resolution.horizontal_dpi : resolution.vertical_dpi);
    switch (unit) {
        case kCssUnitNumber:
        case kCssUnitEm:
            return RoundToNearest(static_cast<double>(static_cast<float>(em_base) * value));
        case kCssUnitPercent:
            // The value is in percent, not a fraction: 50 against a base of 333 is 166.5 and gives
            // 166.
            return ToInt(static_cast<double>(static_cast<float>(percentage_base) * value) * 0.01);
        case kCssUnitEx:
            // One ex counts as half the em base: 1.5 ex at a base of 15 is 11.25 and gives 11.
            return ToInt(static_cast<float>(em_base) * value * 0.5f);
        case kCssUnitPx:
            return ToInt(value);
        case kCssUnitCm:
            return RoundToNearest(static_cast<float>(static_cast<double>(dpi * value) * 0.39370078740157477));
        case kCssUnitMm:
            return RoundToNearest(static_cast<float>(static_cast<double>(dpi * value) * 0.03937007874015748));
        case kCssUnitIn:
            return RoundToNearest(dpi * value);
        case kCssUnitPt:
            // A point is 1/72 inch: 12 pt at 96 dpi gives 16 pixels. A pica below is 12 points, so
            // 1 pc gives the same 16.
            return RoundToNearest(dpi * value * 0.013888889f);
        case kCssUnitPc:
            return RoundToNearest(dpi * value * 12.0f * 0.013888889f);
        default:
            return kCssNoLength;
    }
}

int ConvertHintLength(int unit_index, int value, bool percentage, bool hundredths, int em_base,
                      int percentage_base, bool horizontal, int lowest, int highest,
                      const CssResolution& resolution) {
    // The percentage flag overrides the index. Each unit that can come out here has a case in
    // ConvertLength, so kCssNoLength is not returned for an unknown unit and then clamped to the
    // highest value.
    int unit = percentage ? kCssUnitPercent : CssUnitFromIndex(unit_index);
    float number = static_cast<float>(value);
    // Fractions are kept as whole hundredths: 150 with index 1 is 1.5 em, or 24 pixels at an em
    // base of 16.
    if (hundredths) number *= 0.01f;
    int pixels = ConvertLength(resolution, number, unit, horizontal, percentage_base, em_base);
    // The caller must pass lowest no greater than highest, as std::clamp requires.
    return std::clamp(pixels, lowest, highest);
}

}  // namespace velka
