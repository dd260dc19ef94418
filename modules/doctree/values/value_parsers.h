#pragma once

#include "platform/graphics/color_value.h"

namespace velka {

// A colour text: "#" and hexadecimal digits (3 digits give one per
// component as its low digit; 4 or 5 are padded with "0" to 6), or, with
// allow_names and without "#", a colour name. Non-hex digits count as 0,
// or make the answer -1 when strict. -1 for null or fewer than 3 digits.
ColorValue ParseColor(const char16_t* text, int length, bool strict, bool allow_names);
// The value of count hexadecimal digits; a non-hex character counts as 0,
// or answers -1 when strict.
int ParseHexDigits(const char16_t* digits, int count, bool strict);
// A LOOP value: the decimal number when it is 0..255, else 255 (for ever);
// "INFINITE" and a missing value also give 255.
int ParseLoopCount(const char16_t* text, int length);
// The media bits of a MEDIA list (0 for a value longer than 1023).
int ParseMediaList(const char16_t* text, int length);
// The number of the first font of a FACE list that the style side knows,
// -1 when none.
int FontNumberFromFaceList(const char16_t* text, int length);
// The decimal value after leading white space and one sign; digits beyond
// what fits are ignored.
int ParseDecimal(const char16_t* text, int length);

}  // namespace velka
