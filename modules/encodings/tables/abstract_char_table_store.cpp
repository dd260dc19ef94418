#include "encodings/tables/abstract_char_table_store.h"

namespace velka {

namespace {
AbstractCharTableStore* g_store = nullptr;
}  // namespace

AbstractCharTableStore* GlobalCharTableStore() { return g_store; }

void SetGlobalCharTableStore(AbstractCharTableStore* store) { g_store = store; }

BorrowedCharTable::BorrowedCharTable(const char* name) : store_(g_store) {
    if (store_) data_ = store_->GetTable(name, size_);
}

BorrowedCharTable::~BorrowedCharTable() {
    if (store_) store_->ReleaseTable(data_);
}

}  // namespace velka
