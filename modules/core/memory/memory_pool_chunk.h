#pragma once

#include <cstdint>

#include "core/containers/list_link.h"

namespace velka {

// One block of a MemoryPool, handed out from its start and never freed
// piece by piece.
class MemoryPoolChunk final : public ListLink {
public:
    MemoryPoolChunk(char* block, std::uint32_t capacity) : block(block), capacity(capacity) {}
    // Frees the block.
    ~MemoryPoolChunk() override;

    // A block of size bytes from the free part, or null when it does not
    // fit. Aligned carving first rounds the used size up to a multiple of 4.
    void* Carve(std::uint32_t size, bool aligned);
    // Gives back the part beyond the used size.
    void Shrink();

    char* block;
    // 16320 bytes for a standard chunk, the request for a large one, the used
    // size after shrinking.
    std::uint32_t capacity;
    std::uint32_t used = 0;
    int shrunk = 0;
};

}  // namespace velka
