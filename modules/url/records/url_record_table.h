#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "url/records/url_allocated.h"

namespace velka {

class UrlRecord;

// URL records filed under their store keys, compared with the URL-key order
// (CompareUrlKeys: escapes of unreserved characters decoded). The table
// holds one use of every record it files: its destructor takes every record
// out, drops that use and deletes the records left without one.
//
// A record's key is printed into a shared buffer on each request, so every
// record keeps the hash of its key from the time it was filed: a lookup
// compares hashes first and prints only the keys whose hash matches. The
// hash decodes every escape, so keys that compare equal hash alike. The
// table starts with the bucket count it was made with and doubles it when it
// holds four records a bucket (an iteration that adds records may then
// visit some twice or miss some).
class UrlRecordTable : public UrlAllocated {
public:
    // A new table of the bucket count (at least 1); -2 when out of memory.
    [[nodiscard]] static int Create(std::uint32_t buckets, UrlRecordTable*& out);
    ~UrlRecordTable();
    UrlRecordTable(const UrlRecordTable&) = delete;
    UrlRecordTable& operator=(const UrlRecordTable&) = delete;

    // Files the record (which is in no table) without changing its count.
    void Add(UrlRecord* record);
    // Takes the record out without changing its count.
    void Remove(UrlRecord* record);
    UrlRecord* Find(const char* key) const;

    // Iteration over every record; null at the end. Removing the current
    // record keeps the iteration going.
    UrlRecord* First();
    UrlRecord* Next();

    std::uint32_t Count() const { return count_; }

    // The hash of a key, every escape decoded.
    static std::uint32_t HashKey(const char* key);

private:
    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);

    UrlRecordTable() = default;
    // The record at link and the iteration's next position from it.
    UrlRecord* StepFrom(ListLink* link, std::uint32_t bucket);
    // Doubles the buckets; the table stays as it is when that fails.
    void Grow();

    ListHead* buckets_ = nullptr;
    std::uint32_t bucket_count_ = 0;
    std::uint32_t count_ = 0;
    // The iteration's next element and its bucket.
    ListLink* next_ = nullptr;
    std::uint32_t next_bucket_ = 0;
};

}  // namespace velka
