#include "ecmascript/objects/pointer_array.h"

#include <cstring>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/gc/gc_heap.h"

namespace velka {

PointerArray* NewPointerArray(uint32_t capacity) {
    size_t size = sizeof(PointerArray) + sizeof(void*) * static_cast<size_t>(capacity);
    auto* array = static_cast<PointerArray*>(AllocateCell(size, CellType::kPointerArray));
    array->capacity = capacity;
    array->count = 0;
    return array;
}

PointerArray* GrowPointerArray(const PointerArray* array) {
    // Doubling stops at the largest array a cell can hold, so that an array
    // may fill that one before growing fails (as too large).
    const uint32_t largest =
        static_cast<uint32_t>((kLargestBlockBytes - 15 - sizeof(PointerArray)) / sizeof(void*));
    const uint32_t doubled = array->capacity * 2;
    PointerArray* grown = NewPointerArray(array->capacity < largest && doubled > largest ? largest : doubled);
    std::memcpy(grown->Items(), array->Items(), sizeof(void*) * array->count);
    grown->count = array->count;
    return grown;
}

void TracePointerArray(void* cell) {
    auto* array = static_cast<PointerArray*>(cell);
    for (uint32_t i = 0; i < array->count; ++i) GcPush(array->Items()[i]);
}

}  // namespace velka
