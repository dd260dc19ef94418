/*
 * Unpacks the numbers that a style hint carries in the bits of its value. Each reader shifts its
 * field down, sign-extends the number, takes the unit index from the bits above it and two flag
 * bits per value, and leaves it to Read to tell marker values from real numbers.
 */
#include "style/computed/hint_values.h"

#include "style/cascade/numeric_hints.h"

namespace velka {

namespace {

// Flipping the sign bit and then subtracting it extends the sign: with a width of 6, 0x3F gives
// 0x1F - 0x20 = -1, while 5 gives 0x25 - 0x20 = 5.
int SignExtend(std::uint32_t bits, int width) {
    std::uint32_t sign = 1u << (width - 1);
    bits &= (1u << width) - 1;
    return static_cast<int>(bits ^ sign) - static_cast<int>(sign);
}

HintNumber Read(int value, int unit_index, bool percentage, bool hundredths, const NumericHintMarkers& markers) {
    HintNumber number;
    if (value == markers.inherit) {
        number.kind = HintNumber::kInherit;
    } else if (value == markers.automatic) {
        number.kind = HintNumber::kAuto;
    } else if (markers.skin && value == markers.skin) {
        number.kind = HintNumber::kSkin;
    } else if (markers.not_given && value == markers.not_given) {
        number.kind = HintNumber::kNotGiven;
    } else {
        number.kind = HintNumber::kValue;
        number.value = value;
        number.unit_index = unit_index;
        number.percentage = percentage;
        number.hundredths = hundredths;
    }
    return number;
}

}  // namespace

HintNumber QuadNumber(const HintEntry& hint, int k) {
    // Each value has 8 bits, 6 for the number (-32 to 31) and 2 for the unit; value 2 starts at
    // bit 16 and uses flag bits 4 and 5.
    auto bits = static_cast<std::uint32_t>(hint.value) >> (8 * k);
    return Read(SignExtend(bits, 6), static_cast<int>((bits >> 6) & 3), hint.flags & (1 << (2 * k)),
                hint.flags & (1 << (2 * k + 1)), kQuadMarkers);
}

HintNumber PairNumber(const HintEntry& hint, int k) {
    auto bits = static_cast<std::uint32_t>(hint.value) >> (16 * k);
    return Read(SignExtend(bits, 12), static_cast<int>((bits >> 12) & 0xF), hint.flags & (1 << (2 * k)),
                hint.flags & (1 << (2 * k + 1)), kPairMarkers);
}

HintNumber SingleNumber(const HintEntry& hint) {
    auto bits = static_cast<std::uint32_t>(hint.value);
    return Read(SignExtend(bits, 28), static_cast<int>(bits >> 28), hint.flags & 1, hint.flags & 2, kSingleMarkers);
}

}  // namespace velka
