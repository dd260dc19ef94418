#include "ecmascript/runtime/script_frame.h"

#include <cstring>

#include "core/allocation.h"

namespace velka {

void ScriptFrame::Reserve(uint32_t count) {
    if (count <= stackCapacity) return;
    uint64_t capacity = stackCapacity ? stackCapacity : 4;
    while (capacity < count) capacity *= 3;
    auto* data = static_cast<ScriptValue*>(AllocateOrThrow(sizeof(ScriptValue) * capacity));
    if (stackCount) std::memcpy(static_cast<void*>(data), stackData, sizeof(ScriptValue) * stackCount);
    Deallocate(stackData);
    stackData = data;
    stackCapacity = static_cast<uint32_t>(capacity);
}

void ScriptFrame::FillTo(uint32_t count) {
    Reserve(count);
    while (stackCount < count) stackData[stackCount++] = ScriptValue::Undefined();
}

void ScriptFrame::FreeStack() {
    Deallocate(stackData);
    stackData = nullptr;
    stackCapacity = stackCount = 0;
}

}  // namespace velka
