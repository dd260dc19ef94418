#pragma once

#include "ecmascript/values/script_value.h"

namespace velka {

// The value operations of the interpreter on primitives (objects are made
// primitive by conversion frames first).

// a + b of two primitives: their texts concatenated when either is a
// string (ConcatStrings), else the sum of their numbers.
ScriptValue AddValues(ScriptValue a, ScriptValue b);
// a < b by strings when both are strings, else by numbers (NaN: false).
bool LessThan(ScriptValue a, ScriptValue b, bool or_equal);
bool StrictEquals(ScriptValue a, ScriptValue b);
// The type name of typeof.
ScriptValue TypeOfValue(ScriptValue value);
// The type tests of CHECK_TYPE and TEST_TYPE; false for unknown tests.
// Test 0 (an object, the test before every call) is answered inline.
bool PassesOtherTypeTest(ScriptValue value, int test);
inline bool PassesTypeTest(ScriptValue value, int test) {
    return test == 0 ? value.IsObject() : PassesOtherTypeTest(value, test);
}
// A number when the value denotes an array index, else a string (objects
// are converted before).
ScriptValue ToPropertyKey(ScriptValue value);
// The index of a text of decimal digits without a leading zero whose value
// fits 32 bits unsigned.
bool TextIsArrayIndex(const char16_t* chars, uint32_t length, uint32_t* index);

}  // namespace velka
