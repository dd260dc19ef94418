/*
 * Allocates and frees layout objects while keeping the global memory manager's count of used bytes
 * in step with them.
 */
#include "layout/layout_allocated.h"

#include <cstdint>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"

namespace velka {

void* LayoutAllocated::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* block = AllocateOrNull(size);
    // A refused block is not counted, as no delete would follow to subtract it.
    if (block && GlobalMemoryManager) GlobalMemoryManager->AddUsed(static_cast<std::uint32_t>(size), false);
    return block;
}

void LayoutAllocated::operator delete(void* block, std::size_t size) noexcept {
    if (!block) return;
    // Subtracts the same size that new added, here supplied by the sized delete.
    if (GlobalMemoryManager) GlobalMemoryManager->SubtractUsed(static_cast<std::uint32_t>(size));
    Deallocate(block);
}

// Reached only when a constructor throws, which no layout constructor does.
void LayoutAllocated::operator delete(void* block, const std::nothrow_t&) noexcept { Deallocate(block); }

}  // namespace velka
