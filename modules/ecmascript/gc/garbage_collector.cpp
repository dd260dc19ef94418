// Mark-and-sweep collection: roots, marking with an explicit stack that
// recovers from overflow by rescanning, and the sweep that rebuilds the free
// lists and returns empty chunks.

#include "ecmascript/gc/garbage_collector.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/allocation.h"
#include "core/status.h"
#include "ecmascript/host/host_hooks.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/compiler/tree_cache.h"
#include "ecmascript/engine/platform_clock.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/cell_operations.h"
#include "ecmascript/gc/gc_free_lists.h"
#include "ecmascript/gc/root_provider.h"

namespace velka {

namespace {

constexpr int32_t kMinimumRootAddressCapacity = 16;

GcHeap& Heap() {
    return EngineState().heap;
}

MarkStackBlock* NewMarkStackBlock() {
    auto* block = static_cast<MarkStackBlock*>(AllocateOrNull(sizeof(MarkStackBlock)));
    if (!block) return nullptr;
    block->entries[0] = nullptr;
    block->savedTop = &block->entries[0];
    block->below = nullptr;
    return block;
}

void FreeMarkStackList(MarkStackBlock*& list) {
    while (MarkStackBlock* block = list) {
        list = block->below;
        Deallocate(block);
    }
}

// Moves to a further stack block when the current one is full; false when
// none can be had.
bool GrowMarkStack() {
    GcHeap& heap = Heap();
    MarkStack& stack = heap.markStack;
    MarkStackBlock* block = stack.spare;
    if (block) {
        stack.spare = block->below;
    } else {
        block = NewMarkStackBlock();
        if (!block) return false;
        heap.statistics.markStackBlocksAllocated += 1;
    }
    stack.current->savedTop = stack.top;
    block->below = stack.current;
    stack.current = block;
    stack.top = &block->entries[0];
    heap.markStackDepth += 1;
    heap.markStackDeepest = std::max(heap.markStackDeepest, heap.markStackDepth);
    return true;
}

void PushHeader(HeaderWord* header) {
    if (*header & kHeaderMark) return;
    *header |= kHeaderMark;
    GcHeap& heap = Heap();
    MarkStack& stack = heap.markStack;
    if (stack.top == &stack.current->entries[kMarkStackEntries] && !GrowMarkStack()) {
        // The dropped entries stay marked but untraced; the rescan after
        // marking traces them.
        heap.overflow = 1;
        heap.statistics.markStackOverflows += 1;
        stack.top = &stack.current->entries[0];
        return;
    }
    *++stack.top = header;
}

// Pops the next entry, returning exhausted blocks to the spare list; null
// when the bottom sentinel is reached.
HeaderWord* PopHeader() {
    GcHeap& heap = Heap();
    MarkStack& stack = heap.markStack;
    for (;;) {
        if (HeaderWord* header = *stack.top) {
            --stack.top;
            return header;
        }
        MarkStackBlock* below = stack.current->below;
        if (!below) return nullptr;
        stack.current->below = stack.spare;
        stack.spare = stack.current;
        stack.current = below;
        stack.top = below->savedTop;
        heap.markStackDepth -= 1;
    }
}

void TraceHeader(HeaderWord* header) {
    OperationsOfCellType(HeaderCellType(*header)).trace(CellOfHeader(header));
}

void Drain() {
    while (HeaderWord* header = PopHeader()) TraceHeader(header);
}

// A marked object of type 14/15 goes back to 12/13 for the next collection.
void ClearMarkBits(HeaderWord* header) {
    CellType type = HeaderCellType(*header);
    *header &= ~kHeaderMark;
    if (type == CellType::kHostTracedObject || type == CellType::kHostTracedGlobal) {
        *header &= ~kHeaderHostTraced;
    }
}

void MarkRoots() {
    GcHeap& heap = Heap();
    for (int32_t i = heap.rootAddressCount - 1; i >= 0; --i) {
        if (void* cell = *heap.rootAddresses[i]; cell && !GcIsMarked(cell)) {
            GcMark(HeaderOfCell(cell));
        }
    }
    for (int32_t i = heap.protectedObjects.count - 1; i >= 0; --i) {
        if (void* cell = heap.protectedObjects.items[i]; cell && !GcIsMarked(cell)) {
            GcMark(HeaderOfCell(cell));
        }
    }
    if (RootProvider* first = heap.rootProviders) {
        RootProvider* provider = first;
        do {
            provider->GcTrace();
            provider = provider->next;
        } while (provider != first);
        // What the providers pushed is traced before the sweep.
        Drain();
    }
}

// Walks every block of every chunk.
template <typename Visit>
void ForEachBlock(Visit visit) {
    for (GcChunk* chunk = Heap().chunks; chunk; chunk = chunk->next) {
        for (uintptr_t at = chunk->first; at < chunk->end;) {
            auto* header = reinterpret_cast<HeaderWord*>(at);
            at += HeaderBlockBytes(*header);
            visit(header);
        }
    }
}

void Rescan() {
    GcHeap& heap = Heap();
    while (heap.overflow) {
        heap.overflow = 0;
        ForEachBlock([](HeaderWord* header) {
            if (*header & kHeaderMark) {
                ClearMarkBits(header);
                GcMark(header);
            }
        });
    }
}

bool IsFreeBlock(HeaderWord header) {
    return HeaderCellType(header) == CellType::kFree;
}

void FinaliseBlock(HeaderWord* header) {
    if (IsFreeBlock(*header)) return;
    if (auto finalise = OperationsOfCellType(HeaderCellType(*header)).finalise) {
        finalise(CellOfHeader(header));
    }
}

// Sweeps one chunk; answers false when the whole chunk is dead.
bool SweepChunk(GcChunk* chunk) {
    GcHeap& heap = Heap();
    uintptr_t runStart = 0;
    size_t runBytes = 0;
    auto flushRun = [&] {
        if (runBytes) {
            PutFreeBlock(reinterpret_cast<void*>(runStart), runBytes);
            heap.freeBytes += runBytes;
            runBytes = 0;
        }
    };
    for (uintptr_t at = chunk->first; at < chunk->end;) {
        auto* header = reinterpret_cast<HeaderWord*>(at);
        size_t bytes = HeaderBlockBytes(*header);
        bool live = !IsFreeBlock(*header) && (*header & (kHeaderMark | kHeaderSurviveOnce));
        if (live) {
            // Only a name the table still holds keeps the survive-once bit
            // while it is marked; on any other cell it buys one sweep only.
            if (!(*header & kHeaderMark) || HeaderCellType(*header) != CellType::kLeaf) {
                *header &= ~kHeaderSurviveOnce;
            }
            ClearMarkBits(header);
            heap.liveBytes += bytes;
            flushRun();
        } else {
            FinaliseBlock(header);
            if (!runBytes) runStart = at;
            runBytes += bytes;
        }
        at += bytes;
    }
    if (runBytes == chunk->end - chunk->first) return false;
    flushRun();
    return true;
}

void FreeChunk(GcChunk* chunk) {
    GcHeap& heap = Heap();
    heap.chunkBytes -= chunk->end - chunk->first;
    heap.chunkCount -= 1;
    Deallocate(chunk);
}

void Sweep() {
    GcHeap& heap = Heap();
    std::fill(std::begin(heap.smallFreeLists), std::end(heap.smallFreeLists), nullptr);
    heap.largeFreeList = nullptr;
    heap.liveBytes = 0;
    heap.freeBytes = 0;
    heap.lastChunk = nullptr;
    for (GcChunk** link = &heap.chunks; *link;) {
        GcChunk* chunk = *link;
        if (SweepChunk(chunk)) {
            heap.lastChunk = chunk;
            link = &chunk->next;
        } else {
            *link = chunk->next;
            FreeChunk(chunk);
        }
    }
    heap.bytesInUse = heap.liveBytes;
}

void RunCollection(bool freeSpareStackBlocks) {
    GcHeap& heap = Heap();
    GcStatistics& statistics = heap.statistics;
    statistics.largestChunkBytes = std::max(statistics.largestChunkBytes, heap.chunkBytes);
    statistics.bytesAllocatedSum += heap.bytesInUse - heap.liveBytes;
    heap.markStackDeepest = heap.markStackDepth;
    heap.overflow = 0;
    statistics.timerBase = GetTickMilliseconds();

    MarkRoots();
    Rescan();

    uint32_t markDone = GetTickMilliseconds();
    statistics.markTime[statistics.ringIndex] = markDone - statistics.timerBase;
    Sweep();
    // Dead cells are free for other tables now.
    EngineState().nameSlots.Clear();
    statistics.largestNameCount = std::max(statistics.largestNameCount, EngineState().nameTable.count);
    EngineState().nameTable.Prune();
    if (freeSpareStackBlocks) FreeMarkStackList(heap.markStack.spare);

    uint32_t done = GetTickMilliseconds();
    statistics.sweepTime[statistics.ringIndex] = done - markDone;
    statistics.collections += 1;
    statistics.collectionTime[statistics.ringIndex] = done - statistics.timerBase;
    statistics.totalTime += done - statistics.timerBase;
    statistics.ringIndex = (statistics.ringIndex + 1) % kGcTimingRing;
}

// Finalises whatever is still in the heap and returns every chunk: once
// the engine is gone nothing can refer to a cell.
void ReleaseAllChunks() {
    GcHeap& heap = Heap();
    ForEachBlock([](HeaderWord* header) { FinaliseBlock(header); });
    while (GcChunk* chunk = heap.chunks) {
        heap.chunks = chunk->next;
        FreeChunk(chunk);
    }
    heap.lastChunk = nullptr;
    std::fill(std::begin(heap.smallFreeLists), std::end(heap.smallFreeLists), nullptr);
    heap.largeFreeList = nullptr;
    heap.bytesInUse = heap.liveBytes = heap.freeBytes = 0;
}

}  // namespace

void GcInit() {
    GcHeap& heap = Heap();
    heap = GcHeap{};
    heap.markStack.current = NewMarkStackBlock();
    if (!heap.markStack.current) ThrowStatus(kStatusOutOfMemory);
    try {
        heap.protectedObjects.Resize(4);
    } catch (int) {
        FreeMarkStackList(heap.markStack.current);
        throw;
    }
    heap.markStack.top = &heap.markStack.current->entries[0];
    heap.markStackDepth = 1;
    heap.markStackDeepest = 1;
    heap.initialised = 1;
}

void GcShutdown() {
    GcHeap& heap = Heap();
    if (!heap.initialised) return;
    ScriptEngineState& state = EngineState();
    state.collecting = 1;
    size_t previous = heap.chunkBytes;
    for (;;) {
        RunCollection(true);
        if (heap.liveBytes >= previous) break;
        previous = heap.liveBytes;
    }
    state.collecting = 0;
    ReleaseAllChunks();
    heap.protectedObjects.Clear();
    Deallocate(heap.rootAddresses);
    heap.rootAddresses = nullptr;
    heap.rootAddressCount = heap.rootAddressCapacity = 0;
    FreeMarkStackList(heap.markStack.spare);
    FreeMarkStackList(heap.markStack.current);
    heap.markStack = MarkStack{};
    heap.initialised = 0;
}

void GcCollect(GcReason reason) {
    ScriptEngineState& state = EngineState();
    GcHeap& heap = state.heap;
    if (state.entryDepth != 0 || state.collecting) return;
    if (reason == GcReason::kWhenWorthIt && heap.bytesInUse - heap.liveBytes < kGcWorthwhileBytes) {
        return;
    }
    if (reason == GcReason::kWhenWorthIt) state.noLiveContexts = state.liveContexts == 0;
    state.collecting = 1;
    // Cached syntax trees hold no roots; a host-asked collection also lets
    // the pooled compile context go.
    TreeCache::Clear();
    if (reason == GcReason::kWhenWorthIt) CompileContext::FreeSpare();
    RunCollection(false);
    state.collecting = 0;
    state.collectThreshold = GcNextThreshold(heap.bytesInUse);
    state.noLiveContexts = 0;
    HostAfterCollection();
}

size_t GcNextThreshold(size_t bytesInUse) {
    auto grown = static_cast<size_t>(static_cast<double>(bytesInUse) * EngineState().growthFactor);
    return std::min(std::max(grown, kGcMinimumThreshold), bytesInUse + kGcThresholdHeadroom);
}

void GcCollectIfDue() {
    if (EngineState().heap.bytesInUse > EngineState().collectThreshold) {
        GcCollect(GcReason::kThresholdPassed);
    }
}

void GcInhibit() {
    GcCollectIfDue();
    EngineState().entryDepth += 1;
}

void GcAllow() {
    EngineState().entryDepth -= 1;
}

void GcMark(HeaderWord* block) {
    GcHeap& heap = Heap();
    if (heap.marking) {
        if (block) PushHeader(block);
        return;
    }
    heap.marking = 1;
    if (block && !(*block & kHeaderMark)) {
        *block |= kHeaderMark;
        TraceHeader(block);
    }
    Drain();
    heap.marking = 0;
}

void GcPushUnmarked(HeaderWord* header) {
    PushHeader(header);
}

void GcProtect(ScriptObject* object) {
    Heap().protectedObjects.Push(object);
}

void GcUnprotect(ScriptObject* object) {
    EnginePointerVector& objects = Heap().protectedObjects;
    for (int32_t i = objects.count - 1; i >= 0; --i) {
        if (objects.items[i] == object) {
            std::memmove(&objects.items[i], &objects.items[i + 1],
                         sizeof(void*) * static_cast<size_t>(objects.count - i - 1));
            objects.count -= 1;
            return;
        }
    }
}

void GcAddRootAddress(void** address) {
    GcHeap& heap = Heap();
    if (heap.rootAddressCount == heap.rootAddressCapacity) {
        int32_t capacity = std::max(heap.rootAddressCapacity * 2, kMinimumRootAddressCapacity);
        auto* items = static_cast<void***>(AllocateOrThrow(sizeof(void**) * static_cast<size_t>(capacity)));
        if (heap.rootAddressCount) {
            std::memcpy(items, heap.rootAddresses,
                        sizeof(void**) * static_cast<size_t>(heap.rootAddressCount));
        }
        Deallocate(heap.rootAddresses);
        heap.rootAddresses = items;
        heap.rootAddressCapacity = capacity;
    }
    heap.rootAddresses[heap.rootAddressCount++] = address;
}

}  // namespace velka
