#pragma once

#include <cstdint>

#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/values/script_value.h"

namespace velka {

// One activation record of an execution context: a value stack, what the
// frame runs (kind and target), where it stands (resume word) and the
// result of the last frame that finished above it (status). Frames live in
// blocks and never move while they exist; the value stack's storage stays
// with the slot when the frame is popped and is reused by the next frame.
struct ScriptFrame {
    uint32_t stack_capacity = 0;
    uint32_t stack_count = 0;
    ScriptValue* stack_data = nullptr;
    FrameKind kind = FrameKind::kCode;
    // Call frames: 1 when the call supplies its own this value.
    int32_t sub_kind = 0;
    uint32_t resume = 0;
    int32_t status = kFrameDoneValue;
    // Code object, function object, stack index or host status, by kind.
    void* target = nullptr;

    // Storage grows from nothing to 4 values, then triples; out of memory
    // throws -2.
    void Push(ScriptValue value) {
        if (stack_count == stack_capacity) Reserve(stack_count + 1);
        stack_data[stack_count++] = value;
    }
    ScriptValue Pop() { return stack_data[--stack_count]; }
    ScriptValue& Top() { return stack_data[stack_count - 1]; }
    // The value n places below the top (0 is the top).
    ScriptValue& Below(uint32_t n) { return stack_data[stack_count - 1 - n]; }
    void Drop(uint32_t n) { stack_count -= n; }
    // Grows the stack to at least count values, pushing undefined.
    void FillTo(uint32_t count) {
        if (count > stack_capacity) Reserve(count);
        while (stack_count < count) stack_data[stack_count++] = ScriptValue::Undefined();
    }
    void Reserve(uint32_t count);

    int32_t TargetNumber() const { return static_cast<int32_t>(reinterpret_cast<intptr_t>(target)); }
    void SetTargetNumber(int32_t number) { target = reinterpret_cast<void*>(static_cast<intptr_t>(number)); }

    // Frees the storage (when the frame's block is released).
    void FreeStack();
};

}  // namespace velka
