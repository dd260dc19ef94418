#pragma once

#include <string>

// Independent references for the decimal conversion tests: the C library's
// strtod and std::to_chars.
namespace velka::testing {

struct DigitForm {
    std::string digits;  // no trailing zeros
    int decimal_point = 0;  // value = 0.digits x 10^decimalPoint
    bool operator==(const DigitForm&) const = default;
};

// The shortest round-trip digits of std::to_chars.
DigitForm ShortestReference(double value);

// The digits of DoubleToDigits in a mode, released again.
DigitForm DigitsOf(double value, int mode, int ndigits = 0);

}  // namespace velka::testing
