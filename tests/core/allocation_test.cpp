/*
 * Allocates and frees blocks through the throwing allocator, makes it fail through a hook, and
 * checks the helpers that return or throw a failing status. The hook stays installed until it is
 * replaced, so a test that sets one must put null back before it ends.
 */
#include "core/allocation.h"

#include <gtest/gtest.h>

#include "core/status.h"

namespace velka {
namespace {

TEST(Allocation, GivesUsableBlocks) {
    auto* block = static_cast<char*>(AllocateOrThrow(64));
    block[0] = 'a';
    block[63] = 'z';
    Deallocate(block);
    Deallocate(nullptr);
}

TEST(Allocation, ThrowsOutOfMemoryWhenTheHookRefuses) {
    SetAllocationFailureHook([](std::size_t size) { return size > 100; });
    void* small = AllocateOrThrow(10);
    try {
        AllocateOrThrow(1000);
        ADD_FAILURE() << "allocation should have failed";
    } catch (int status) {
        EXPECT_EQ(status, kStatusOutOfMemory);
    }
    SetAllocationFailureHook(nullptr);
    Deallocate(small);
}

TEST(Status, ReturnIfFailedPassesSuccessAndReturnsFailure) {
    // The macro returns from the function it stands in, so a lambda gives it one to leave; reached
    // tells whether the line after it ran.
    auto run = [](int first, bool& reached) {
        VELKA_RETURN_IF_FAILED(first);
        reached = true;
        return 7;
    };
    bool reached = false;
    EXPECT_EQ(run(0, reached), 7);
    EXPECT_TRUE(reached);
    reached = false;
    EXPECT_EQ(run(kStatusWriteFailed, reached), kStatusWriteFailed);
    EXPECT_FALSE(reached);
    EXPECT_THROW(ThrowIfFailed(kStatusFailed), int);
    EXPECT_EQ(ThrowIfFailed(3), 3);
}

}  // namespace
}  // namespace velka
