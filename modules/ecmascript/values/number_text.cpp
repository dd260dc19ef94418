/*
 * Writes numbers as script text, taking a short path for NaN, zero and exact integers and leaving
 * the rest to NumberToText. Both public functions format into a local buffer first.
 */
#include "ecmascript/values/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ecmascript/numbers/number_formatting.h"

namespace velka {

namespace {

// Integers below 2^53 in magnitude are their plain decimal digits.
constexpr double kPlainIntegerLimit = 9007199254740992.0;

// Fills the buffer from its end, so the text starts somewhere inside it: -120 is written as 0, 2,
// 1, then the sign.
const char* IntegerText(double number, char (&buffer)[kNumberTextCapacity]) {
    char* at = buffer + kNumberTextCapacity;
    *--at = '\0';
    auto rest = static_cast<uint64_t>(number < 0 ? -number : number);
    do {
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (number < 0) *--at = '-';
    return at;
}

// The result is a literal or points into the buffer, so it must be used while the buffer lives.
// The zero test also catches -0; infinities fail the range test and go to NumberToText.
const char* NumberText(double number, char (&buffer)[kNumberTextCapacity]) {
    if (std::isnan(number)) return "NaN";
    if (number == 0) return "0";
    if (number > -kPlainIntegerLimit && number < kPlainIntegerLimit && number == std::trunc(number)) {
        return IntegerText(number, buffer);
    }
    return NumberToText(buffer, number);
}

}  // namespace

StringValue* AppendNumberText(double number, StringValue* string) {
    char buffer[kNumberTextCapacity];
    return AppendAscii(string, NumberText(number, buffer), -1);
}

char16_t* FormatNumberText(double number, char16_t* out) {
    char buffer[kNumberTextCapacity];
    const char* text = NumberText(number, buffer);
    size_t i = 0;
    for (; text[i]; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
    return out;
}

}  // namespace velka
