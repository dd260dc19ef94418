#pragma once

#include <cstdint>

namespace velka {

// parseInt of a text: white space, a sign, a "0x" prefix selecting (or
// allowed with) radix 16, then the longest run of digits below the radix.
// radix is the converted radix argument, or null when it was absent or
// undefined. NaN when no digit is found or the radix is not an integer from
// 2 to 36 (0 counts as absent). A leading 0 does not select octal.
double ParseIntText(const char16_t* chars, uint32_t length, const double* radix);

}  // namespace velka
