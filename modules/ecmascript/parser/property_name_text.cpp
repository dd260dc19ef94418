/*
 * Turns a numeric property name into arena text; NaN and zero are answered here, and -0 gives "0"
 * because it compares equal to 0.
 */
#include "ecmascript/parser/property_name_text.h"

#include "ecmascript/numbers/number_formatting.h"
#include "ecmascript/parser/parse_context.h"

namespace velka {

const char16_t* PropertyNameText(double number) {
    char text[kNumberTextCapacity];
    const char* narrow;
    if (number != number)
        narrow = "NaN";
    else if (number == 0)
        narrow = "0";
    else
        narrow = NumberToText(text, number);
    // Needs no terminator of its own, since CopyToArena takes the length and adds one.
    char16_t wide[kNumberTextCapacity];
    int length = 0;
    for (; narrow[length]; ++length) wide[length] = static_cast<unsigned char>(narrow[length]);
    return CopyToArena(wide, length);
}

}  // namespace velka
