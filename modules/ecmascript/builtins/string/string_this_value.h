#pragma once

#include "ecmascript/runtime/script_frame.h"

namespace velka {

struct StringValue;

// The resume word of a String method whose this value is being converted;
// it lies above every word of the argument conversion.
inline constexpr int kStringThisConverted = 0x40000000;

// The method's this value as a string: a primitive wrapper's value directly,
// any other object through a to-string frame. 0 with the string, else the
// word or result to answer.
[[nodiscard]] int ThisString(ScriptFrame* own_frame, StringValue** out);

// Converts this, then the arguments by the signature; 0 when both are
// ready, with the arguments in the own frame's slots from 0 up (the string
// of this may lie above them).
[[nodiscard]] int PrepareStringMethod(ScriptFrame* caller_frame, ScriptFrame* own_frame, const char* signature, StringValue** self);

}  // namespace velka
