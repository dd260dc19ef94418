#include "ecmascript/syntax/syntax_arena.h"

#include <cstdint>

#include "core/allocation.h"

namespace velka {

namespace {

constexpr std::size_t RoundUp(std::size_t size) {
    return (size + 7) & ~std::size_t{7};
}

// A block hands out the bytes that follow its header.
class ArenaBlock final : public ArenaRecord {
public:
    ArenaBlock() : next_free(Space()), end(Space() + SyntaxArena::kBlockSpace) {}

    std::uint8_t* Space() { return reinterpret_cast<std::uint8_t*>(this + 1); }

    void* Take(std::size_t size) {
        if (static_cast<std::size_t>(end - next_free) < size) return nullptr;
        void* memory = next_free;
        next_free += size;
        return memory;
    }

    std::uint8_t* next_free;
    std::uint8_t* end;
};

static_assert(sizeof(ArenaBlock) % 8 == 0);

// Owns the buffer of one large request.
class ArenaBuffer final : public ArenaRecord {
public:
    explicit ArenaBuffer(std::size_t size) : buffer(AllocateOrThrow(size)) {}
    ~ArenaBuffer() override { Deallocate(buffer); }

    void* buffer;
};

ArenaRecord* GlobalCurrentArena = nullptr;

ArenaBlock* NewBlock(ArenaRecord* older) {
    // The block's space follows its header in the same allocation; the
    // deleting destructor frees both through ArenaRecord::operator delete.
    void* memory = AllocateOrThrow(sizeof(ArenaBlock) + SyntaxArena::kBlockSpace);
    auto* block = ::new (memory) ArenaBlock();
    block->older = older;
    return block;
}

}  // namespace

void* ArenaRecord::operator new(std::size_t size) {
    return AllocateOrThrow(size);
}

void ArenaRecord::operator delete(void* block) {
    Deallocate(block);
}

ArenaRecord*& SyntaxArena::Current() {
    return GlobalCurrentArena;
}

ArenaRecord* SyntaxArena::NewChain() {
    return NewBlock(nullptr);
}

void* SyntaxArena::Allocate(std::size_t size) {
    ArenaRecord*& chain = Current();
    if (!chain) chain = NewChain();
    // The newest record is always a block: large buffers go behind it.
    auto* block = static_cast<ArenaBlock*>(chain);
    if (size >= kLargeRequest) {
        auto* record = new ArenaBuffer(RoundUp(size));
        record->older = block->older;
        block->older = record;
        return record->buffer;
    }
    size = RoundUp(size ? size : 1);
    if (void* memory = block->Take(size)) return memory;
    block = NewBlock(chain);
    chain = block;
    return block->Take(size);
}

void SyntaxArena::FreeChain(ArenaRecord* chain) {
    while (chain) {
        ArenaRecord* older = chain->older;
        delete chain;
        chain = older;
    }
}

}  // namespace velka
