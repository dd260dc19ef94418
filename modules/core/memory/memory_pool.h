#pragma once

#include <cstdint>

#include "core/containers/list_head.h"

namespace velka {

class MemoryPoolChunk;

// Hands out many small blocks that die together (attribute texts of a
// document, payloads of records being read, strings duplicated while a
// document is parsed). Blocks are carved from chunks of 16320 bytes and are
// never freed one by one: FreeAll frees them all. An accounted pool counts
// its chunks in the memory manager's document-memory counter. The last chunk
// serves the requests; it is cut back to its used size when a request no
// longer fits it, and regrown in place when it is used again.
class MemoryPool {
public:
    static constexpr std::uint32_t kChunkSize = 16320;

    // accounted: 1 to count the chunks as document memory.
    explicit MemoryPool(int accounted = 0) : accounted_(accounted) {}
    virtual ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // Deletes every chunk and takes their capacities off the accounting.
    void FreeAll();
    // A block of size bytes at a multiple of 4 from its chunk's start (good
    // for texts and 32-bit values), or null when memory is short. Requests
    // above kChunkSize get a chunk of their own.
    void* Allocate(std::uint32_t size);
    // The same without alignment, for requests that fit a standard chunk;
    // null for larger requests.
    void* AllocateSmall(std::uint32_t size);
    // Cuts the last chunk back to its used size.
    void ShrinkLast();
    // Adds to (positive, with the limit enforced at once) or takes from
    // (negative) the document-memory counter when the pool is accounted and
    // the memory manager exists.
    void Account(std::int64_t bytes);

    int CountChunks() const;
    std::uint32_t TotalSize() const;
    // For the n-th chunk, counting from 1: its capacity, its used size through
    // out; 0 and 0 when there is no such chunk.
    std::uint32_t GetChunkUsed(int n, std::uint32_t& out) const;
    // The block of the n-th chunk (from 1), null when there is none.
    void* GetChunkData(int n) const;

private:
    void* AllocateFromLast(std::uint32_t size, bool aligned);
    MemoryPoolChunk* LastChunk() const;
    MemoryPoolChunk* ChunkAt(int n) const;
    MemoryPoolChunk* NewChunk(std::uint32_t capacity);

    ListHead chunks_;
    int accounted_;
};

}  // namespace velka
