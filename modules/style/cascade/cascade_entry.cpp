#include "style/cascade/cascade_entry.h"

#include "core/allocation.h"
#include "core/memory/memory_manager.h"

namespace velka {

namespace {

void* g_entry_pool[CascadeEntry::kMaxPooledEntries];
int g_pooled_entries = 0;

}  // namespace

CascadeEntry::~CascadeEntry() {
    Unlink();
    CascadedProps::Give(saved_props);
}

void* CascadeEntry::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_pooled_entries > 0) return g_entry_pool[--g_pooled_entries];
    void* block = AllocateOrNull(size);
    if (block && g_memory_manager) g_memory_manager->AddUsed(static_cast<std::uint32_t>(size), false);
    return block;
}

void CascadeEntry::operator delete(void* block) noexcept {
    if (!block) return;
    if (g_pooled_entries < kMaxPooledEntries) {
        g_entry_pool[g_pooled_entries++] = block;
        return;
    }
    if (g_memory_manager) g_memory_manager->SubtractUsed(sizeof(CascadeEntry));
    Deallocate(block);
}

void CascadeEntry::FreePool() {
    while (g_pooled_entries > 0) {
        if (g_memory_manager) g_memory_manager->SubtractUsed(sizeof(CascadeEntry));
        Deallocate(g_entry_pool[--g_pooled_entries]);
    }
}

int CascadeEntry::PoolSize() { return g_pooled_entries; }

bool CascadeEntry::SaveProperties(bool copy) {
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
