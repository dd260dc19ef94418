#pragma once

#include <cstdint>

#include "ecmascript/values/script_value.h"

namespace velka {

class ScriptObject;
struct ScriptFrame;
struct StringValue;

// Hints of the conversion to a primitive.
inline constexpr int kHintNone = 0;
inline constexpr int kHintNumber = 3;
inline constexpr int kHintString = 5;

// A native routine: (caller frame holding the arguments, own frame, magic)
// -> a frame result. A routine that needs script code to run (a conversion
// calling toString or valueOf, a call) pushes a frame and answers the
// resume word of its next step; it is run again with that word once the
// frame finished, whose result is then on top of its own stack and whose
// status is in its own frame's status.
using NativeRoutine = int (*)(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic);

// The quick form of a routine, for a call whose this value and arguments
// (as the call passes them: a primitive this stays primitive) need no
// conversion: true with the call's answer when nothing else is to be done
// (no script code runs, no error is raised); false, having changed
// nothing, sends the call to the routine.
using QuickRoutine = bool (*)(ScriptValue this_value, const ScriptValue* arguments, uint32_t count, int magic,
                              ScriptValue* answer);

// Converts every argument by its signature letter onto the own frame ("n"
// number, "p" primitive by the number hint, "s" string, "S" string or null,
// "b" boolean, anything else kept; the last letter serves the arguments
// beyond the signature, an empty signature keeps everything). 0 when done, else a resume word to answer or
// a frame result (a conversion failed).
[[nodiscard]] int ConvertArguments(ScriptFrame* caller_frame, ScriptFrame* own_frame, const char* signature, int length);

// The body of the to-primitive frames: calls valueOf and toString in the
// order of the hint and produces the first primitive result.
[[nodiscard]] int ToPrimitiveStep(ScriptObject* object, ScriptFrame* frame, int hint);
// The body of the to-string frame.
[[nodiscard]] int ToStringStep(ScriptValue value, ScriptFrame* frame);

// Appends "function <name>() { [native code] }" (no name part when null).
StringValue* AppendNativeSourceText(StringValue* string, const StringValue* name);

}  // namespace velka
