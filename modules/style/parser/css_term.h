#pragma once

#include <cstdint>

namespace velka {

// The value of one term of a declaration or media feature, as the grammar
// collects it: its kind, the offset and length of its text in the source
// (or the colour of a colour term), and its number.
struct CssTerm {
    enum Kind : int {
        kNothing = 0,
        kIgnored = -1,
        kColor = 3,
        kComma = 44,
        kSlash = 47,
        // Numbers carry their unit code (256 to 273) as their kind.
        kNumber = 256,
        kPercentage = 257,
        kTime = 258,
        kEms = 259,
        kExs = 260,
        kPx = 261,
        kCm = 262,
        kMm = 263,
        kIn = 264,
        kPt = 265,
        kPc = 266,
        kFrequency = 268,
        kAngle = 270,
        kOtherDimension = 273,
        kIdent = 2048,
        kDashIdent = 2049,
        kString = 2050,
        kUri = 2058,
        kAttr = 2060,
        kCounter = 2061,
        kCounters = 2062,
        kRect = 2067,
        kSkin = 2068,
    };

    static bool IsNumeric(int kind) { return kind >= kNumber && kind <= kOtherDimension; }

    int kind = kNothing;
    // The text offset, or the colour (0x00BBGGRR, -1 for bad hex digits).
    std::int32_t start = 0;
    int length = 0;
    float number = 0.0f;
};

// A number without its fraction, held to the int32 range: a page's huge
// numbers stop at its ends instead of converting out of range.
inline std::int32_t TruncatedNumber(float number) {
    if (number >= 2147483647.0f) return 2147483647;
    if (number <= -2147483648.0f) return -2147483647 - 1;
    return static_cast<std::int32_t>(number);
}

}  // namespace velka
