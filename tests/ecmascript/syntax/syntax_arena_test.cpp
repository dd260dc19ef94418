/*
 * Checks how SyntaxArena hands out memory from a chain of records, newest first, that hangs on the
 * pointer returned by Current(). The fixture puts a fresh chain there for each test and restores
 * the earlier pointer afterwards. Small requests share blocks, large ones get a record of their
 * own, and failures are forced through the allocation failure hook.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/allocation.h"
#include "ecmascript/syntax/syntax_arena.h"

namespace velka {
namespace {

class SyntaxArenaTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SyntaxArena::Current();
        SyntaxArena::Current() = SyntaxArena::NewChain();
    }
    void TearDown() override {
        // The hook goes first, in case a test stopped early with it still set. The test's own
        // chain has to be freed before the saved pointer replaces it, or nothing would refer to it
        // any more.
        SetAllocationFailureHook(nullptr);
        SyntaxArena::FreeChain(SyntaxArena::Current());
        SyntaxArena::Current() = saved_;
    }

    static int ChainLength() {
        int count = 0;
        for (ArenaRecord* record = SyntaxArena::Current(); record; record = record->older) ++count;
        return count;
    }

    ArenaRecord* saved_ = nullptr;
};

TEST_F(SyntaxArenaTest, RoundsRequestsToEightBytes) {
    auto* first = static_cast<std::uint8_t*>(SyntaxArena::Allocate(1));
    auto* second = static_cast<std::uint8_t*>(SyntaxArena::Allocate(9));
    auto* third = static_cast<std::uint8_t*>(SyntaxArena::Allocate(8));
    EXPECT_EQ(8, second - first);
    EXPECT_EQ(16, third - second);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(first) % 8);
}

TEST_F(SyntaxArenaTest, RequestsBelow1008BytesComeFromBlocks) {
    ArenaRecord* block = SyntaxArena::Current();
    // Rounded up to 1008 bytes, this still fits into the first block and leaves no room for 16
    // more.
    SyntaxArena::Allocate(1007);
    EXPECT_EQ(block, SyntaxArena::Current());
    EXPECT_EQ(1, ChainLength());
    // The block is full now: the next request starts a new one in front.
    SyntaxArena::Allocate(16);
    EXPECT_NE(block, SyntaxArena::Current());
    EXPECT_EQ(block, SyntaxArena::Current()->older);
}

TEST_F(SyntaxArenaTest, LargeRequestsGetABufferBehindTheNewestBlock) {
    ArenaRecord* block = SyntaxArena::Current();
    auto* large = static_cast<std::uint8_t*>(SyntaxArena::Allocate(1008));
    // Writes the last byte asked for, to touch the buffer over its full length.
    large[1007] = 1;
    EXPECT_EQ(block, SyntaxArena::Current());
    EXPECT_EQ(2, ChainLength());
    // Small requests still come from the newest block.
    auto* small = static_cast<std::uint8_t*>(SyntaxArena::Allocate(8));
    auto* next = static_cast<std::uint8_t*>(SyntaxArena::Allocate(8));
    EXPECT_EQ(8, next - small);
    SyntaxArena::Allocate(100000);
    EXPECT_EQ(3, ChainLength());
}

TEST_F(SyntaxArenaTest, AllocationFailureThrowsAndKeepsTheChain) {
    // Leaves too little room for 64 bytes, so the next request needs a new block and runs into the
    // hook.
    SyntaxArena::Allocate(1000);
    SetAllocationFailureHook([](std::size_t) { return true; });
    EXPECT_THROW(
        {
            try {
                SyntaxArena::Allocate(64);
            } catch (int status) {
                EXPECT_EQ(-2, status);
                // Thrown again so that the surrounding EXPECT_THROW sees it.
                throw;
            }
        },
        int);
    // The same failure for a request large enough to need its own buffer.
    EXPECT_THROW(SyntaxArena::Allocate(5000), int);
    SetAllocationFailureHook(nullptr);
    EXPECT_EQ(1, ChainLength());
}

TEST_F(SyntaxArenaTest, StartsAnArenaWhenThereIsNone) {
    SyntaxArena::FreeChain(SyntaxArena::Current());
    // Cleared by hand, as the pointer would otherwise still lead to the freed chain. TearDown
    // frees the one that Allocate starts.
    SyntaxArena::Current() = nullptr;
    EXPECT_NE(nullptr, SyntaxArena::Allocate(8));
    EXPECT_EQ(1, ChainLength());
}

}  // namespace
}  // namespace velka
