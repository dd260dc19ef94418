/*
 * Routes heap requests through one refusal test, so that an installed hook can fail both
 * allocating functions alike. AllocateOrThrow builds on AllocateOrNull and adds the new-handler
 * retry and the thrown status.
 */
#include "core/allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/status.h"

namespace velka {

namespace {
std::atomic<AllocationFailureHook> GlobalFailureHook{nullptr};
}  // namespace

void SetAllocationFailureHook(AllocationFailureHook hook) {
    GlobalFailureHook.store(hook);
}

bool IsAllocationRefused(std::size_t size) {
    // Loaded once, so that a hook removed by another thread between the test and the call is not
    // called as null.
    AllocationFailureHook hook = GlobalFailureHook.load();
    return hook && hook(size);
}

void* AllocateOrNull(std::size_t size) {
    if (IsAllocationRefused(size)) return nullptr;
    // malloc(0) may answer null, which callers would take for a full heap, so an empty request
    // asks for one byte.
    return std::malloc(size ? size : 1);
}

void* AllocateOrThrow(std::size_t size) {
    void* block = AllocateOrNull(size);
    if (!block) {
        // The handler frees what it can (the emergency reserve) and removes
        // itself; the allocation gets exactly one more try.
        if (std::new_handler handler = std::get_new_handler()) {
            try {
                handler();
            } catch (const std::bad_alloc&) {
                ThrowStatus(kStatusOutOfMemory);
            }
            block = AllocateOrNull(size);
        }
    }
    if (!block) ThrowStatus(kStatusOutOfMemory);
    return block;
}

void Deallocate(void* block) {
    std::free(block);
}

}  // namespace velka
