#pragma once

#include <cstdint>

namespace velka {

class HashIterator;
class HashTable;
class PointerVector;

// One entry of a hash table's storage.
struct HashNode {
    const void* key;
    void* data;
    HashNode* next;  // the next node of the same bucket
    int used;
};

// Called with (key, datum, node) for every entry of a table, in node order.
using HashEntryFunction = void (*)(const void* key, void* datum, HashNode* node);

// The storage of a HashTable, made for one size and replaced when the table
// grows or shrinks.
class HashBackend {
public:
    virtual ~HashBackend() = default;
    [[nodiscard]] virtual int Init(std::uint32_t bucket_count, std::uint32_t node_count) = 0;
    // -1 when the key is present already.
    [[nodiscard]] virtual int Add(const void* key, void* datum) = 0;
    // -1 when the key is absent.
    [[nodiscard]] virtual int Get(const void* key, void*& out) const = 0;
    [[nodiscard]] virtual int Remove(const void* key, void** out) = 0;
    // A new iterator over the used nodes, null when out of memory.
    virtual HashIterator* CreateIterator() const = 0;
    virtual void ForEach(HashEntryFunction function) const = 0;
    // Appends every datum; -1 when an append fails.
    [[nodiscard]] virtual int CopyDataTo(PointerVector& vector) const = 0;
    // Adds every pair whose key is absent from the table or maps to another
    // datum there; -1 as soon as an add fails.
    [[nodiscard]] virtual int CopyEntriesTo(HashTable& table) const = 0;
};

}  // namespace velka
