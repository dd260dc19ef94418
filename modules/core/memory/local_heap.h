#pragma once

#include <cstddef>

namespace velka {

// Blocks of whole pages taken straight from the system for the memory pool.
// Unlike heap blocks they can be cut back where they lie, giving the tail
// back to the system, and grown again in place when the address space behind
// them is still free. Sizes are in bytes; the block covers them rounded up to
// whole pages.

// A new block, null when the system (or the failure hook) refuses.
void* LocalHeapAllocate(std::size_t size);
// Gives back the pages beyond new_size; the block stays where it is.
void LocalHeapShrink(void* block, std::size_t old_size, std::size_t new_size);
// True when the block could be grown to new_size without moving.
bool LocalHeapGrowInPlace(void* block, std::size_t old_size, std::size_t new_size);
void LocalHeapFree(void* block, std::size_t size);

// The size of a huge page: the unit of LocalHeapAllocateHuge.
inline constexpr std::size_t kLocalHeapHugePageBytes = 2 * 1024 * 1024;
// A block of whole huge pages (size rounded up to kLocalHeapHugePageBytes),
// aligned to one, that the system may back with huge pages: its first
// touches then fault once per huge page instead of once per page. Freed
// with LocalHeapFree. Null when the system (or the failure hook) refuses.
void* LocalHeapAllocateHuge(std::size_t size);

}  // namespace velka
