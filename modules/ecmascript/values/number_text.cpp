#include "ecmascript/values/number_text.h"

#include <cmath>
#include <cstring>

#include "ecmascript/numbers/number_formatting.h"

namespace velka {

namespace {

const char* NumberText(double number, char (&buffer)[kNumberTextCapacity]) {
    if (std::isnan(number)) return "NaN";
    if (number == 0) return "0";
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
