/*
 * Checks a pool that carves blocks out of chunks: when it cuts a chunk back, opens another or
 * regrows one in place, and how it reports its size to the memory manager. Tests look at the
 * layout through chunk numbers, which start at 1, and through offsets inside a chunk. Blocks are
 * filled with known bytes where later steps must leave them intact. Accounted pools are those
 * built with 1; their chunks count as document memory.
 */
#include "core/memory/memory_pool.h"

#include <gtest/gtest.h>

#include <cstring>

#include "failure_injection.h"
#include "memory_test_support.h"

namespace velka {
namespace {

using MemoryPoolTest = test::MemoryTest;

std::ptrdiff_t OffsetIn(const MemoryPool& pool, int chunk, const void* block) {
    return static_cast<const char*>(block) - static_cast<const char*>(pool.GetChunkData(chunk));
}

TEST_F(MemoryPoolTest, ARequestThatNoLongerFitsCutsTheLastChunkBack) {
    MemoryPool pool;
    void* first = pool.Allocate(10000);
    // Two blocks of 10000 do not fit in one chunk of 16320, so the first chunk is cut back to the
    // 10000 in use and a new one is opened.
    void* second = pool.Allocate(10000);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::memset(first, 1, 10000);
    std::memset(second, 2, 10000);
    ASSERT_EQ(pool.CountChunks(), 2);
    std::uint32_t used;
    // GetChunkUsed returns the size of the chunk and gives the bytes in use through its second
    // argument. For a number past the last chunk both are 0.
    EXPECT_EQ(pool.GetChunkUsed(1, used), 10000u);
    EXPECT_EQ(used, 10000u);
    EXPECT_EQ(pool.GetChunkUsed(2, used), MemoryPool::kChunkSize);
    EXPECT_EQ(used, 10000u);
    EXPECT_EQ(pool.TotalSize(), 10000u + MemoryPool::kChunkSize);
    EXPECT_EQ(pool.GetChunkUsed(3, used), 0u);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(pool.GetChunkData(0), nullptr);
    EXPECT_EQ(pool.GetChunkData(3), nullptr);
}

TEST_F(MemoryPoolTest, ALargeRequestGetsAChunkOfItsOwnBeforeTheLastOne) {
    MemoryPool pool;
    ASSERT_NE(pool.Allocate(40), nullptr);
    // 20000 is more than a standard chunk holds. The new chunk goes in front, so the partly used
    // one stays last and the next small block continues there at offset 40.
    void* large = pool.Allocate(20000);
    ASSERT_NE(large, nullptr);
    std::memset(large, 3, 20000);
    void* small = pool.Allocate(100);
    ASSERT_EQ(pool.CountChunks(), 2);
    std::uint32_t used;
    EXPECT_EQ(pool.GetChunkUsed(1, used), 20000u);
    EXPECT_EQ(pool.GetChunkData(1), large);
    EXPECT_EQ(OffsetIn(pool, 2, small), 40);  // the standard chunk serves on
}

TEST_F(MemoryPoolTest, AlignedAndUnalignedCarving) {
    MemoryPool aligned;
    void* a = aligned.Allocate(3);
    // Allocate rounds the position up, so the block after 3 bytes starts at 4; AllocateSmall below
    // does not round and starts at 3.
    void* b = aligned.Allocate(4);
    EXPECT_EQ(OffsetIn(aligned, 1, a), 0);
    EXPECT_EQ(OffsetIn(aligned, 1, b), 4);
    MemoryPool packed;
    a = packed.AllocateSmall(3);
    b = packed.AllocateSmall(4);
    EXPECT_EQ(OffsetIn(packed, 1, a), 0);
    EXPECT_EQ(OffsetIn(packed, 1, b), 3);
    EXPECT_EQ(packed.AllocateSmall(MemoryPool::kChunkSize + 1), nullptr);
    // A full chunk: the rounding never passes the capacity.
    MemoryPool full;
    // With 16319 bytes used, rounding gives 16320, the full capacity, so even one more byte needs
    // a second chunk.
    ASSERT_NE(full.AllocateSmall(MemoryPool::kChunkSize - 1), nullptr);
    ASSERT_NE(full.Allocate(1), nullptr);
    EXPECT_EQ(full.CountChunks(), 2);
}

TEST_F(MemoryPoolTest, AShrunkLastChunkIsRegrownInPlaceWhenUsedAgain) {
    // The limit is set very high so that growth of the counter does not start a purge during the
    // test.
    manager_->SetDocumentCacheSize(1u << 30);
    MemoryPool pool(1);
    void* first = pool.Allocate(1000);
    std::memset(first, 4, 1000);
    EXPECT_EQ(manager_->DocumentMemory(), MemoryPool::kChunkSize);
    pool.ShrinkLast();
    std::uint32_t used;
    EXPECT_EQ(pool.GetChunkUsed(1, used), 1000u);
    EXPECT_EQ(manager_->DocumentMemory(), 1000u);
    // 1000 + 5000 fits in a standard chunk, so the shrunk chunk can serve the request once it is
    // back at full size.
    void* next = pool.Allocate(5000);
    ASSERT_NE(next, nullptr);
    std::memset(next, 5, 5000);
    // Nothing was mapped behind the chunk meanwhile, so it grew where it lies.
    EXPECT_EQ(pool.CountChunks(), 1);
    EXPECT_EQ(OffsetIn(pool, 1, next), 1000);
    EXPECT_EQ(pool.GetChunkUsed(1, used), MemoryPool::kChunkSize);
    EXPECT_EQ(manager_->DocumentMemory(), MemoryPool::kChunkSize);
    EXPECT_EQ(static_cast<unsigned char*>(first)[999], 4);
}

TEST_F(MemoryPoolTest, AnAccountedPoolCountsItsChunksAsDocumentMemory) {
    manager_->SetDocumentCacheSize(1u << 30);
    // Starts the count at 500, so the checks show that the pool takes back exactly what it added
    // and no more.
    ASSERT_EQ(manager_->AddUsed(500, false), 0u);
    {
        MemoryPool pool(1);
        ASSERT_NE(pool.Allocate(10000), nullptr);
        ASSERT_NE(pool.Allocate(10000), nullptr);
        ASSERT_NE(pool.Allocate(30000), nullptr);
        EXPECT_EQ(manager_->DocumentMemory(), 500 + pool.TotalSize());
        pool.FreeAll();
        EXPECT_EQ(manager_->DocumentMemory(), 500u);
        EXPECT_EQ(pool.CountChunks(), 0);
        // Allocates again after FreeAll, so that the destructor has a chunk to free and account
        // for.
        ASSERT_NE(pool.Allocate(10), nullptr);
    }  // the destructor frees and accounts too
    EXPECT_EQ(manager_->DocumentMemory(), 500u);

    MemoryPool unaccounted;
    ASSERT_NE(unaccounted.Allocate(10), nullptr);
    EXPECT_EQ(manager_->DocumentMemory(), 500u);
}

TEST_F(MemoryPoolTest, ANewChunkCanPushCachedDocumentsOut) {
    static int both_on[3] = {1, 1, 1};
    GetMemoryHooks().cache_preference = [](CachePreference which) { return both_on[static_cast<int>(which)]; };
    manager_->SetDocumentCacheSize(20000);
    test::TestDocument cached(manager_, 10000);
    cached.Hide();
    MemoryPool pool(1);
    ASSERT_NE(pool.Allocate(16), nullptr);  // 26320 of 20000
    EXPECT_EQ(cached.asked, 1);
    // The cached document gave back its 10000, so 26320 falls to the 16320 of the new chunk.
    EXPECT_EQ(manager_->DocumentMemory(), MemoryPool::kChunkSize);
}

TEST_F(MemoryPoolTest, RunningOutOfMemoryAnswersNullAndKeepsTheBlocks) {
    MemoryPool pool;
    // Leaves 320 bytes in the chunk, so each request below needs new memory and meets the refusal.
    auto* kept = static_cast<char*>(pool.Allocate(16000));
    ASSERT_NE(kept, nullptr);
    std::memset(kept, 6, 16000);
    {
        test::RefuseAllocations refuse;
        EXPECT_EQ(pool.Allocate(1000), nullptr);
        EXPECT_EQ(pool.Allocate(50000), nullptr);
        EXPECT_EQ(pool.AllocateSmall(1000), nullptr);
    }
    EXPECT_EQ(kept[15999], 6);
    std::uint32_t used;
    EXPECT_EQ(pool.GetChunkUsed(1, used), 16000u);  // cut back by the failed request
    // The refusal ended with the inner scope, so the request that failed before now succeeds, in a
    // second chunk.
    ASSERT_NE(pool.Allocate(1000), nullptr);
    EXPECT_EQ(pool.CountChunks(), 2);
}

}  // namespace
}  // namespace velka
