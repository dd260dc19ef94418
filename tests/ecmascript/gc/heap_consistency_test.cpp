/*
 * Stress test that allocates, keeps and drops leaf cells at random and verifies the heap's
 * bookkeeping after each collection. The check goes over the heap twice, by address through the
 * chunks and then through the free lists, and the two views must agree. A map outside the heap
 * records what each kept cell should contain; it does not keep cells alive, the rooted pointer
 * array does.
 */
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/pointer_array.h"
#include "engine_fixture.h"

namespace velka {
namespace {

// Random allocation and release of leaf cells of every size, with the heap's
// structure checked after each collection: blocks tile every chunk, free
// lists hold only free blocks of their size inside the chunks, the byte
// counts add up, and the cells that were kept still hold their contents.
class HeapConsistencyTest : public EngineTest {
protected:
    static void ExpectConsistentHeap() {
        const GcHeap& heap = EngineState().heap;
        // Filled by the walk over the chunks and emptied by the walk over the lists, so whatever
        // is left at the end is a free block that no list holds.
        std::set<uintptr_t> free_blocks;
        size_t live = 0;
        size_t free = 0;
        size_t chunk_bytes = 0;
        uintptr_t previous_chunk = 0;
        for (const GcChunk* chunk = heap.chunks; chunk; chunk = chunk->next) {
            ASSERT_GT(reinterpret_cast<uintptr_t>(chunk), previous_chunk) << "chunks out of order";
            previous_chunk = reinterpret_cast<uintptr_t>(chunk);
            chunk_bytes += chunk->end - chunk->first;
            uintptr_t at = chunk->first;
            while (at < chunk->end) {
                HeaderWord header = *reinterpret_cast<const HeaderWord*>(at);
                size_t bytes = HeaderBlockBytes(header);
                // The lower bound also guarantees that the walk moves on; a size of 0 would loop
                // forever.
                ASSERT_GE(bytes, 16u);
                ASSERT_EQ(header & kHeaderMark, 0u) << "mark bit left after the sweep";
                if (HeaderCellType(header) == CellType::kFree) {
                    free_blocks.insert(at);
                    free += bytes;
                } else {
                    live += bytes;
                }
                at += bytes;
            }
            ASSERT_EQ(at, chunk->end) << "blocks do not tile the chunk";
        }
        EXPECT_EQ(chunk_bytes, heap.chunk_bytes);
        EXPECT_EQ(live, heap.live_bytes);
        EXPECT_EQ(free, heap.free_bytes);
        // Straight after a sweep nothing has been allocated yet, so the bytes in use are exactly
        // the live ones.
        EXPECT_EQ(live, heap.bytes_in_use);
        size_t listed = 0;
        auto check_list = [&](const FreeBlock* block, size_t smallest, size_t largest) {
            for (; block; block = block->next) {
                // Erasing makes a block count once: one that is listed twice, or a list that runs
                // in a circle, fails at the second visit.
                ASSERT_EQ(free_blocks.erase(reinterpret_cast<uintptr_t>(block)), 1u)
                    << "listed block is not free";
                size_t bytes = HeaderBlockBytes(block->header);
                ASSERT_GE(bytes, smallest);
                ASSERT_LE(bytes, largest);
                listed += bytes;
            }
        };
        // Small list k holds blocks of exactly k * 8 bytes, so list 3 holds those of 24. Lists 0
        // and 1 must be empty, as no block is below 16 bytes.
        for (int k = 0; k < kSmallFreeLists; ++k) check_list(heap.small_free_lists[k], k * 8u, k * 8u);
        for (int b = 0; b < kLargeFreeLists; ++b) {
            // Each large list covers a range twice as wide as the one before, and the last takes
            // everything up to the largest block.
            size_t smallest = kLargeBlockBytes << b;
            check_list(heap.large_free_lists[b], smallest,
                       b == kLargeFreeLists - 1 ? kLargestBlockBytes : 2 * smallest - 1);
        }
        EXPECT_TRUE(free_blocks.empty()) << "free blocks missing from the lists";
        EXPECT_EQ(listed, free);
    }
};

TEST_F(HeapConsistencyTest, RandomAllocationAndCollectionKeepTheHeapSound) {
    constexpr uint32_t kKept = 3000;
    PointerArray* kept = NewPointerArray(kKept);
    GcAddRoot(&kept);
    std::map<unsigned char*, std::pair<size_t, unsigned char>> contents;
    // The fixed seed makes each run repeat the same sequence, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 2500; ++i) {
            // Three in four sizes lie between 1 and 140 and the rest between 1 and 3000, so small
            // and large lists are both used.
            size_t size = random() % 4 ? 1 + random() % 140 : 1 + random() % 3000;
            auto* cell = static_cast<unsigned char*>(AllocateCell(size, CellType::kLeaf));
            auto fill = static_cast<unsigned char>(random());
            std::memset(cell, fill, size);
            // About a third of the cells are kept; the others are garbage at once.
            if (random() % 3 == 0) {
                uint32_t slot = random() % kKept;
                if (slot < kept->count) {
                    // The replaced cell becomes garbage and its address may be handed out again,
                    // so its record has to go first.
                    contents.erase(static_cast<unsigned char*>(kept->Items()[slot]));
                } else {
                    // A slot past the end is moved to the end, which leaves no gaps: slot 2000
                    // with 10 items becomes slot 10. As count is at most the slot drawn, it cannot
                    // pass kKept.
                    slot = kept->count++;
                }
                kept->Items()[slot] = cell;
                contents[cell] = {size, fill};
            }
        }
        GcCollect(GcReason::kThresholdPassed);
        ASSERT_NO_FATAL_FAILURE(ExpectConsistentHeap()) << round;
        for (const auto& [cell, content] : contents) {
            for (size_t j = 0; j < content.first; ++j) ASSERT_EQ(cell[j], content.second);
        }
    }
}

}  // namespace
}  // namespace velka
