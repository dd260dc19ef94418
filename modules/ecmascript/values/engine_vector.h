#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/allocation.h"

namespace velka {

// Growable array of words on the platform heap. A plain record (capacity,
// count, items) so that it can live inside the engine state block; Clear
// frees the storage. Growth failure throws -2.
template <typename Item>
struct EngineVector {
    int32_t capacity = 0;
    int32_t count = 0;
    Item* items = nullptr;

    // Reallocates to max(n, 4) items, keeping the items that fit; the count
    // drops when the new capacity is smaller.
    void Resize(int32_t n) {
        int32_t new_capacity = std::max(n, 4);
        auto* new_items = static_cast<Item*>(AllocateOrThrow(sizeof(Item) * new_capacity));
        int32_t kept = std::min(count, new_capacity);
        if (kept > 0) std::memcpy(static_cast<void*>(new_items), items, sizeof(Item) * kept);
        Deallocate(items);
        items = new_items;
        capacity = new_capacity;
        count = kept;
    }

    void Push(Item item) {
        if (count >= capacity || !items) Resize(capacity * 2);
        items[count++] = item;
    }

    // Lowers the count and answers the old one.
    int32_t Pop() { return count > 0 ? count-- : 0; }

    void SetCount(int32_t n) {
        if (n > capacity) Resize(n);
        count = n;
    }

    void Clear() {
        Deallocate(items);
        items = nullptr;
        capacity = 0;
        count = 0;
    }
};

using EngineIntVector = EngineVector<int32_t>;
using EnginePointerVector = EngineVector<void*>;

}  // namespace velka
