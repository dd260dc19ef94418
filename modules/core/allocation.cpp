#include "core/allocation.h"

#include <atomic>
#include <cstdlib>

#include "core/status.h"

namespace velka {

namespace {
std::atomic<AllocationFailureHook> failure_hook{nullptr};
}  // namespace

void SetAllocationFailureHook(AllocationFailureHook hook) {
    failure_hook.store(hook);
}

void* AllocateOrThrow(std::size_t size) {
    AllocationFailureHook hook = failure_hook.load();
    void* block = (hook && hook(size)) ? nullptr : std::malloc(size ? size : 1);
    if (!block) ThrowStatus(kStatusOutOfMemory);
    return block;
}

void Deallocate(void* block) {
    std::free(block);
}

}  // namespace velka
