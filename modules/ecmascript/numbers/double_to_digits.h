#pragma once

namespace velka {

// Digit modes of DoubleToDigits (6 to 9 give the same results as 2 to 5).
inline constexpr int kDigitsShortest = 0;       // shortest text that reads back, the nearer on a choice
inline constexpr int kDigitsShortestStrict = 1; // the same, never a text half-way to a neighbour
inline constexpr int kDigitsSignificant = 2;    // ndigits significant digits
inline constexpr int kDigitsFixed = 3;          // up to ndigits places after the point

// The decimal point given with the texts "NaN" and "Infinity".
inline constexpr int kSpecialDecimalPoint = 9999;

// Turns a double into its decimal digits: the value is 0.d1d2d3... times
// 10^decimalPoint. `negative` receives the sign bit. The text holds digits
// only, without trailing zeros ("0" for zero); NaN and the infinities give
// "NaN" and "Infinity" with decimalPoint 9999. The text is the caller's
// until FreeDigits, and at the latest until the next DoubleToDigits, which
// releases it. Throws the out-of-memory status.
char* DoubleToDigits(double value, int mode, int ndigits, int& decimal_point, int& negative,
                     char** end = nullptr);

// Releases a digit text of DoubleToDigits.
void FreeDigits(char* digits);

}  // namespace velka
