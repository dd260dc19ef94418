/*
 * Carves allocations out of a list of chunks and releases them all together, with no way to free a
 * single block. Small requests are served by the last chunk only; when it is full it is cut back
 * and a new one is appended, while large requests get a chunk of their own. Changes of capacity go
 * through Account, which keeps the memory manager's document counter in step for pools that are
 * accounted.
 */
#include "core/memory/memory_pool.h"

#include <new>

#include "core/memory/local_heap.h"
#include "core/memory/memory_manager.h"
#include "core/memory/memory_pool_chunk.h"

namespace velka {

namespace {

// A chunk cut back to this size or more is not worth regrowing.
constexpr std::uint32_t kRegrowLimit = 14320;

}  // namespace

MemoryPool::~MemoryPool() {
    FreeAll();
}

void MemoryPool::FreeAll() {
    // The total must be read first, since deleting the chunks empties the list it is summed from.
    std::int64_t total = TotalSize();
    chunks_.DeleteAll();
    Account(-total);
}

MemoryPoolChunk* MemoryPool::LastChunk() const {
    return static_cast<MemoryPoolChunk*>(chunks_.Last());
}

// Chunks are numbered from 1, so n = 3 follows two links; numbers below 1 or past the end give
// null.
MemoryPoolChunk* MemoryPool::ChunkAt(int n) const {
    ListLink* link = n >= 1 ? chunks_.First() : nullptr;
    while (link && --n > 0) link = link->Next();
    return static_cast<MemoryPoolChunk*>(link);
}

MemoryPoolChunk* MemoryPool::NewChunk(std::uint32_t capacity) {
    void* block = LocalHeapAllocate(capacity);
    if (!block) return nullptr;
    auto* chunk = new (std::nothrow) MemoryPoolChunk(static_cast<char*>(block), capacity);
    // Until a chunk object exists nothing else holds the block, so it is given back here.
    if (!chunk) LocalHeapFree(block, capacity);
    return chunk;
}

void* MemoryPool::AllocateFromLast(std::uint32_t size, bool aligned) {
    if (MemoryPoolChunk* last = LastChunk()) {
        // A chunk that was cut back is first grown again where it lies, which saves a new mapping;
        // if the growth fails, its remaining room is still tried.
        if (last->shrunk && last->capacity < kRegrowLimit &&
            LocalHeapGrowInPlace(last->block, last->capacity, kChunkSize)) {
            Account(kChunkSize - last->capacity);
            last->capacity = kChunkSize;
            last->shrunk = 0;
        }
        if (void* block = last->Carve(size, aligned)) return block;
        std::uint32_t before = last->capacity;
        last->Shrink();
        // Widened to signed 64 bits before the negation: giving back 300 bytes must be -300, while
        // negating the unsigned difference would give a huge positive number.
        Account(-static_cast<std::int64_t>(before - last->capacity));
    }
    MemoryPoolChunk* chunk = NewChunk(kChunkSize);
    if (!chunk) return nullptr;
    Account(kChunkSize);
    chunk->AppendTo(&chunks_);
    return chunk->Carve(size, aligned);
}

void* MemoryPool::Allocate(std::uint32_t size) {
    if (size <= kChunkSize) return AllocateFromLast(size, true);
    // A chunk of its own, placed before the last chunk, which keeps serving
    // the small requests.
    MemoryPoolChunk* chunk = NewChunk(size);
    if (!chunk) return nullptr;
    void* block = chunk->Carve(size, true);
    chunk->shrunk = 1;
    Account(size);
    if (MemoryPoolChunk* last = LastChunk()) {
        // The last chunk moves up one number for ChunkAt.
        chunk->InsertBefore(last);
    } else {
        chunk->AppendTo(&chunks_);
    }
    return block;
}

void* MemoryPool::AllocateSmall(std::uint32_t size) {
    // Larger requests are refused, not given a chunk of their own as in Allocate.
    return size <= kChunkSize ? AllocateFromLast(size, false) : nullptr;
}

void MemoryPool::ShrinkLast() {
    if (MemoryPoolChunk* last = LastChunk()) {
        std::uint32_t before = last->capacity;
        last->Shrink();
        Account(-static_cast<std::int64_t>(before - last->capacity));
    }
}

void MemoryPool::Account(std::int64_t bytes) {
    MemoryManager* manager = GlobalMemoryManager;
    // Without a manager nothing is counted, so a pool can still be freed after the manager is
    // gone.
    if (accounted_ != 1 || !manager || bytes == 0) return;
    if (bytes > 0) {
        // Growth enforces the limit at once, so an allocation from an accounted pool can make
        // cached documents free their content before it returns.
        manager->AddUsed(static_cast<std::uint32_t>(bytes), true);
    } else {
        manager->SubtractUsed(static_cast<std::uint32_t>(-bytes));
    }
}

int MemoryPool::CountChunks() const {
    int count = 0;
    for (ListLink* link = chunks_.First(); link; link = link->Next()) ++count;
    return count;
}

std::uint32_t MemoryPool::TotalSize() const {
    std::uint32_t total = 0;
    for (ListLink* link = chunks_.First(); link; link = link->Next())
        total += static_cast<MemoryPoolChunk*>(link)->capacity;
    return total;
}

std::uint32_t MemoryPool::GetChunkUsed(int n, std::uint32_t& out) const {
    MemoryPoolChunk* chunk = ChunkAt(n);
    // A number without a chunk gives 0 for both the used size and the capacity.
    out = chunk ? chunk->used : 0;
    return chunk ? chunk->capacity : 0;
}

void* MemoryPool::GetChunkData(int n) const {
    MemoryPoolChunk* chunk = ChunkAt(n);
    return chunk ? chunk->block : nullptr;
}

}  // namespace velka
