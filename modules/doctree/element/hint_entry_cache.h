#pragma once

#include "core/containers/list_head.h"

namespace velka {

// Bytes of one hint entry of the style side (a packed value and a pointer).
inline constexpr int kHintEntryBytes = 16;

// Shares identical hint-entry arrays between elements: one global table of
// 11 buckets, each a list of shared arrays with their reference counts,
// from core start-up to shut-down.
class HintEntryCache {
public:
    static constexpr int kBucketCount = 11;

    HintEntryCache() = default;
    // Frees every shared array left.
    virtual ~HintEntryCache();
    HintEntryCache(const HintEntryCache&) = delete;
    HintEntryCache& operator=(const HintEntryCache&) = delete;

    [[nodiscard]] static int Create(HintEntryCache*& out);
    static void Destroy(HintEntryCache*& cache);

    // The shared array with the same bytes (stored as a copy when new), one
    // reference more; null when the copy could not be made.
    void* Intern(const void* entries, int bytes);
    // One reference less; at zero the array is freed.
    void Release(const void* entries, int bytes);
    // The bucket of an array: a hash over its 32-bit words.
    static int BucketOf(const void* entries, int bytes);

private:
    class SharedArray;

    SharedArray* Find(const void* entries, int bytes) const;

    ListHead buckets_[kBucketCount];
};

extern HintEntryCache* GlobalHintEntryCache;

}  // namespace velka
