/*
 * Grows and frees the value stack behind a frame; storage already large enough is left alone.
 */
#include "ecmascript/runtime/script_frame.h"

#include <cstring>

#include "core/allocation.h"

namespace velka {

void ScriptFrame::Reserve(uint32_t count) {
    if (count <= stack_capacity) return;
    // Capacities run 4, 12, 36: a request for 13 with 4 held gives 36. The 64-bit type keeps the
    // tripling from wrapping.
    uint64_t capacity = stack_capacity ? stack_capacity : 4;
    while (capacity < count) capacity *= 3;
    // Allocating before the old storage is freed leaves the stack intact if this throws.
    auto* data = static_cast<ScriptValue*>(AllocateOrThrow(sizeof(ScriptValue) * capacity));
    if (stack_count) std::memcpy(static_cast<void*>(data), stack_data, sizeof(ScriptValue) * stack_count);
    Deallocate(stack_data);
    stack_data = data;
    stack_capacity = static_cast<uint32_t>(capacity);
}

void ScriptFrame::FreeStack() {
    Deallocate(stack_data);
    stack_data = nullptr;
    stack_capacity = stack_count = 0;
}

}  // namespace velka
