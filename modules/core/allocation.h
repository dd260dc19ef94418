#pragma once

#include <cstddef>

namespace velka {

// The program's allocation function: a block from the heap, or the status -2
// thrown when the heap refuses. It never answers null.
void* AllocateOrThrow(std::size_t size);

// Frees a block of AllocateOrThrow; null is ignored.
void Deallocate(void* block);

// Failure injection for tests of the out-of-memory paths: while a hook is
// installed it is asked before every allocation, and an answer of true makes
// that allocation fail as if the heap were exhausted. Null removes the hook.
using AllocationFailureHook = bool (*)(std::size_t size);
void SetAllocationFailureHook(AllocationFailureHook hook);

}  // namespace velka
