// Mark-and-sweep collection: roots, marking with an explicit stack that
// recovers from overflow by rescanning, and the sweep that rebuilds the free
// lists and returns empty chunks.

#include "ecmascript/gc/garbage_collector.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/allocation.h"
#include "core/memory/local_heap.h"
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

MarkStackBlock* NewMarkStackBlock() {
    auto* block = static_cast<MarkStackBlock*>(AllocateOrNull(sizeof(MarkStackBlock)));
    if (!block) return nullptr;
    block->entries[0] = nullptr;
    block->saved_top = &block->entries[0];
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
    GcHeap& heap = EngineHeap();
    MarkStack& stack = heap.mark_stack;
    MarkStackBlock* block = stack.spare;
    if (block) {
        stack.spare = block->below;
    } else {
        block = NewMarkStackBlock();
        if (!block) return false;
        heap.statistics.mark_stack_blocks_allocated += 1;
    }
    stack.current->saved_top = stack.top;
    block->below = stack.current;
    stack.current = block;
    stack.top = &block->entries[0];
    heap.mark_stack_depth += 1;
    heap.mark_stack_deepest = std::max(heap.mark_stack_deepest, heap.mark_stack_depth);
    return true;
}

void TraceHeader(HeaderWord* header) {
    OperationsOfCellType(HeaderCellType(*header)).trace(CellOfHeader(header));
}

void PushHeader(HeaderWord* header) {
    if (*header & kHeaderMark) return;
    *header |= kHeaderMark;
    // A leaf holds no references, and a string only its buffer, a leaf:
    // both are done at once instead of going through the stack (most
    // cells of a string-heavy heap are one or the other).
    switch (HeaderCellType(*header)) {
        case CellType::kLeaf:
            return;
        case CellType::kString:
            TraceHeader(header);
            return;
        default:
            break;
    }
    GcHeap& heap = EngineHeap();
    MarkStack& stack = heap.mark_stack;
    if (stack.top == &stack.current->entries[kMarkStackEntries] && !GrowMarkStack()) {
        // The dropped entries stay marked but untraced; the rescan after
        // marking traces them.
        heap.overflow = 1;
        heap.statistics.mark_stack_overflows += 1;
        stack.top = &stack.current->entries[0];
        return;
    }
    *++stack.top = header;
}

// Pops the next entry, returning exhausted blocks to the spare list; null
// when the bottom sentinel is reached.
HeaderWord* PopHeader() {
    GcHeap& heap = EngineHeap();
    MarkStack& stack = heap.mark_stack;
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
        stack.top = below->saved_top;
        heap.mark_stack_depth -= 1;
    }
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
    GcHeap& heap = EngineHeap();
    for (int32_t i = heap.root_address_count - 1; i >= 0; --i) {
        if (void* cell = *heap.root_addresses[i]; cell && !GcIsMarked(cell)) {
            GcMark(HeaderOfCell(cell));
        }
    }
    for (int32_t i = heap.protected_objects.count - 1; i >= 0; --i) {
        if (void* cell = heap.protected_objects.items[i]; cell && !GcIsMarked(cell)) {
            GcMark(HeaderOfCell(cell));
        }
    }
    if (RootProvider* first = heap.root_providers) {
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
    for (GcChunk* chunk = EngineHeap().chunks; chunk; chunk = chunk->next) {
        for (uintptr_t at = chunk->first; at < chunk->end;) {
            auto* header = reinterpret_cast<HeaderWord*>(at);
            at += HeaderBlockBytes(*header);
            visit(header);
        }
    }
}

void Rescan() {
    GcHeap& heap = EngineHeap();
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
    GcHeap& heap = EngineHeap();
    uintptr_t run_start = 0;
    size_t run_bytes = 0;
    // Summed here and added once: the finalisers and the free lists the
    // loop calls keep the heap's own field from staying in a register.
    size_t live_bytes = 0;
    auto flush_run = [&] {
        if (run_bytes) {
            PutFreeBlock(reinterpret_cast<void*>(run_start), run_bytes);
            heap.free_bytes += run_bytes;
            run_bytes = 0;
        }
    };
    for (uintptr_t at = chunk->first; at < chunk->end;) {
        auto* header = reinterpret_cast<HeaderWord*>(at);
        // The header is read once and written once: this loop visits every
        // block of the heap.
        const HeaderWord word = *header;
        const size_t bytes = HeaderBlockBytes(word);
        if (!IsFreeBlock(word) && (word & (kHeaderMark | kHeaderSurviveOnce))) {
            HeaderWord cleared = word & ~kHeaderMark;
            const CellType type = HeaderCellType(word);
            // Only a name the table still holds keeps the survive-once bit
            // while it is marked; on any other cell it buys one sweep only.
            if (!(word & kHeaderMark) || type != CellType::kLeaf) cleared &= ~kHeaderSurviveOnce;
            if (type == CellType::kHostTracedObject || type == CellType::kHostTracedGlobal) {
                cleared &= ~kHeaderHostTraced;
            }
            *header = cleared;
            live_bytes += bytes;
            flush_run();
        } else {
            FinaliseBlock(header);
            if (!run_bytes) run_start = at;
            run_bytes += bytes;
        }
        at += bytes;
    }
    heap.live_bytes += live_bytes;
    if (run_bytes == chunk->end - chunk->first) return false;
    flush_run();
    return true;
}

void FreeChunk(GcChunk* chunk) {
    GcHeap& heap = EngineHeap();
    heap.chunk_bytes -= chunk->end - chunk->first;
    heap.chunk_count -= 1;
    if (chunk->mapped_bytes) {
        LocalHeapFree(chunk, chunk->mapped_bytes);
    } else {
        Deallocate(chunk);
    }
}

// Free bytes worth keeping in empty chunks: about what the program will
// allocate before the next collection (judged by the live bytes of the last
// one). Returning them to the platform heap only to ask for them again
// soon costs a fresh mapping and its page faults on every collection.
size_t FreeBytesWorthKeeping(size_t previous_live_bytes) {
    auto allocation = static_cast<double>(previous_live_bytes) * (EngineState().growth_factor - 1);
    return std::max(static_cast<size_t>(allocation), kGcMinimumThreshold);
}

void Sweep() {
    GcHeap& heap = EngineHeap();
    const size_t keep_free = FreeBytesWorthKeeping(heap.live_bytes);
    std::fill(std::begin(heap.small_free_lists), std::end(heap.small_free_lists), nullptr);
    std::fill(std::begin(heap.large_free_lists), std::end(heap.large_free_lists), nullptr);
    heap.live_bytes = 0;
    heap.free_bytes = 0;
    heap.last_chunk = nullptr;
    for (GcChunk** link = &heap.chunks; *link;) {
        GcChunk* chunk = *link;
        bool keep = SweepChunk(chunk);
        if (!keep && heap.free_bytes < keep_free) {
            // An empty chunk kept whole as one free block.
            PutFreeBlock(reinterpret_cast<void*>(chunk->first), chunk->end - chunk->first);
            heap.free_bytes += chunk->end - chunk->first;
            keep = true;
        }
        if (keep) {
            heap.last_chunk = chunk;
            link = &chunk->next;
        } else {
            *link = chunk->next;
            FreeChunk(chunk);
        }
    }
    heap.bytes_in_use = heap.live_bytes;
    heap.ceiling_refused = 0;
}

void RunCollection(bool free_spare_stack_blocks) {
    GcHeap& heap = EngineHeap();
    GcStatistics& statistics = heap.statistics;
    statistics.largest_chunk_bytes = std::max(statistics.largest_chunk_bytes, heap.chunk_bytes);
    statistics.bytes_allocated_sum += heap.bytes_in_use - heap.live_bytes;
    heap.mark_stack_deepest = heap.mark_stack_depth;
    heap.overflow = 0;
    statistics.timer_base = GetTickMilliseconds();

    MarkRoots();
    Rescan();

    uint32_t mark_done = GetTickMilliseconds();
    statistics.mark_time[statistics.ring_index] = mark_done - statistics.timer_base;
    Sweep();
    // Dead cells are free for other tables now.
    EngineState().name_slots.Clear();
    EngineState().scope_slots.Clear();
    statistics.largest_name_count = std::max(statistics.largest_name_count, EngineState().name_table.count);
    EngineState().name_table.Prune();
    if (free_spare_stack_blocks) FreeMarkStackList(heap.mark_stack.spare);

    uint32_t done = GetTickMilliseconds();
    statistics.sweep_time[statistics.ring_index] = done - mark_done;
    statistics.collections += 1;
    statistics.collection_time[statistics.ring_index] = done - statistics.timer_base;
    statistics.total_time += done - statistics.timer_base;
    statistics.ring_index = (statistics.ring_index + 1) % kGcTimingRing;
}

// Finalises whatever is still in the heap and returns every chunk: once
// the engine is gone nothing can refer to a cell.
void ReleaseAllChunks() {
    GcHeap& heap = EngineHeap();
    ForEachBlock([](HeaderWord* header) { FinaliseBlock(header); });
    while (GcChunk* chunk = heap.chunks) {
        heap.chunks = chunk->next;
        FreeChunk(chunk);
    }
    heap.last_chunk = nullptr;
    std::fill(std::begin(heap.small_free_lists), std::end(heap.small_free_lists), nullptr);
    std::fill(std::begin(heap.large_free_lists), std::end(heap.large_free_lists), nullptr);
    heap.bytes_in_use = heap.live_bytes = heap.free_bytes = 0;
}

}  // namespace

void GcInit() {
    GcHeap& heap = EngineHeap();
    heap = GcHeap{};
    heap.mark_stack.current = NewMarkStackBlock();
    if (!heap.mark_stack.current) ThrowStatus(kStatusOutOfMemory);
    try {
        heap.protected_objects.Resize(4);
    } catch (int) {
        FreeMarkStackList(heap.mark_stack.current);
        throw;
    }
    heap.mark_stack.top = &heap.mark_stack.current->entries[0];
    heap.mark_stack_depth = 1;
    heap.mark_stack_deepest = 1;
    heap.initialised = 1;
}

void GcShutdown() {
    GcHeap& heap = EngineHeap();
    if (!heap.initialised) return;
    ScriptEngineState& state = EngineState();
    state.collecting = 1;
    size_t previous = heap.chunk_bytes;
    for (;;) {
        RunCollection(true);
        if (heap.live_bytes >= previous) break;
        previous = heap.live_bytes;
    }
    state.collecting = 0;
    ReleaseAllChunks();
    heap.protected_objects.Clear();
    Deallocate(heap.root_addresses);
    heap.root_addresses = nullptr;
    heap.root_address_count = heap.root_address_capacity = 0;
    FreeMarkStackList(heap.mark_stack.spare);
    FreeMarkStackList(heap.mark_stack.current);
    heap.mark_stack = MarkStack{};
    heap.initialised = 0;
}

void GcCollect(GcReason reason) {
    ScriptEngineState& state = EngineState();
    GcHeap& heap = state.heap;
    if (state.entry_depth != 0 || state.collecting) return;
    if (reason == GcReason::kWhenWorthIt && heap.bytes_in_use - heap.live_bytes < kGcWorthwhileBytes &&
        !heap.ceiling_refused) {
        return;
    }
    if (reason == GcReason::kWhenWorthIt) state.no_live_contexts = state.live_contexts == 0;
    state.collecting = 1;
    // Cached syntax trees hold no roots; a host-asked collection also lets
    // the pooled compile context go.
    TreeCache::Clear();
    if (reason == GcReason::kWhenWorthIt) CompileContext::FreeSpare();
    RunCollection(false);
    state.collecting = 0;
    state.collect_threshold = GcNextThreshold(heap.bytes_in_use);
    state.no_live_contexts = 0;
    HostAfterCollection();
}

size_t GcNextThreshold(size_t bytes_in_use) {
    // The next collection waits for new allocation in proportion to what
    // survived this one, so the collector's work per allocated byte stays
    // the same however large the live heap grows.
    auto grown = static_cast<size_t>(static_cast<double>(bytes_in_use) * EngineState().growth_factor);
    grown = std::max(grown, kGcMinimumThreshold);
    // Under a ceiling the next collection comes at the latest halfway to
    // it, so that garbage is collected before a script's allocation would
    // be refused for it.
    const size_t ceiling = EngineState().heap_ceiling;
    if (!ceiling) return grown;
    if (bytes_in_use >= ceiling) return bytes_in_use;
    return std::min(grown, bytes_in_use + (ceiling - bytes_in_use) / 2);
}

void GcCollectIfDue() {
    const GcHeap& heap = EngineState().heap;
    if (heap.bytes_in_use > EngineState().collect_threshold || heap.ceiling_refused) {
        GcCollect(GcReason::kThresholdPassed);
    }
}

void GcInhibit() {
    GcCollectIfDue();
    EngineState().entry_depth += 1;
}

void GcAllow() {
    EngineState().entry_depth -= 1;
}

void GcMark(HeaderWord* block) {
    GcHeap& heap = EngineHeap();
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
    EngineHeap().protected_objects.Push(object);
}

void GcUnprotect(ScriptObject* object) {
    EnginePointerVector& objects = EngineHeap().protected_objects;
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
    GcHeap& heap = EngineHeap();
    if (heap.root_address_count == heap.root_address_capacity) {
        int32_t capacity = std::max(heap.root_address_capacity * 2, kMinimumRootAddressCapacity);
        auto* items = static_cast<void***>(AllocateOrThrow(sizeof(void**) * static_cast<size_t>(capacity)));
        if (heap.root_address_count) {
            std::memcpy(items, heap.root_addresses,
                        sizeof(void**) * static_cast<size_t>(heap.root_address_count));
        }
        Deallocate(heap.root_addresses);
        heap.root_addresses = items;
        heap.root_address_capacity = capacity;
    }
    heap.root_addresses[heap.root_address_count++] = address;
}

}  // namespace velka
