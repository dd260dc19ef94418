#include "core/memory/local_heap.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "core/allocation.h"

namespace velka {

namespace {

// The mapped length of a block of size bytes; even an empty block keeps one
// page, so that it still has an address.
std::size_t MappedLength(std::size_t size) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t pages = size ? (size + page - 1) / page : 1;
    return pages * page;
}

}  // namespace

void* LocalHeapAllocate(std::size_t size) {
    if (IsAllocationRefused(size)) return nullptr;
    void* block = mmap(nullptr, MappedLength(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void* LocalHeapAllocateHuge(std::size_t size) {
    constexpr std::size_t kHuge = kLocalHeapHugePageBytes;
    const std::size_t length = size ? (size + kHuge - 1) / kHuge * kHuge : kHuge;
    if (IsAllocationRefused(length)) return nullptr;
    // Mapped one huge page longer, then cut to an aligned start.
    void* mapped = mmap(nullptr, length + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHuge - 1) & ~(std::uintptr_t{kHuge} - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kHuge - aligned) munmap(reinterpret_cast<void*>(aligned + length), tail);
    void* block = reinterpret_cast<void*>(aligned);
    // Only a hint: without huge pages the block is made of ordinary ones.
    madvise(block, length, MADV_HUGEPAGE);
    return block;
}

void LocalHeapShrink(void* block, std::size_t old_size, std::size_t new_size) {
    std::size_t old_length = MappedLength(old_size);
    std::size_t new_length = MappedLength(new_size);
    if (new_length < old_length) munmap(static_cast<char*>(block) + new_length, old_length - new_length);
}

bool LocalHeapGrowInPlace(void* block, std::size_t old_size, std::size_t new_size) {
    std::size_t old_length = MappedLength(old_size);
    std::size_t new_length = MappedLength(new_size);
    if (new_length <= old_length) return true;
    if (IsAllocationRefused(new_size - old_size)) return false;
    // Without MREMAP_MAYMOVE the mapping grows where it lies or not at all.
    return mremap(block, old_length, new_length, 0) != MAP_FAILED;
}

void LocalHeapFree(void* block, std::size_t size) {
    if (block) munmap(block, MappedLength(size));
}

}  // namespace velka
