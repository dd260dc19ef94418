#pragma once

#include "ecmascript/gc/cell_header.h"

namespace velka {

inline constexpr int kMarkStackEntries = 49;

// One block of the collector's mark stack: entry 0 is a null sentinel,
// entries 1 to 49 hold pushed header-word addresses. While the block is not
// the current one, savedTop keeps its top; below links to the block under it.
struct MarkStackBlock {
    HeaderWord* entries[kMarkStackEntries + 1];
    HeaderWord** saved_top;
    MarkStackBlock* below;
};

// The stack itself: the current block, its top (the last pushed entry, or
// the sentinel when empty) and the spare blocks kept for reuse.
struct MarkStack {
    MarkStackBlock* current = nullptr;
    HeaderWord** top = nullptr;
    MarkStackBlock* spare = nullptr;
};

}  // namespace velka
