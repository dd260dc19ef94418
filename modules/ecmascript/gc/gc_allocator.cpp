// Block allocation of the collected heap: chunks from the platform heap,
// exact-size free lists for small blocks and lists by size class for large ones.

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/allocation.h"
#include "core/memory/local_heap.h"
#include "core/status.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/gc/gc_free_lists.h"

namespace velka {

namespace {

// Blocks that leave less than this behind are taken whole instead of split.
constexpr size_t kSplitRemainderBytes = 12;
constexpr int kRefillBlocks = 10;
// Blocks of a large list looked at for a fit before a larger list is tried.
constexpr size_t kLargeBlocksLookedAt = 8;
constexpr int kStatusObjectTooLarge = -4003;
constexpr size_t kTooLargeBlockBytes = 0x800000;
// A grown chunk fills one huge page with its record.
constexpr size_t kLargestGrownChunkBytes = kLocalHeapHugePageBytes - sizeof(GcChunk);

FreeBlock* PopList(FreeBlock*& list) {
    FreeBlock* block = list;
    if (block) list = block->next;
    return block;
}

// First fit in one large list, looking at no more than `most_looked_at`
// blocks; the block is taken off the list.
FreeBlock* TakeFitFromList(FreeBlock*& list, size_t bytes, size_t most_looked_at) {
    for (FreeBlock** link = &list; *link && most_looked_at; link = &(*link)->next) {
        FreeBlock* block = *link;
        if (HeaderBlockBytes(block->header) >= bytes) {
            *link = block->next;
            return block;
        }
        --most_looked_at;
    }
    return nullptr;
}

// The newest block of the smallest large list above list `own` (any of
// them fits what list `own` cannot hold), taken off its list.
FreeBlock* TakeFromLargerList(int own) {
    for (int larger = own + 1; larger < kLargeFreeLists; ++larger) {
        if (FreeBlock* block = PopList(EngineHeap().large_free_lists[larger])) return block;
    }
    return nullptr;
}

// Takes a large free block of at least `bytes`: one of the first few of its
// own size class, else the newest of a larger class, else the first fit of
// its own class. A heap left in many free runs of one size keeps a long
// list of that size: it is walked whole only when no larger block is free.
FreeBlock* TakeLargeFit(size_t bytes) {
    FreeBlock*& own_list = EngineHeap().large_free_lists[LargeListOf(bytes)];
    if (FreeBlock* block = TakeFitFromList(own_list, bytes, kLargeBlocksLookedAt)) return block;
    if (FreeBlock* block = TakeFromLargerList(LargeListOf(bytes))) return block;
    return TakeFitFromList(own_list, bytes, SIZE_MAX);
}

// Cuts `bytes` off the front of a free block taken from a list; the rest goes
// back to the free list of its size unless it is too small to be worth it.
HeaderWord* SplitOff(FreeBlock* block, size_t bytes) {
    size_t total = HeaderBlockBytes(block->header);
    size_t rest = total - bytes;
    auto* start = reinterpret_cast<char*>(block);
    if (rest < kSplitRemainderBytes) {
        bytes = total;
    } else {
        PutFreeBlock(start + bytes, rest);
    }
    auto* header = reinterpret_cast<HeaderWord*>(start);
    *header = static_cast<HeaderWord>(bytes / 8) << kHeaderSizeShift;
    return header;
}

// Carves ten blocks of 8k bytes off the front of a large free block onto
// small list k, or all of it when less than ten more would remain; the
// rest goes back to the free list of its size.
void CarveSmallBlocks(FreeBlock* large, int k) {
    const size_t block_bytes = static_cast<size_t>(k) * 8;
    auto* start = reinterpret_cast<char*>(large);
    size_t rest = HeaderBlockBytes(large->header);
    int carved = 0;
    while (rest >= block_bytes && (carved < kRefillBlocks || rest < block_bytes * kRefillBlocks)) {
        size_t take = rest - block_bytes < kSplitRemainderBytes ? rest : block_bytes;
        PutFreeBlockOnList(start, take, EngineHeap().small_free_lists[k]);
        start += take;
        rest -= take;
        ++carved;
    }
    if (rest) PutFreeBlock(start, rest);
}

// Refills small list k (blocks of 8k bytes); false when nothing could be had.
// Every step costs a bounded amount of work: a heap left in many small free
// runs holds long large lists, and walking one on every refill made the
// allocation time grow with the heap.
bool RefillSmallList(int k) {
    GcHeap& heap = EngineHeap();
    const size_t block_bytes = static_cast<size_t>(k) * 8;
    // 1. Ten blocks' worth or more: the newest block of a larger class than
    // that, else one of the first few of its own class.
    const size_t refill_bytes = block_bytes * kRefillBlocks;
    FreeBlock* large = TakeFromLargerList(LargeListOf(refill_bytes));
    if (!large) {
        large = TakeFitFromList(heap.large_free_lists[LargeListOf(refill_bytes)], refill_bytes, kLargeBlocksLookedAt);
    }
    if (large) {
        CarveSmallBlocks(large, k);
        return true;
    }
    // 2. Split a block of a multiple of the size.
    for (int multiple = 2 * k; multiple < kSmallFreeLists; multiple += k) {
        if (FreeBlock* block = PopList(heap.small_free_lists[multiple])) {
            HeaderWord* header = SplitOff(block, block_bytes);
            PutFreeBlockOnList(header, HeaderBlockBytes(*header), heap.small_free_lists[k]);
            return true;
        }
    }
    // 3. A block 8 bytes larger, used whole.
    if (k + 1 < kSmallFreeLists) {
        if (FreeBlock* block = PopList(heap.small_free_lists[k + 1])) {
            PutFreeBlockOnList(block, HeaderBlockBytes(block->header), heap.small_free_lists[k]);
            return true;
        }
    }
    // 4. Split the first block of a list at least 24 bytes larger.
    for (int larger = k + 3; larger < kSmallFreeLists; ++larger) {
        if (FreeBlock* block = PopList(heap.small_free_lists[larger])) {
            HeaderWord* header = SplitOff(block, block_bytes);
            PutFreeBlockOnList(header, HeaderBlockBytes(*header), heap.small_free_lists[k]);
            return true;
        }
    }
    // 5. The newest block of the smallest large class (any is larger than a
    // small one), carved as in step 1.
    for (FreeBlock*& list : heap.large_free_lists) {
        if (FreeBlock* block = PopList(list)) {
            CarveSmallBlocks(block, k);
            return true;
        }
    }
    return false;
}

// Adds a chunk with room for at least `wanted` bytes of blocks, kept in
// address order. Chunks grow with the heap (an eighth of it, up to a huge
// page, or just what is wanted when that much cannot be had), so that a
// large heap is made of few chunks: adding one walks the list, and every
// chunk is a platform allocation of its own. A chunk grown to a huge page
// is one from the system: a large heap's fresh memory then faults once per
// huge page rather than once per page, which was most of the time of
// programs that build large heaps.
bool AddChunk(size_t wanted) {
    GcHeap& heap = EngineHeap();
    const size_t grown =
        std::max(wanted, std::min(heap.chunk_bytes / 8, kLargestGrownChunkBytes) & ~size_t{7});
    void* memory = grown == kLargestGrownChunkBytes ? LocalHeapAllocateHuge(kLocalHeapHugePageBytes) : nullptr;
    const size_t mapped_bytes = memory ? kLocalHeapHugePageBytes : 0;
    if (!memory) memory = AllocateOrNull(sizeof(GcChunk) + grown);
    if (memory) {
        wanted = grown;
    } else if (grown == wanted || !(memory = AllocateOrNull(sizeof(GcChunk) + wanted))) {
        return false;
    }
    auto* chunk = static_cast<GcChunk*>(memory);
    chunk->first = reinterpret_cast<uintptr_t>(chunk + 1);
    chunk->end = chunk->first + wanted;
    chunk->mapped_bytes = mapped_bytes;
    GcChunk** link = &heap.chunks;
    if (heap.last_chunk &&
        reinterpret_cast<uintptr_t>(heap.last_chunk) < reinterpret_cast<uintptr_t>(chunk)) {
        link = &heap.last_chunk->next;
    }
    while (*link && reinterpret_cast<uintptr_t>(*link) < reinterpret_cast<uintptr_t>(chunk))
        link = &(*link)->next;
    chunk->next = *link;
    *link = chunk;
    if (!chunk->next) heap.last_chunk = chunk;
    PutFreeBlock(reinterpret_cast<void*>(chunk->first), wanted);
    heap.chunk_bytes += wanted;
    heap.chunk_count += 1;
    heap.statistics.largest_chunk_count = std::max(heap.statistics.largest_chunk_count, heap.chunk_count);
    return true;
}

[[gnu::noinline]] HeaderWord* AllocateLarge(size_t block_bytes) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (FreeBlock* block = TakeLargeFit(block_bytes)) return SplitOff(block, block_bytes);
        if (attempt == 0 && !AddChunk(std::max(block_bytes, kMinimumChunkBytes))) return nullptr;
    }
    return nullptr;
}

// Small list k is empty: refills it, from a new chunk when the heap has
// nothing to spare; false when nothing could be had.
[[gnu::noinline]] bool RefillOrGrow(int k) {
    return RefillSmallList(k) || (AddChunk(kMinimumChunkBytes) && RefillSmallList(k));
}

// Kept small, as most allocations only pop a list: what else may happen
// is out of line.
HeaderWord* AllocateSmall(size_t block_bytes) {
    const int k = static_cast<int>(block_bytes / 8);
    FreeBlock*& list = EngineHeap().small_free_lists[k];
    if (!list && !RefillOrGrow(k)) return nullptr;
    return reinterpret_cast<HeaderWord*>(PopList(list));
}

}  // namespace

void PutFreeBlockOnList(void* start, size_t bytes, FreeBlock*& list) {
    auto* block = static_cast<FreeBlock*>(start);
    block->header = static_cast<HeaderWord>(bytes / 8) << kHeaderSizeShift;
    block->next = list;
    list = block;
}

void PutFreeBlock(void* start, size_t bytes) {
    GcHeap& heap = EngineHeap();
    if (bytes < kLargeBlockBytes) {
        PutFreeBlockOnList(start, bytes, heap.small_free_lists[bytes / 8]);
    } else {
        PutFreeBlockOnList(start, bytes, heap.large_free_lists[LargeListOf(bytes)]);
    }
}

int LargeListOf(size_t bytes) {
    return std::clamp(static_cast<int>(std::bit_width(bytes / kLargeBlockBytes)) - 1, 0, kLargeFreeLists - 1);
}

size_t GcBlockSize(size_t size) {
    if (size > kLargestBlockBytes) return 0;
    size_t bytes = size < 12 ? 24 : (size + 15) & ~size_t{7};
    return bytes > kLargestBlockBytes ? 0 : bytes;
}

void* GcAllocate(size_t size) {
    size_t block_bytes = GcBlockSize(size);
    if (block_bytes == 0) return nullptr;
    // No collection may run here (callers hold cells the collector cannot
    // see); the threshold keeps collections ahead of the ceiling between
    // slices, so what passes it is live growth.
    const size_t ceiling = EngineState().heap_ceiling;
    if (ceiling && EngineHeap().bytes_in_use + block_bytes > ceiling) {
        EngineHeap().ceiling_refused = 1;
        return nullptr;
    }
    HeaderWord* header =
        block_bytes < kLargeBlockBytes ? AllocateSmall(block_bytes) : AllocateLarge(block_bytes);
    if (!header) return nullptr;
    EngineHeap().bytes_in_use += HeaderBlockBytes(*header);
    return CellOfHeader(header);
}

void RaiseAllocationFailure(size_t size) {
    size_t block_bytes = size < 12 ? 24 : size + 15;
    ThrowStatus(block_bytes >= kTooLargeBlockBytes ? kStatusObjectTooLarge : kStatusOutOfMemory);
}

void* AllocateCell(size_t size, CellType type, unsigned class_id) {
    void* cell = GcAllocate(size);
    if (!cell) RaiseAllocationFailure(size);
    InitCellHeader(HeaderOfCell(cell), type, class_id);
    return cell;
}

}  // namespace velka
