#pragma once

#include "core/containers/hash_backend.h"

namespace velka {

class HashFunctions;

// Separate chaining over a fixed bucket array. All nodes are allocated at
// once and kept in a free chain, so adding and removing never allocate.
class ChainedHashBackend final : public HashBackend {
public:
    explicit ChainedHashBackend(const HashFunctions* functions) : functions_(functions) {}
    ~ChainedHashBackend() override;

    [[nodiscard]] int Init(std::uint32_t bucket_count, std::uint32_t node_count) override;
    [[nodiscard]] int Add(const void* key, void* datum) override;
    [[nodiscard]] int Get(const void* key, void*& out) const override;
    [[nodiscard]] int Remove(const void* key, void** out) override;
    HashIterator* CreateIterator() const override;
    void ForEach(HashEntryFunction function) const override;
    [[nodiscard]] int CopyDataTo(PointerVector& vector) const override;
    [[nodiscard]] int CopyEntriesTo(HashTable& table) const override;

    std::uint32_t NodeCount() const { return node_count_; }
    const HashNode& NodeAt(std::uint32_t index) const { return nodes_[index]; }

private:
    HashNode** BucketOf(const void* key) const;

    const HashFunctions* functions_;
    std::uint32_t bucket_count_ = 0;
    std::uint32_t node_count_ = 0;
    HashNode** buckets_ = nullptr;
    HashNode* nodes_ = nullptr;
    HashNode* free_nodes_ = nullptr;
};

}  // namespace velka
