#pragma once

#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/values/string_value.h"

namespace velka {

// GcPush with its common cases in the caller, for the tracer that pushes
// most (a property segment's values): an unmarked leaf is only marked, a
// string is marked and then its buffer as any cell, and an unmarked cell
// that holds references is marked and goes on the mark stack here while
// the stack's block has room; a full block takes GcPushUnmarked.
inline void GcPushInline(const void* cell) {
    if (!cell) return;
    HeaderWord* header = HeaderOfCell(cell);
    HeaderWord word = *header;
    if (word & kHeaderMark) return;
    CellType type = HeaderCellType(word);
    if (type == CellType::kString) {
        *header = word | kHeaderMark;
        const void* buffer = static_cast<const StringValue*>(cell)->buffer;
        if (!buffer) return;
        header = HeaderOfCell(buffer);
        word = *header;
        if (word & kHeaderMark) return;
        type = HeaderCellType(word);
    }
    if (type == CellType::kLeaf) {
        *header = word | kHeaderMark;
        return;
    }
    MarkStack& stack = EngineHeap().mark_stack;
    if (stack.top == &stack.current->entries[kMarkStackEntries]) {
        GcPushUnmarked(header);
        return;
    }
    *header = word | kHeaderMark;
    *++stack.top = header;
}

}  // namespace velka
