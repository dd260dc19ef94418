#pragma once

#include <cstdint>

#include "ecmascript/objects/script_object.h"

namespace velka {

// The length of an object as an array method reads it: "length" by name
// without running script code, as a number (an object length counts as 0).
double ReadArrayLength(ScriptObject* object);

// The length truncated toward zero and clamped to 0 .. 2^32 - 1.
uint32_t ReadArrayLengthIndex(ScriptObject* object);

// Stores "length" as a number.
void WriteArrayLength(ScriptObject* object, double length);

// A relative position (negative counts from the end) made integral and
// clamped to 0 .. length.
uint32_t RelativePosition(ScriptValue position, uint32_t length);

}  // namespace velka
