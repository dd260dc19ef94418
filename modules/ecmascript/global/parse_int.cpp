/*
 * Reads a number from the front of a text in one forward pass. A single cursor crosses white
 * space, sign and prefix, then the digits, and just the digits it crossed go to ParseRadixInteger.
 */
#include "ecmascript/global/parse_int.h"

#include <cmath>
#include <limits>
#include <string>

#include "ecmascript/values/character_classes.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

namespace {

int DigitOf(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 exceeds the highest radix, 36, so any other character stops the digit loop.
    return 99;
}

bool HasHexPrefix(const char16_t* at, const char16_t* end) {
    return end - at >= 2 && at[0] == '0' && (at[1] == 'x' || at[1] == 'X');
}

}  // namespace

double ParseIntText(const char16_t* chars, uint32_t length, const double* radix) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char16_t* at = chars;
    const char16_t* end = chars + length;
    while (at < end && IsScriptWhiteSpace(*at)) ++at;
    double sign = 1;
    if (at < end && (*at == '-' || *at == '+')) {
        if (*at == '-') sign = -1;
        ++at;
    }
    int base = 10;
    if (radix && *radix != 0) {
        // The fraction and range tests come before the cast, so the cast sees just whole numbers
        // from 2 to 36.
        if (!std::isfinite(*radix) || std::trunc(*radix) != *radix || *radix < 2 || *radix > 36) return nan;
        base = static_cast<int>(*radix);
        if (base == 16 && HasHexPrefix(at, end)) at += 2;
    } else if (HasHexPrefix(at, end)) {
        base = 16;
        at += 2;
    }
    const char16_t* digits = at;
    while (at < end && DigitOf(*at) < base) ++at;
    // "0x" alone ends here: its prefix is skipped and no digit follows.
    if (at == digits) return nan;
    // Only the run is converted, so a point or an exponent ends the number.
    std::u16string run(digits, at);
    return sign * ParseRadixInteger(run.c_str(), nullptr, base);
}

}  // namespace velka
