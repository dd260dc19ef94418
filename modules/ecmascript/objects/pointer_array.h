#pragma once

#include <cstdint>

namespace velka {

// A collected array of cell pointers (cell type 4): capacity, count, then
// the pointers; the collector traces the first count entries.
struct PointerArray {
    uint32_t capacity;
    uint32_t count;

    void** Items() { return reinterpret_cast<void**>(this + 1); }
    void* const* Items() const { return reinterpret_cast<void* const*>(this + 1); }
};

// An empty array with room for capacity pointers; out of memory throws.
PointerArray* NewPointerArray(uint32_t capacity);
// A copy with twice the capacity, or the largest one a cell can hold when
// that is less; out of memory throws (-4003 when the array is as large as it
// can be).
PointerArray* GrowPointerArray(const PointerArray* array);

void TracePointerArray(void* cell);

}  // namespace velka
