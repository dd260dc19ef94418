/*
 * Stores hash entries in one node array that is threaded by two kinds of chain: one per bucket for
 * the entries, and one for the free nodes. Add moves a node from the free chain to the end of its
 * bucket's chain, and Remove moves it back. Lookups follow the chains, while the walks over all
 * entries scan the array by index and skip nodes that are not in use. Init must succeed before
 * anything else is called.
 */
#include "core/containers/chained_hash_backend.h"

#include <cstring>
#include <new>

#include "core/allocation.h"
#include "core/containers/chained_hash_iterator.h"
#include "core/containers/hash_functions.h"
#include "core/containers/hash_table.h"
#include "core/containers/pointer_vector.h"
#include "core/status.h"

namespace velka {

ChainedHashBackend::~ChainedHashBackend() {
    Deallocate(buckets_);
    Deallocate(nodes_);
}

int ChainedHashBackend::Init(std::uint32_t bucket_count, std::uint32_t node_count) {
    buckets_ = static_cast<HashNode**>(AllocateOrNull(sizeof(HashNode*) * bucket_count));
    nodes_ = static_cast<HashNode*>(AllocateOrNull(sizeof(HashNode) * node_count));
    // One of the two blocks may exist here; the destructor frees it, as the other pointer is null.
    if (!buckets_ || !nodes_) return kStatusOutOfMemory;
    bucket_count_ = bucket_count;
    node_count_ = node_count;
    std::memset(buckets_, 0, sizeof(HashNode*) * bucket_count);
    std::memset(static_cast<void*>(nodes_), 0, sizeof(HashNode) * node_count);
    // Zeroed memory leaves the last node's next null, which ends the free chain. Comparing i + 1
    // keeps a node count of 0 from wrapping around.
    for (std::uint32_t i = 0; i + 1 < node_count; ++i) nodes_[i].next = &nodes_[i + 1];
    free_nodes_ = node_count ? nodes_ : nullptr;
    return kStatusOk;
}

HashNode** ChainedHashBackend::BucketOf(const void* key) const {
    return &buckets_[functions_->Hash(key) % bucket_count_];
}

int ChainedHashBackend::Add(const void* key, void* datum) {
    HashNode** link = BucketOf(key);
    // link ends on the null pointer that closes the chain, be it the bucket slot itself or the
    // last node's next, so an empty bucket needs no case of its own.
    for (; *link; link = &(*link)->next) {
        if (functions_->Equal((*link)->key, key)) return kStatusFailed;
    }
    HashNode* node = free_nodes_;
    // The table grows before its count passes the node count.
    if (!node) return kStatusOutOfMemory;
    // The next free node is read before the assignment below overwrites it.
    free_nodes_ = node->next;
    *node = HashNode{key, datum, nullptr, 1};
    *link = node;
    return kStatusOk;
}

int ChainedHashBackend::Get(const void* key, void*& out) const {
    for (HashNode* node = *BucketOf(key); node; node = node->next) {
        if (functions_->Equal(node->key, key)) {
            out = node->data;
            return kStatusOk;
        }
    }
    return kStatusFailed;
}

int ChainedHashBackend::Remove(const void* key, void** out) {
    // Holding the address of the pointer that leads to the node lets the first node of a bucket be
    // unlinked like a later one.
    for (HashNode** link = BucketOf(key); *link; link = &(*link)->next) {
        HashNode* node = *link;
        if (!functions_->Equal(node->key, key)) continue;
        if (out) *out = node->data;
        *link = node->next;
        *node = HashNode{nullptr, nullptr, free_nodes_, 0};
        // The node freed last is reused first, so after a removal node order is no longer
        // insertion order.
        free_nodes_ = node;
        return kStatusOk;
    }
    return kStatusFailed;
}

HashIterator* ChainedHashBackend::CreateIterator() const {
    return new (std::nothrow) ChainedHashIterator(this);
}

void ChainedHashBackend::ForEach(HashEntryFunction function) const {
    for (std::uint32_t i = 0; i < node_count_; ++i) {
        if (nodes_[i].used) function(nodes_[i].key, nodes_[i].data, &nodes_[i]);
    }
}

int ChainedHashBackend::CopyDataTo(PointerVector& vector) const {
    for (std::uint32_t i = 0; i < node_count_; ++i) {
        if (nodes_[i].used && vector.Add(nodes_[i].data) < 0) return kStatusFailed;
    }
    return kStatusOk;
}

int ChainedHashBackend::CopyEntriesTo(HashTable& table) const {
    for (std::uint32_t i = 0; i < node_count_; ++i) {
        const HashNode& node = nodes_[i];
        if (!node.used) continue;
        void* present = nullptr;
        // A pair already there is skipped because adding it again would answer -1 and end the
        // copy.
        if (table.GetData(node.key, present) == kStatusOk && present == node.data) continue;
        if (table.Add(node.key, node.data) < 0) return kStatusFailed;
    }
    return kStatusOk;
}

}  // namespace velka
