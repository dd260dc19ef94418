#include "ecmascript/builtins/number/number_radix_text.h"

#include <algorithm>
#include <cmath>

namespace velka {

bool RadixNeedsDecimalText(double value, int radix) {
    return radix < 2 || radix > 36 || radix == 10 || !std::isfinite(value) || std::trunc(value) != value;
}

char* NumberToRadixText(char* buffer, double value, int radix) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    bool negative = value < 0;
    double v = std::fabs(value);
    int length = 0;
    // The remainder is exact, and so is the division of the multiple of the
    // radix below 2^53; above it the digits follow the rounded quotients.
    while (v >= 1 && length < kRadixTextCapacity - 2) {
        double digit = std::fmod(v, radix);
        buffer[length++] = kDigits[static_cast<int>(digit)];
        v = std::floor((v - digit) / radix);
    }
    if (length == 0) buffer[length++] = '0';
    if (negative) buffer[length++] = '-';
    std::reverse(buffer, buffer + length);
    buffer[length] = 0;
    return buffer;
}

}  // namespace velka
