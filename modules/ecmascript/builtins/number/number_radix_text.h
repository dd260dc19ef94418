#pragma once

namespace velka {

// Room for the longest radix text: 1024 binary digits of the largest
// double, a sign and the terminator.
inline constexpr int kRadixTextCapacity = 1100;

// The digits of an integral finite number in radix 2 to 36 (lower-case
// letters, "-" for negative values) into buffer, terminated; answers the
// buffer. Exact for every integer below 2^53.
char* NumberToRadixText(char* buffer, double value, int radix);

// Number.prototype.toString's choice: true when value in radix needs the
// decimal conversion instead (radix 10 or outside 2 to 36, or a value that
// is NaN, infinite or not an integer).
bool RadixNeedsDecimalText(double value, int radix);

}  // namespace velka
