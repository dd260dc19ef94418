#pragma once

#include "ecmascript/values/string_value.h"

namespace velka {

// Room for a number's text and its terminator.
inline constexpr int kNumberTextChars = 44;

// The number-to-string text ("NaN", "0" for both zeros, else the shortest
// form that reads back), appended to a string or written widened and
// 0-terminated into a buffer of kNumberTextChars characters.
StringValue* AppendNumberText(double number, StringValue* string);
char16_t* FormatNumberText(double number, char16_t* buffer);

}  // namespace velka
