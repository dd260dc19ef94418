/*
 * Hands out 8-byte aligned pieces from the front of the current block and starts a new block when
 * the rest is too short. No destructors run on Release, so objects made here must not own anything
 * outside the arena.
 */
#include "ecmascript/regexp/pattern_arena.h"

#include <new>

#include "core/allocation.h"

namespace velka {

void* PatternArena::Allocate(std::size_t size) {
    // Rounds up to a multiple of 8: 13 becomes 16.
    size = (size + 7) & ~std::size_t{7};
    if (size > kBlockSize) {
        // A block of its own, kept behind the current one so that the
        // current block's free space stays usable.
        auto* block = static_cast<Block*>(AllocateOrThrow(kHeader + size));
        if (blocks_) {
            block->previous = blocks_->previous;
            blocks_->previous = block;
        } else {
            block->previous = nullptr;
            blocks_ = block;
        }
        return reinterpret_cast<char*>(block) + kHeader;
    }
    // The null test covers the time before the first ordinary block, even for size 0.
    if (static_cast<std::size_t>(end_ - free_) < size || !free_) {
        auto* block = static_cast<Block*>(AllocateOrThrow(kHeader + kBlockSize));
        block->previous = blocks_;
        blocks_ = block;
        free_ = reinterpret_cast<char*>(block) + kHeader;
        end_ = free_ + kBlockSize;
    }
    void* result = free_;
    free_ += size;
    return result;
}

void PatternArena::Release() {
    while (blocks_) {
        Block* previous = blocks_->previous;
        Deallocate(blocks_);
        blocks_ = previous;
    }
    free_ = nullptr;
    end_ = nullptr;
}

}  // namespace velka
