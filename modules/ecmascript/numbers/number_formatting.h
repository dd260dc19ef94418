#pragma once

namespace velka {

// A buffer of this size holds every text of the four functions below.
inline constexpr int kNumberTextCapacity = 44;

// The text of the number-to-string conversion (not for NaN or zero, which
// the callers write themselves): plain decimal for 10^-7 < |value| < 10^21,
// else exponential, with the shortest digits that read back.
char* NumberToText(char* buffer, double value);

// Number.prototype.toFixed: exactly `places` (0 to 20) digits after the point.
char* NumberToFixedText(char* buffer, double value, int places);

// Number.prototype.toExponential: `places` (0 to 20) digits after the point
// of the mantissa, or -1 for as many as needed.
char* NumberToExponentialText(char* buffer, double value, int places);

// Number.prototype.toPrecision: `precision` (1 to 21) significant digits.
char* NumberToPrecisionText(char* buffer, double value, int precision);

}  // namespace velka
