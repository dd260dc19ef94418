/*
 * Creates and destroys cascade entries on top of a pool of raw memory blocks, so that layout can
 * push and pop levels without going to the heap each time.
 */
#include "style/cascade/cascade_entry.h"

#include "core/allocation.h"
#include "core/memory/memory_manager.h"

namespace velka {

namespace {

void* GlobalEntryPool[CascadeEntry::kMaxPooledEntries];
int GlobalPooledEntries = 0;

}  // namespace

CascadeEntry::~CascadeEntry() {
    // The entry must leave its list before its block can be handed out again.
    Unlink();
    CascadedProps::Give(saved_props);
}

void* CascadeEntry::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // A pooled block is still counted as used from its first allocation, so it is not added again.
    if (GlobalPooledEntries > 0) return GlobalEntryPool[--GlobalPooledEntries];
    void* block = AllocateOrNull(size);
    if (block && GlobalMemoryManager) GlobalMemoryManager->AddUsed(static_cast<std::uint32_t>(size), false);
    return block;
}

void CascadeEntry::operator delete(void* block) noexcept {
    if (!block) return;
    // With 100 blocks already spare, the next one is really freed and only then subtracted from
    // the count.
    if (GlobalPooledEntries < kMaxPooledEntries) {
        GlobalEntryPool[GlobalPooledEntries++] = block;
        return;
    }
    if (GlobalMemoryManager) GlobalMemoryManager->SubtractUsed(sizeof(CascadeEntry));
    Deallocate(block);
}

void CascadeEntry::FreePool() {
    while (GlobalPooledEntries > 0) {
        if (GlobalMemoryManager) GlobalMemoryManager->SubtractUsed(sizeof(CascadeEntry));
        Deallocate(GlobalEntryPool[--GlobalPooledEntries]);
    }
}

int CascadeEntry::PoolSize() { return GlobalPooledEntries; }

bool CascadeEntry::SaveProperties(bool copy) {
    // An existing copy is reused, so repeated calls take only one from the pool.
    if (!saved_props) saved_props = CascadedProps::Take();
    if (!saved_props) return false;
    if (copy)
        *saved_props = properties;
    else
        saved_props->Reset(nullptr, nullptr);
    return true;
}

CascadeEntry* AllocateCascadeEntry() { return new (std::nothrow) CascadeEntry(); }

void ReleaseCascadeEntry(CascadeEntry* entry) { delete entry; }

void FreeCascadeEntryPool() { CascadeEntry::FreePool(); }

}  // namespace velka
