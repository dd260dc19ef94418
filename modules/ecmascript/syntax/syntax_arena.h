#pragma once

#include <cstddef>
#include <new>

namespace velka {

// One record of an arena chain. The chain is linked newest first; freeing it
// calls every record's deleting destructor.
class ArenaRecord {
public:
    virtual ~ArenaRecord() = default;
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

    ArenaRecord* older = nullptr;
};

// The syntax arena: every node, copied name and regular-expression text of one
// compilation lives here and is freed with the chain as a whole. Small requests
// come from blocks; a request too large for a block gets a buffer of its own,
// linked directly behind the newest block so that the block keeps serving.
// Allocation failures throw -2: the arena never answers null.
class SyntaxArena {
public:
    static constexpr std::size_t kBlockSpace = 1016;
    static constexpr std::size_t kLargeRequest = 1008;

    // Memory from the engine's current arena, rounded up to 8 bytes. A
    // current arena is started when there is none.
    static void* Allocate(std::size_t size);

    // A new chain of one empty block.
    static ArenaRecord* NewChain();

    // Calls the deleting destructor of every record of the chain.
    static void FreeChain(ArenaRecord* chain);

    // The engine's current arena (the newest record of its chain), or null.
    static ArenaRecord*& Current();
};

// Placement helper: constructs a T in the current syntax arena. Arena objects
// are never destroyed one by one, so T must not need its destructor run.
template <typename T, typename... Args>
T* NewInArena(Args&&... args) {
    return new (SyntaxArena::Allocate(sizeof(T))) T(static_cast<Args&&>(args)...);
}

}  // namespace velka
