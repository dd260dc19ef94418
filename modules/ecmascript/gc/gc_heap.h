#pragma once

#include <cstddef>
#include <cstdint>

#include "ecmascript/gc/cell_header.h"
#include "ecmascript/gc/gc_statistics.h"
#include "ecmascript/gc/mark_stack.h"
#include "ecmascript/values/engine_vector.h"

namespace velka {

class RootProvider;

inline constexpr int kSmallFreeLists = 16;  // list k holds free blocks of k x 8 bytes
inline constexpr size_t kLargeBlockBytes = 128;
// Large list b holds free blocks of kLargeBlockBytes << b bytes up to twice
// that (the last list: all larger ones).
inline constexpr int kLargeFreeLists = 16;
inline constexpr size_t kMinimumChunkBytes = 4064;
// Block sizes are kept in 20 bits of 8-byte units.
inline constexpr size_t kLargestBlockBytes = 0x7FFFFF;

// A platform heap allocation, or a block of huge pages, that holds blocks
// from first to end.
struct GcChunk {
    uintptr_t first;
    uintptr_t end;
    GcChunk* next;
    // The length of the huge-page block; 0 for a platform heap allocation.
    size_t mapped_bytes;
};

// A free block: a header word with only the size set, then the next free block.
struct FreeBlock {
    HeaderWord header;
    uint32_t unused;
    FreeBlock* next;
};

// The collected heap; part of the engine state.
struct GcHeap {
    int initialised = 0;
    // Ring of root providers (first one, or null when empty).
    RootProvider* root_providers = nullptr;
    // Addresses of variables that hold a cell pointer.
    void*** root_addresses = nullptr;
    int32_t root_address_capacity = 0;
    int32_t root_address_count = 0;
    // Objects the host keeps alive.
    EnginePointerVector protected_objects;
    // Chunks in ascending address order, and the last of them (new chunks
    // mostly come at higher addresses and are appended there at once).
    GcChunk* chunks = nullptr;
    GcChunk* last_chunk = nullptr;
    FreeBlock* small_free_lists[kSmallFreeLists] = {};
    // Free blocks of 128 bytes or more by size class, newest first in each.
    FreeBlock* large_free_lists[kLargeFreeLists] = {};
    MarkStack mark_stack;
    int marking = 0;
    int overflow = 0;
    size_t chunk_bytes = 0;
    size_t chunk_count = 0;
    // Bytes in live blocks plus bytes allocated since the last sweep.
    size_t bytes_in_use = 0;
    size_t live_bytes = 0;
    size_t free_bytes = 0;
    // An allocation was refused at the ceiling since the last collection:
    // the next chance collects whatever was allocated since.
    int ceiling_refused = 0;
    int mark_stack_depth = 0;
    int mark_stack_deepest = 0;
    GcStatistics statistics;
};

}  // namespace velka
