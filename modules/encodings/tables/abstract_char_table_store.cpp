/*
 * Holds the pointer to the program's table store and connects the core to it: casing asks for its
 * tables and memory pressure empties the cache through functions that look the pointer up at each
 * call.
 */
#include "encodings/tables/abstract_char_table_store.h"

#include "core/memory/memory_hooks.h"
#include "core/text/uni_case.h"

namespace velka {

namespace {

AbstractCharTableStore* GlobalStore = nullptr;

// The core's casing borrows "uni_lower" and "uni_upper" through these.
const void* GetCaseTable(const char* name, int& size_bytes) {
    std::uint32_t size = 0;
    const std::uint8_t* table = GlobalStore ? GlobalStore->GetTable(name, size) : nullptr;
    size_bytes = static_cast<int>(size);
    return table;
}

void ReleaseCaseTable(const void* table) {
    if (GlobalStore) GlobalStore->ReleaseTable(static_cast<const std::uint8_t*>(table));
}

// Memory freeing under pressure empties the store's release cache.
void FlushGlobalCache() {
    if (GlobalStore) GlobalStore->FlushCache();
}

}  // namespace

AbstractCharTableStore* GlobalCharTableStore() {
    return GlobalStore;
}

void SetGlobalCharTableStore(AbstractCharTableStore* store) {
    GlobalStore = store;
    if (store) {
        SetCaseTableSource(GetCaseTable, ReleaseCaseTable);
    } else {
        SetCaseTableSource(nullptr, nullptr);
    }
    // Set and cleared together with the store, so the hook is not left installed once there is
    // none.
    GetMemoryHooks().flush_char_table_cache = store ? FlushGlobalCache : nullptr;
}

// The store is remembered, so the destructor releases the table to the store it came from even if
// the global one has changed; that store must outlive this object.
BorrowedCharTable::BorrowedCharTable(const char* name) : store_(GlobalStore) {
    if (store_) data_ = store_->GetTable(name, size_);
}

BorrowedCharTable::~BorrowedCharTable() {
    if (store_) store_->ReleaseTable(data_);
}

}  // namespace velka
