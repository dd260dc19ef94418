/*
 * Keeps the entry count and the size step of a table and leaves the entries to a replaceable
 * backend. Add and Remove first check the count against the thresholds of the current size,
 * rebuild the storage if needed, and only then touch the entry. New storage is completed before
 * the old is deleted, so a failed rebuild loses nothing.
 */
#include "core/containers/hash_table.h"

#include <new>

#include "core/containers/chained_hash_backend.h"
#include "core/containers/hash_functions.h"
#include "core/containers/hash_iterator.h"
#include "core/containers/hash_table_sizes.h"
#include "core/status.h"

namespace velka {

// Data still in the table is not deleted: a subclass's DeleteData can no longer be reached from
// here, so a subclass that owns its data has to call DeleteAll earlier.
HashTable::~HashTable() {
    delete backend_;
}

void HashTable::DeleteData(void*) {}

int HashTable::MakeBackend(int size_index, HashBackend*& out) {
    out = nullptr;
    if (!functions_) functions_ = PointerHashFunctions::Shared();
    auto* backend = new (std::nothrow) ChainedHashBackend(functions_);
    if (!backend) return kStatusOutOfMemory;
    const HashTableSize& size = GetHashTableSize(size_index);
    if (int status = backend->Init(size.buckets, size.grow_threshold); status < 0) {
        delete backend;
        return status;
    }
    out = backend;
    return kStatusOk;
}

int HashTable::CreateBackend() {
    HashBackend* backend;
    VELKA_RETURN_IF_FAILED(MakeBackend(size_index_, backend));
    delete backend_;
    backend_ = backend;
    return kStatusOk;
}

int HashTable::Resize(int size_index) {
    if (!backend_) return kStatusOk;
    HashBackend* resized;
    VELKA_RETURN_IF_FAILED(MakeBackend(size_index, resized));
    HashIterator* iterator = backend_->CreateIterator();
    int status = iterator ? kStatusOk : kStatusOutOfMemory;
    if (iterator) {
        // Entries are copied in node order into fresh storage, which keeps their order and closes
        // the gaps left by removals.
        for (int at = iterator->First(); at == kStatusOk && status == kStatusOk; at = iterator->Next())
            status = resized->Add(iterator->GetKey(), iterator->GetData());
    }
    delete iterator;
    // A size with fewer nodes than there are entries ends here too, because the new storage runs
    // out of free nodes.
    if (status < 0) {
        delete resized;
        return kStatusOutOfMemory;
    }
    delete backend_;
    backend_ = resized;
    size_index_ = static_cast<std::uint16_t>(size_index);
    return kStatusOk;
}

int HashTable::Add(const void* key, void* datum) {
    if (!backend_) VELKA_RETURN_IF_FAILED(CreateBackend());
    // At size 0 the 22nd Add finds 21 entries and moves to 61 buckets with 42 nodes. The key has
    // not been looked up yet, so adding a present key can also grow the table.
    if (count_ >= GetHashTableSize(size_index_).grow_threshold) {
        if (size_index_ + 1 >= kHashSizeCount) return kStatusOutOfMemory;
        VELKA_RETURN_IF_FAILED(Resize(size_index_ + 1));
    }
    VELKA_RETURN_IF_FAILED(backend_->Add(key, datum));
    ++count_;
    return kStatusOk;
}

void HashTable::AddOrThrow(const void* key, void* datum) {
    ThrowIfFailed(Add(key, datum));
}

int HashTable::GetData(const void* key, void*& out) const {
    out = nullptr;
    if (!backend_) return kStatusFailed;
    return backend_->Get(key, out);
}

int HashTable::Remove(const void* key, void** out) {
    if (!backend_) return kStatusFailed;
    // Shrinking comes before the removal, so a failure leaves the entry in place. At size 1 it
    // happens with 13 entries or fewer, which fit the 21 nodes of size 0.
    if (size_index_ > 0 && count_ <= GetHashTableSize(size_index_).shrink_threshold)
        VELKA_RETURN_IF_FAILED(Resize(size_index_ - 1));
    VELKA_RETURN_IF_FAILED(backend_->Remove(key, out));
    --count_;
    return kStatusOk;
}

HashIterator* HashTable::CreateIterator() {
    // Storage is made even for an empty table, so that null means only a lack of memory.
    if (!backend_ && CreateBackend() < 0) return nullptr;
    return backend_->CreateIterator();
}

void HashTable::ForEach(HashEntryFunction function) const {
    if (backend_) backend_->ForEach(function);
}

int HashTable::CopyDataTo(PointerVector& vector) const {
    return backend_ ? backend_->CopyDataTo(vector) : kStatusOk;
}

int HashTable::CopyEntriesTo(HashTable& table) const {
    return backend_ ? backend_->CopyEntriesTo(table) : kStatusOk;
}

void HashTable::RemoveAll() {
    delete backend_;
    backend_ = nullptr;
    count_ = 0;
    // The next Add starts again with the smallest storage.
    size_index_ = 0;
}

namespace {
// The table whose data DeleteAll is deleting; ForEach takes a plain function.
HashTable* GlobalTableBeingEmptied = nullptr;
}  // namespace

void HashTable::DeleteAll() {
    GlobalTableBeingEmptied = this;
    ForEach([](const void*, void* datum, HashNode*) { GlobalTableBeingEmptied->DeleteData(datum); });
    GlobalTableBeingEmptied = nullptr;
    RemoveAll();
}

}  // namespace velka
