/*
 * Checks the allocator below the collector: how a request becomes a block size, how blocks are
 * counted, the largest request, and the statuses thrown on failure. The sizes expected from
 * GcBlockSize in the first test are the ones the later tests find in real block headers.
 */
#include "ecmascript/gc/garbage_collector.h"
#include "engine_fixture.h"

namespace velka {
namespace {

using GcAllocationTest = EngineTest;

// A block is the request plus 8 bytes, rounded up to a multiple of 8 and at least 24: 17 + 8 = 25
// becomes 32. A size of 0 means the request is too large, and SIZE_MAX must end there too instead
// of wrapping round to a small block.
TEST_F(GcAllocationTest, BlockSizesRoundUpWithTheBlockPrefix) {
    struct Case {
        size_t request;
        size_t block;
    } cases[] = {
        {1, 24},       {11, 24},      {12, 24},
        {16, 24},      {17, 32},      {24, 32},
        {25, 40},      {120, 128},    {0x7FFFF0, 0x7FFFF8},
        {0x7FFFF1, 0}, {SIZE_MAX, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GcBlockSize(c.request), c.block) << c.request;
}

TEST_F(GcAllocationTest, AllocationCountsTheBlockBytesInUse) {
    size_t before = EngineState().heap.bytes_in_use;
    void* small = GcAllocate(1);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(HeaderBlockBytes(*HeaderOfCell(small)), 24u);
    void* large = GcAllocate(1000);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(HeaderBlockBytes(*HeaderOfCell(large)), 1008u);
    EXPECT_EQ(EngineState().heap.bytes_in_use - before, 24u + 1008u);
}

TEST_F(GcAllocationTest, TheLargestBlockCanBeHadAndOneByteMoreCannot) {
    void* largest = GcAllocate(0x7FFFF0);
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(HeaderBlockBytes(*HeaderOfCell(largest)), 0x7FFFF8u);
    EXPECT_EQ(GcAllocate(0x7FFFF1), nullptr);
}

TEST_F(GcAllocationTest, EverySmallSizeIsServedAndCellsDoNotOverlap) {
    // Allocate many blocks of every small size and fill them; ASan and the
    // pattern check catch any overlap between blocks.
    std::vector<std::pair<unsigned char*, size_t>> cells;
    for (int round = 0; round < 40; ++round) {
        for (size_t size = 1; size < 130; size += 7) {
            auto* cell = static_cast<unsigned char*>(GcAllocate(size));
            ASSERT_NE(cell, nullptr);
            InitCellHeader(HeaderOfCell(cell), CellType::kLeaf, 0);
            // Each cell is filled with the low byte of its number, and the check waits until all
            // are allocated, so a later block lying over an earlier one shows as a wrong byte.
            std::memset(cell, static_cast<int>(cells.size() & 0xFF), size);
            cells.emplace_back(cell, size);
        }
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        for (size_t j = 0; j < cells[i].second; ++j) {
            ASSERT_EQ(cells[i].first[j], static_cast<unsigned char>(i & 0xFF));
        }
    }
}

TEST_F(GcAllocationTest, FailedAllocationRaisesOutOfMemoryOrObjectTooLarge) {
    SetAllocationFailureHook([](size_t) { return true; });
    // Use up what the heap has, then the next block needs a chunk.
    try {
        // The loop has no other exit than the thrown status, since the hook refuses new memory.
        for (;;) AllocateCell(2000, CellType::kLeaf);
    } catch (int status) {
        EXPECT_EQ(status, -2);
    }
    try {
        // 0x800000 is above the largest request of 0x7FFFF0, so the status tells of the size and
        // not of the shortage.
        RaiseAllocationFailure(0x800000);
    } catch (int status) {
        EXPECT_EQ(status, -4003);
    }
}

}  // namespace
}  // namespace velka
