#pragma once

#include <cstddef>

namespace velka {

// The program's allocation function: a block from the heap, or the status -2
// thrown when the heap refuses. When an allocation-failure handler is
// installed (the emergency reserve arms one, see core/memory/emergency_reserve.h),
// a refused allocation runs it and is tried once more before -2 is thrown.
// It never answers null.
void* AllocateOrThrow(std::size_t size);

// Frees a block of AllocateOrThrow or AllocateOrNull; null is ignored.
void Deallocate(void* block);

// A block from the heap, or null when the heap (or the failure hook) refuses.
// The allocation-failure handler is not run: callers that can do with less
// memory (the emergency reserve, the memory pool) use it to probe.
void* AllocateOrNull(std::size_t size);

// Failure injection for tests of the out-of-memory paths: while a hook is
// installed it is asked before every allocation, and an answer of true makes
// that allocation fail as if the heap were exhausted. Null removes the hook.
using AllocationFailureHook = bool (*)(std::size_t size);
void SetAllocationFailureHook(AllocationFailureHook hook);

// True when the failure hook refuses an allocation of this size. Allocators
// that take memory from elsewhere than the heap (the memory pool's pages) ask
// it so that they fail under the same test conditions.
bool IsAllocationRefused(std::size_t size);

}  // namespace velka
