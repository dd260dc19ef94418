// Block allocation of the collected heap: chunks from the platform heap,
// exact-size free lists for small blocks and a first-fit list for large ones.

#include <algorithm>

#include "core/allocation.h"
#include "core/status.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/gc/gc_free_lists.h"

namespace velka {

namespace {

// Blocks that leave less than this behind are taken whole instead of split.
constexpr size_t kSplitRemainderBytes = 12;
constexpr int kRefillBlocks = 10;
constexpr int kStatusObjectTooLarge = -4003;
constexpr size_t kTooLargeBlockBytes = 0x800000;

GcHeap& Heap() {
    return EngineState().heap;
}

FreeBlock* PopList(FreeBlock*& list) {
    FreeBlock* block = list;
    if (block) list = block->next;
    return block;
}

// Takes the first large free block of at least `bytes` off the list.
FreeBlock* TakeLargeFit(size_t bytes) {
    for (FreeBlock** link = &Heap().largeFreeList; *link; link = &(*link)->next) {
        FreeBlock* block = *link;
        if (HeaderBlockBytes(block->header) >= bytes) {
            *link = block->next;
            return block;
        }
    }
    return nullptr;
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

// Refills small list k (blocks of 8k bytes); false when nothing could be had.
bool RefillSmallList(int k) {
    GcHeap& heap = Heap();
    const size_t blockBytes = static_cast<size_t>(k) * 8;
    // 1. Ten blocks' worth or more from the large list, taken whole.
    if (FreeBlock* large = TakeLargeFit(blockBytes * kRefillBlocks)) {
        auto* start = reinterpret_cast<char*>(large);
        size_t rest = HeaderBlockBytes(large->header);
        int carved = 0;
        while (rest >= blockBytes && (carved < kRefillBlocks || rest < blockBytes * kRefillBlocks)) {
            size_t take = rest - blockBytes < kSplitRemainderBytes ? rest : blockBytes;
            PutFreeBlockOnList(start, take, heap.smallFreeLists[k]);
            start += take;
            rest -= take;
            ++carved;
        }
        if (rest) PutFreeBlock(start, rest);
        return true;
    }
    // 2. Split a block of a multiple of the size.
    for (int multiple = 2 * k; multiple < kSmallFreeLists; multiple += k) {
        if (FreeBlock* block = PopList(heap.smallFreeLists[multiple])) {
            HeaderWord* header = SplitOff(block, blockBytes);
            PutFreeBlockOnList(header, HeaderBlockBytes(*header), heap.smallFreeLists[k]);
            return true;
        }
    }
    // 3. A block 8 bytes larger, used whole.
    if (k + 1 < kSmallFreeLists) {
        if (FreeBlock* block = PopList(heap.smallFreeLists[k + 1])) {
            PutFreeBlockOnList(block, HeaderBlockBytes(block->header), heap.smallFreeLists[k]);
            return true;
        }
    }
    // 4. Split the first block of a list at least 24 bytes larger.
    for (int larger = k + 3; larger < kSmallFreeLists; ++larger) {
        if (FreeBlock* block = PopList(heap.smallFreeLists[larger])) {
            HeaderWord* header = SplitOff(block, blockBytes);
            PutFreeBlockOnList(header, HeaderBlockBytes(*header), heap.smallFreeLists[k]);
            return true;
        }
    }
    // 5. One block from the large list.
    if (FreeBlock* block = TakeLargeFit(blockBytes)) {
        HeaderWord* header = SplitOff(block, blockBytes);
        PutFreeBlockOnList(header, HeaderBlockBytes(*header), heap.smallFreeLists[k]);
        return true;
    }
    return false;
}

// Adds a chunk with room for `wanted` bytes of blocks, kept in address order.
bool AddChunk(size_t wanted) {
    GcHeap& heap = Heap();
    void* memory = AllocateOrNull(sizeof(GcChunk) + wanted);
    if (!memory) return false;
    auto* chunk = static_cast<GcChunk*>(memory);
    chunk->first = reinterpret_cast<uintptr_t>(chunk + 1);
    chunk->end = chunk->first + wanted;
    GcChunk** link = &heap.chunks;
    if (heap.lastChunk && reinterpret_cast<uintptr_t>(heap.lastChunk) < reinterpret_cast<uintptr_t>(chunk)) {
        link = &heap.lastChunk->next;
    }
    while (*link && reinterpret_cast<uintptr_t>(*link) < reinterpret_cast<uintptr_t>(chunk))
        link = &(*link)->next;
    chunk->next = *link;
    *link = chunk;
    if (!chunk->next) heap.lastChunk = chunk;
    PutFreeBlock(reinterpret_cast<void*>(chunk->first), wanted);
    heap.chunkBytes += wanted;
    heap.chunkCount += 1;
    heap.statistics.largestChunkCount = std::max(heap.statistics.largestChunkCount, heap.chunkCount);
    return true;
}

HeaderWord* AllocateLarge(size_t blockBytes) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (FreeBlock* block = TakeLargeFit(blockBytes)) return SplitOff(block, blockBytes);
        if (attempt == 0 && !AddChunk(std::max(blockBytes, kMinimumChunkBytes))) return nullptr;
    }
    return nullptr;
}

HeaderWord* AllocateSmall(size_t blockBytes) {
    GcHeap& heap = Heap();
    const int k = static_cast<int>(blockBytes / 8);
    if (!heap.smallFreeLists[k] && !RefillSmallList(k)) {
        if (!AddChunk(kMinimumChunkBytes) || !RefillSmallList(k)) return nullptr;
    }
    return reinterpret_cast<HeaderWord*>(PopList(heap.smallFreeLists[k]));
}

}  // namespace

void PutFreeBlockOnList(void* start, size_t bytes, FreeBlock*& list) {
    auto* block = static_cast<FreeBlock*>(start);
    block->header = static_cast<HeaderWord>(bytes / 8) << kHeaderSizeShift;
    block->next = list;
    list = block;
}

void PutFreeBlock(void* start, size_t bytes) {
    GcHeap& heap = Heap();
    if (bytes < kLargeBlockBytes) {
        PutFreeBlockOnList(start, bytes, heap.smallFreeLists[bytes / 8]);
    } else {
        PutFreeBlockOnList(start, bytes, heap.largeFreeList);
    }
}

size_t GcBlockSize(size_t size) {
    if (size > kLargestBlockBytes) return 0;
    size_t bytes = size < 12 ? 24 : (size + 15) & ~size_t{7};
    return bytes > kLargestBlockBytes ? 0 : bytes;
}

void* GcAllocate(size_t size) {
    size_t blockBytes = GcBlockSize(size);
    if (blockBytes == 0) return nullptr;
    HeaderWord* header =
        blockBytes < kLargeBlockBytes ? AllocateSmall(blockBytes) : AllocateLarge(blockBytes);
    if (!header) return nullptr;
    Heap().bytesInUse += HeaderBlockBytes(*header);
    return CellOfHeader(header);
}

void RaiseAllocationFailure(size_t size) {
    size_t blockBytes = size < 12 ? 24 : size + 15;
    ThrowStatus(blockBytes >= kTooLargeBlockBytes ? kStatusObjectTooLarge : kStatusOutOfMemory);
}

void* AllocateCell(size_t size, CellType type, unsigned classId) {
    void* cell = GcAllocate(size);
    if (!cell) RaiseAllocationFailure(size);
    InitCellHeader(HeaderOfCell(cell), type, classId);
    return cell;
}

}  // namespace velka
