#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

// Compares two 8-bit keys: 0 when they are the same key.
using LinkKeyCompare = int (*)(const char* first, const char* second);

// Files list elements under their own 8-bit keys (ListLink::GetKey) in a
// fixed number of bucket lists, chosen by HashUrlKey. The elements carry the
// links, so the table never allocates after Init; it neither owns nor deletes
// them, and its owner takes them out before destroying it.
class KeyedLinkTable {
public:
    static constexpr std::uint32_t kMostBuckets = 2729;

    // Bucket counts above kMostBuckets are capped (and 0 raised to 1); a null
    // compare function selects CompareUrlKeys.
    KeyedLinkTable(std::uint32_t buckets, LinkKeyCompare compare = nullptr);
    virtual ~KeyedLinkTable();
    KeyedLinkTable(const KeyedLinkTable&) = delete;
    KeyedLinkTable& operator=(const KeyedLinkTable&) = delete;

    // Allocates the bucket lists; -2 when out of memory.
    [[nodiscard]] int Init();

    // Appends the element to its key's bucket; nothing for null or for an
    // element without a key.
    void Add(ListLink* element);
    // The first element of the key's bucket whose key compares equal.
    ListLink* Find(const char* key) const;
    // Unlinks the element; an iteration standing on it steps back, so that
    // Next goes on with the element that followed it.
    void Remove(ListLink* element);

    // Iteration over every element, bucket by bucket: null at the end.
    ListLink* First();
    ListLink* Next();

    std::uint32_t Count() const { return count_; }
    std::uint32_t BucketCount() const { return bucket_count_; }

private:
    // The first element of the first non-empty bucket from index on.
    ListLink* FirstFrom(std::uint32_t index);

    ListHead* buckets_ = nullptr;
    std::uint32_t bucket_count_;
    std::uint32_t iteration_bucket_ = 0;
    // The iteration's current element; after the removal of the current
    // element, its predecessor, or null with restart_bucket_ set when it was
    // the first of its bucket.
    ListLink* current_ = nullptr;
    bool restart_bucket_ = false;
    std::uint32_t count_ = 0;
    LinkKeyCompare compare_;
};

}  // namespace velka
