#pragma once

#include <cstdint>
#include <limits>

#include "ecmascript/values/script_value.h"

namespace velka {

class ScriptObject;

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Conversions of primitive values (objects go through ToPrimitive first;
// values already of the target kind pass through unchanged).
ScriptValue PrimitiveToString(ScriptValue value);
ScriptValue PrimitiveToNumber(ScriptValue value);
ScriptValue PrimitiveToBoolean(ScriptValue value);

// The number made integral: 0 for NaN and the infinities, else its integral
// part cut toward zero with the sign kept.
ScriptValue NumberToInteger(ScriptValue value);
// ECMA-262 9.5 and 9.6: the number modulo 2^32 as a signed or unsigned
// 32-bit integer, 0 for NaN and the infinities.
// The modulo reduction for numbers outside the signed 32-bit range.
int32_t WrapDoubleToInt32(double number);
inline int32_t DoubleToInt32(double number) {
    // Inside the range the conversion is the truncation; NaN fails both tests.
    if (number > -2147483649.0 && number < 2147483648.0) return static_cast<int32_t>(number);
    return WrapDoubleToInt32(number);
}
inline int32_t ValueToInt32(ScriptValue value) {
    return DoubleToInt32(value.AsNumber());
}
inline uint32_t ValueToUint32(ScriptValue value) {
    return static_cast<uint32_t>(DoubleToInt32(value.AsNumber()));
}

// The numeric-string grammar: white space, a sign, "Infinity", "0x" digits
// (unless strict) or a decimal number, white space. The text ends in a 0.
// allowTrailing accepts any text after the number; strict makes the empty
// text NaN and refuses hexadecimal.
double StringToNumber(const char16_t* chars, bool allow_trailing, bool strict);
// Digits of a radix from 2 to 36 (10 reads decimal text with fraction and
// exponent); end receives the first character not used.
double ParseRadixInteger(const char16_t* chars, const char16_t** end, int radix);
double ParseDecimalPrefix(const char16_t* chars, const char16_t** end);

}  // namespace velka
