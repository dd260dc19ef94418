#pragma once

#include <cstddef>

#include "ecmascript/gc/cell_header.h"

namespace velka {

class ScriptObject;

// Why a collection is asked for.
enum class GcReason : int {
    kThresholdPassed = 0,  // collect now
    kWhenWorthIt = 1,      // host request: only after 32 KB of new allocation
    kShutdown = 2,         // the final collection at engine shutdown
};

inline constexpr size_t kGcWorthwhileBytes = 0x8000;
inline constexpr size_t kGcMinimumThreshold = 0x10000;

void GcInit();
void GcShutdown();

// The size of the block that holds a cell of the given size: the size plus
// the 8-byte block prefix rounded up to 8, at least 24; 0 when it would be
// larger than a block can be.
size_t GcBlockSize(size_t size);

// A block for a cell of size bytes: answers the cell (8 bytes into the
// block, its header word set to the block size only), or null. Never
// collects and never throws.
void* GcAllocate(size_t size);

// Throws -2, or -4003 for a block of 8 MB or more.
[[noreturn]] void RaiseAllocationFailure(size_t size);

// GcAllocate that raises on failure and sets up the cell header.
void* AllocateCell(size_t size, CellType type, unsigned class_id = 0);

// The trigger policy: refused while a slice runs or a collection runs, and
// for kWhenWorthIt while little was allocated since the last sweep.
void GcCollect(GcReason reason);
void GcCollectIfDue();
// The threshold after a collection that left bytes_in_use: grown by the
// growth factor, at least 64 KB.
size_t GcNextThreshold(size_t bytes_in_use);
// Bracket every script slice: collections happen between slices only.
void GcInhibit();
void GcAllow();

// Marks a block and everything reachable from it. Null drains the stack.
// While marking runs (a host's trace) it only marks and pushes.
void GcMark(HeaderWord* block);

// For tracing a cell: mark it and queue it to be traced (push), or only
// mark it (cells whose contents the caller traces itself, or leaves).
// Null and already marked cells are ignored.
// The marking calls stay inline: most cells they meet are marked already.
void GcPushUnmarked(HeaderWord* header);
inline void GcPush(const void* cell) {
    if (cell && !(*HeaderOfCell(cell) & kHeaderMark)) GcPushUnmarked(HeaderOfCell(cell));
}
inline void GcMarkOnly(const void* cell) {
    if (cell) *HeaderOfCell(cell) |= kHeaderMark;
}
inline bool GcIsMarked(const void* cell) {
    return (*HeaderOfCell(cell) & kHeaderMark) != 0;
}

// Objects kept alive for the host; protecting twice needs two removals.
void GcProtect(ScriptObject* object);
void GcUnprotect(ScriptObject* object);

// Registers a variable that holds a cell pointer as a root. Growth failure
// throws -2.
void GcAddRootAddress(void** address);
template <typename Cell>
void GcAddRoot(Cell** variable) {
    GcAddRootAddress(reinterpret_cast<void**>(variable));
}

}  // namespace velka
