#pragma once

#include <cstdint>

#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/runtime/script_frame.h"
#include "ecmascript/values/script_value.h"

namespace velka {

// Helpers of the native routines: reading the arguments on the caller's
// frame (or, once converted, on the own frame) and answering a value.

// Whether the caller passed argument n.
inline bool HasArgument(const ScriptFrame* caller_frame, uint32_t n) {
    return n < caller_frame->stack_count;
}

// Argument n, undefined when the caller passed fewer.
inline ScriptValue Argument(const ScriptFrame* caller_frame, uint32_t n) {
    return HasArgument(caller_frame, n) ? caller_frame->stack_data[n] : ScriptValue::Undefined();
}

// Whether argument n was passed and is not undefined.
inline bool Defined(const ScriptFrame* caller_frame, uint32_t n) {
    return !Argument(caller_frame, n).IsUndefined();
}

// Argument n once ConvertArguments has made it a number on the own frame.
inline double NumberArgument(const ScriptFrame* own_frame, uint32_t n) {
    return own_frame->stack_data[n].AsNumber();
}

// Leaves the value as the routine's result.
inline int Answer(ScriptFrame* own_frame, ScriptValue value) {
    own_frame->Push(value);
    return kFrameReturned;
}

inline int AnswerNumber(ScriptFrame* own_frame, double value) {
    return Answer(own_frame, ScriptValue::Number(value));
}

}  // namespace velka
