/*
 * Turns a double into bare significant digits plus a decimal point position, once through
 * std::to_chars and once through DoubleToDigits, so that tests can compare the two with ==.
 */
#include "numbers/decimal_oracle.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "ecmascript/numbers/double_to_digits.h"

namespace velka::testing {

DigitForm ShortestReference(double value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    std::string mantissa(text, result.ptr);
    auto e = mantissa.find('e');
    DigitForm form;
    for (std::size_t i = 0; i < e; ++i) {
        if (mantissa[i] != '.') form.digits += mantissa[i];
    }
    while (form.digits.size() > 1 && form.digits.back() == '0') form.digits.pop_back();
    // The printed exponent counts from after the first digit, the form from before it: 123.45
    // prints as 1.2345e+02, giving digits 12345 and point 3.
    form.decimal_point = std::atoi(mantissa.c_str() + e + 1) + 1;
    return form;
}

DigitForm DigitsOf(double value, int mode, int ndigits) {
    int point = 0;
    int negative = 0;
    char* digits = DoubleToDigits(value, mode, ndigits, point, negative);
    DigitForm form{digits, point};
    FreeDigits(digits);
    return form;
}

}  // namespace velka::testing
