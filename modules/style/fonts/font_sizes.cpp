// Absolute and relative font sizes and weights of the style table.

#include <cstdlib>

#include "core/prefs/preference_store.h"
#include "style/fonts/style_table.h"

namespace velka {

namespace {

// Pixels at a base size of 16 for the HTML font sizes 1 to 7.
constexpr int kHtmlFontSizes[8] = {0, 10, 13, 16, 18, 24, 32, 48};
constexpr int kBaseFontSize = 16;
// Lower limit in pixels for the results of StepFontSize.
constexpr int kSmallestStep = 6;

}  // namespace

int StyleTable::GetFontSizeForIndex(const FontDescription* base, int index) {
    if (!base) base = GetDefaultFontDescription();
    if (!base) return -1;
    // Only the low byte counts; 0 is read as 1 and anything above 7 as 7.
    int n = index & 0xFF;
    if (n == 0) n = 1;
    if (n > 7) n = 7;
    int value = kHtmlFontSizes[n];
    int magnitude = std::abs(base->size);
    // Scales the table in integers, adding 0.8 before the cut: size 4 at a base of 20 gives (180 +
    // 8) * 20 / 160 = 23.
    if (magnitude != kBaseFontSize) value = (10 * value + 8) * magnitude / 160;
    int minimum = IntegerPrefOrDefault(kPrefMinimumFontSize);
    int maximum = IntegerPrefOrDefault(kPrefMaximumFontSize);
    if (value > maximum) value = maximum;
    // Applied last, so the minimum wins if it exceeds the maximum.
    if (value < minimum) value = minimum;
    return value;
}

int StyleTable::StepFontSize(int size, bool smaller) {
    const FontDescription* base = GetDefaultFontDescription();
    if (!base) return -1;
    int b = std::abs(base->size);
    // Brings the size back to the base of 16 to look it up in the table: 21 at a base of 20
    // becomes 15, which the loop places at index 3.
    if (b != kBaseFontSize && b != 0) size = static_cast<int>(static_cast<double>(kBaseFontSize * size / b) - 0.8);
    int i = 1;
    if (size >= 11) {
        // Stays at 7 when the size is above the largest entry.
        i = 7;
        for (int candidate = 2; candidate <= 7; ++candidate) {
            if (kHtmlFontSizes[candidate] >= size) {
                i = candidate;
                break;
            }
        }
    }
    int step = smaller ? (i > 1 ? i - 1 : 1) : (i < 7 ? i + 1 : 7);
    int value = kHtmlFontSizes[step];
    // Back to the real base: a step up from index 3 to 4 at a base of 20 gives 18.8 * 20 / 16, cut
    // to 23.
    if (b != kBaseFontSize) value = static_cast<int>((value + 0.8) * b * 0.0625);
    return value < kSmallestStep ? kSmallestStep : value;
}

// Bit w of the face's weights marks weight w as present, from 1 to 9. With bits 4 and 7 set,
// bolder than 4 is 7; with nothing further in that direction the weight stays. An unknown face
// moves by one step.
int StyleTable::GetRelativeWeight(int number, int weight, bool bolder) const {
    const PlatformFontInfo* info = GetFontInfo(number);
    if (!info) {
        if (bolder) return weight < 9 ? weight + 1 : weight;
        return weight > 1 ? weight - 1 : weight;
    }
    if (bolder) {
        for (int w = weight + 1; w <= 9; ++w)
            if (info->weights >> w & 1) return w;
    } else {
        for (int w = weight - 1; w >= 1; --w)
            if (info->weights >> w & 1) return w;
    }
    return weight;
}

}  // namespace velka
