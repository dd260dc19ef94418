/*
 * Carves blocks by moving a used mark forward through one heap block that the chunk owns.
 */
#include "core/memory/memory_pool_chunk.h"

#include "core/memory/local_heap.h"

namespace velka {

MemoryPoolChunk::~MemoryPoolChunk() {
    LocalHeapFree(block, capacity);
}

void* MemoryPoolChunk::Carve(std::uint32_t size, bool aligned) {
    std::uint32_t start = used;
    if (aligned) {
        start = (used + 3) & ~3u;
        // In a chunk shrunk to 5 bytes, 5 rounds up to 8; without this clamp, capacity - start
        // would wrap to a huge number.
        if (start > capacity) start = capacity;
    }
    if (capacity - start < size) return nullptr;
    used = start + size;
    return block + start;
}

void MemoryPoolChunk::Shrink() {
    LocalHeapShrink(block, capacity, used);
    capacity = used;
    shrunk = 1;
}

}  // namespace velka
