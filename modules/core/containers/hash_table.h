#pragma once

#include <cstdint>

#include "core/containers/hash_backend.h"

namespace velka {

class HashFunctions;

// Maps untyped pointer-sized keys to untyped pointer-sized data. Hashing and
// key equality come from a HashFunctions object (pointer identity when none
// is given). The storage is made at the first insertion and rebuilt at the
// next size when the count reaches about 70 % of the buckets, or at the size
// below when a removal finds it at about 20 %. The table owns neither keys
// nor data; subclasses that own their data delete them in DeleteData.
class HashTable {
public:
    explicit HashTable(HashFunctions* functions = nullptr) : functions_(functions) {}
    virtual ~HashTable();
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;

    // Frees one datum for DeleteAll; the base table owns nothing.
    virtual void DeleteData(void* datum);

    // 0; -1 when the key is present (the first datum stays); -2 when out of
    // memory or at the largest size.
    [[nodiscard]] int Add(const void* key, void* datum);
    void AddOrThrow(const void* key, void* datum);
    // The datum through out (null first); -1 when the key is absent.
    [[nodiscard]] int GetData(const void* key, void*& out) const;
    // Takes the key out, its datum through out when out is given; -1 when
    // absent; -2 when a needed shrink ran out of memory (nothing removed).
    [[nodiscard]] int Remove(const void* key, void** out = nullptr);
    // A new iterator the caller deletes; null when out of memory.
    HashIterator* CreateIterator();
    // Calls the function for every entry in node order.
    void ForEach(HashEntryFunction function) const;
    // Appends every datum to the vector in node order; -1 when an append
    // fails.
    [[nodiscard]] int CopyDataTo(PointerVector& vector) const;
    // Adds every pair to another table; see HashBackend::CopyEntriesTo.
    [[nodiscard]] int CopyEntriesTo(HashTable& table) const;
    // Forgets every entry and the storage.
    void RemoveAll();
    // DeleteData for every datum in node order, then RemoveAll. Not
    // re-entrant: DeleteData must not empty another table this way.
    void DeleteAll();

    // Makes the storage at the current size; -2 when out of memory.
    [[nodiscard]] int CreateBackend();
    // Rebuilds the storage at another size, keeping every entry; on -2 the
    // table is unchanged. Nothing happens while there is no storage.
    [[nodiscard]] int Resize(int size_index);

    std::uint32_t Count() const { return count_; }
    int SizeIndex() const { return size_index_; }

private:
    [[nodiscard]] int MakeBackend(int size_index, HashBackend*& out);

    HashFunctions* functions_;
    HashBackend* backend_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint16_t size_index_ = 0;
};

}  // namespace velka
