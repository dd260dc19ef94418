#include "ecmascript/objects/pointer_array.h"

#include <cstring>

#include "ecmascript/gc/garbage_collector.h"

namespace velka {

PointerArray* NewPointerArray(uint32_t capacity) {
    size_t size = sizeof(PointerArray) + sizeof(void*) * static_cast<size_t>(capacity);
    auto* array = static_cast<PointerArray*>(AllocateCell(size, CellType::kPointerArray));
    array->capacity = capacity;
    array->count = 0;
    return array;
}

PointerArray* GrowPointerArray(const PointerArray* array) {
    PointerArray* grown = NewPointerArray(array->capacity * 2);
    std::memcpy(grown->Items(), array->Items(), sizeof(void*) * array->count);
    grown->count = array->count;
    return grown;
}

void TracePointerArray(void* cell) {
    auto* array = static_cast<PointerArray*>(cell);
    for (uint32_t i = 0; i < array->count; ++i) GcPush(array->Items()[i]);
}

}  // namespace velka
