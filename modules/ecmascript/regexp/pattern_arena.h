#pragma once

#include <cstddef>
#include <new>

namespace velka {

// Bump allocation for the nodes, class items and literal texts of one
// compiled pattern; everything is freed together by Release.
class PatternArena {
public:
    static constexpr std::size_t kBlockSize = 2000;

    // A block of `size` bytes, 8-byte aligned; throws the out-of-memory status.
    void* Allocate(std::size_t size);
    void Release();

    template <typename T, typename... Args>
    T* New(Args&&... args) {
        return new (Allocate(sizeof(T))) T(static_cast<Args&&>(args)...);
    }

private:
    struct Block {
        Block* previous;
    };
    static constexpr std::size_t kHeader = (sizeof(Block) + 7) & ~std::size_t{7};

    Block* blocks_ = nullptr;  // the current block, linked to the ones filled before
    char* free_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace velka
