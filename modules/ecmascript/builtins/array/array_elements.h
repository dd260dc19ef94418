#pragma once

#include <cstdint>

#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

// "length" of an object read by name without running script code.
ScriptValue GetLengthValue(ScriptObject* object);

// Own stack slots 0 .. count - 1 hold values a method needs as numbers:
// converts them in order, in place, objects through to-primitive frames
// (hint Number) whose resume words are slot + 1. Call it with the resume
// word at or below count; 0 when every slot holds a number, else the word
// or failure status to answer.
[[nodiscard]] int NumbersInPlace(ScriptFrame* own_frame, uint32_t count);

// Puts the length of this into own slot 0 and makes it a number (see
// NumbersInPlace, resume word 1); 0 when it is there.
[[nodiscard]] int ReadLengthStep(ScriptFrame* own_frame);

// A length as the unsigned 32-bit integer it stands for (ECMA-262 ToUint32:
// truncated toward zero, modulo 2^32).
uint32_t LengthIndex(double length);

// The length of an array object (its own "length" is always a number).
uint32_t ArrayLengthIndex(ScriptObject* array);

// Stores "length" as a number; answers the put's answer (an array answers
// kBadLength for a length beyond 2^32 - 1).
[[nodiscard]] PutAnswer WriteArrayLength(ScriptObject* object, double length);

// A relative position (negative counts from the end) made integral and
// clamped to 0 .. length.
uint32_t RelativePosition(ScriptValue position, uint32_t length);

}  // namespace velka
