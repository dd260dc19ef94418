/*
 * Keeps one counted copy of each distinct byte array. Intern and Release both locate an array by
 * its contents through the hash and Find, so an interned array must stay unchanged until its last
 * Release, or it would no longer be found.
 */
#include "doctree/element/hint_entry_cache.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "core/allocation.h"
#include "core/status.h"

namespace velka {

HintEntryCache* GlobalHintEntryCache = nullptr;

class HintEntryCache::SharedArray : public ListLink {
public:
    ~SharedArray() override { Deallocate(entries); }

    int references = 0;
    int bytes = 0;
    void* entries = nullptr;
};

HintEntryCache::~HintEntryCache() {
    for (ListHead& bucket : buckets_) bucket.DeleteAll();
}

int HintEntryCache::Create(HintEntryCache*& out) {
    out = new (std::nothrow) HintEntryCache;
    return out ? kStatusOk : kStatusOutOfMemory;
}

// Clears the caller's pointer too: elements test GlobalHintEntryCache for null before they release
// interned entries.
void HintEntryCache::Destroy(HintEntryCache*& cache) {
    delete cache;
    cache = nullptr;
}

// Up to three trailing bytes stay out of the hash; Find's full comparison still tells such arrays
// apart. A single zero word hashes to 0xDEADBEEF, masked to 0x0EADBEEF, which gives bucket 5.
int HintEntryCache::BucketOf(const void* entries, int bytes) {
    std::uint32_t hash = 0;
    const auto* words = static_cast<const unsigned char*>(entries);
    for (int i = 0; i + 4 <= bytes; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, words + i, sizeof word);
        hash = (word + 0xDEADBEEFu) ^ (hash >> 21) ^ (hash << 11);
    }
    return static_cast<int>((hash & 0x0FFFFFFFu) % kBucketCount);
}

HintEntryCache::SharedArray* HintEntryCache::Find(const void* entries, int bytes) const {
    const ListHead& bucket = buckets_[BucketOf(entries, bytes)];
    for (ListLink* link = bucket.First(); link; link = link->Next()) {
        auto* shared = static_cast<SharedArray*>(link);
        if (shared->bytes == bytes && (bytes == 0 || std::memcmp(shared->entries, entries, bytes) == 0)) return shared;
    }
    return nullptr;
}

void* HintEntryCache::Intern(const void* entries, int bytes) {
    SharedArray* shared = Find(entries, bytes);
    if (!shared) {
        shared = new (std::nothrow) SharedArray;
        if (!shared) return nullptr;
        // An empty array still gets one byte, so its result differs from the null that reports
        // failure.
        shared->entries = AllocateOrNull(bytes > 0 ? static_cast<std::size_t>(bytes) : 1);
        if (!shared->entries) {
            delete shared;
            return nullptr;
        }
        if (bytes) std::memcpy(shared->entries, entries, static_cast<std::size_t>(bytes));
        shared->bytes = bytes;
        // Linked only once the copy is complete, so a failed allocation leaves nothing in the
        // bucket.
        shared->AppendTo(&buckets_[BucketOf(entries, bytes)]);
    }
    ++shared->references;
    return shared->entries;
}

void HintEntryCache::Release(const void* entries, int bytes) {
    SharedArray* shared = Find(entries, bytes);
    if (!shared) return;
    if (--shared->references <= 0) {
        shared->Unlink();
        delete shared;
    }
}

}  // namespace velka
