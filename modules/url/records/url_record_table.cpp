/*
 * Keeps URL records in a chained hash table and walks them with one iteration position stored in
 * the table itself. Add files a record by the hash it saves in it, growing the buckets first when
 * they are crowded; Find, Grow and Remove reuse that saved hash. First and Next hand out a record
 * after moving next_ past it, so the caller may remove what it was given. Since the position is
 * shared, starting a second walk ends the first.
 */
#include "url/records/url_record_table.h"

#include <new>

#include "core/containers/compare_url_keys.h"
#include "core/url/url_escapes.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

UrlRecord* RecordAt(ListLink* link) {
    return static_cast<UrlRecord*>(link);
}

}  // namespace

int UrlRecordTable::Create(std::uint32_t buckets, UrlRecordTable*& out) {
    return CreateInitialised(out, [buckets](UrlRecordTable& table) {
        // Buckets are picked by the hash modulo this count, so 0 must become 1.
        table.bucket_count_ = buckets ? buckets : 1;
        try {
            table.buckets_ = new ListHead[table.bucket_count_];
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
        return kStatusOk;
    });
}

UrlRecordTable::~UrlRecordTable() {
    // buckets_ is null when the allocation in Create failed, and First would read buckets_[0].
    if (buckets_) {
        while (UrlRecord* record = First()) {
            Remove(record);
            if (record->DecUse(1) == 0) delete record;
        }
    }
    delete[] buckets_;
}

std::uint32_t UrlRecordTable::HashKey(const char* key) {
    // FNV-1a over the bytes the key stands for.
    std::uint32_t hash = 2166136261u;
    for (const char* p = key; *p;) {
        unsigned char byte;
        // The tests run left to right, so a '%' near the end of the key never reads past its
        // terminator. "%41" is hashed as the one byte 'A', while "%4" is hashed as it stands.
        if (p[0] == '%' && IsHex(p[1]) && IsHex(p[2])) {
            byte = static_cast<unsigned char>(HexPairValue(p[1], p[2]));
            p += 3;
        } else {
            byte = static_cast<unsigned char>(*p++);
        }
        hash = (hash ^ byte) * 16777619u;
    }
    return hash;
}

void UrlRecordTable::Grow() {
    std::uint32_t count = bucket_count_ * 2;
    ListHead* buckets = new (std::nothrow) ListHead[count];
    if (!buckets) return;
    for (std::uint32_t i = 0; i < bucket_count_; ++i) {
        while (ListLink* link = buckets_[i].First()) {
            link->Unlink();
            link->AppendTo(&buckets[RecordAt(link)->key_hash_ % count]);
        }
    }
    delete[] buckets_;
    buckets_ = buckets;
    bucket_count_ = count;
    // The links themselves stay valid, but their bucket changes: hash 13 lies in bucket 5 of 8 and
    // in bucket 13 of 16.
    if (next_) next_bucket_ = RecordAt(next_)->key_hash_ % count;
}

void UrlRecordTable::Add(UrlRecord* record) {
    // With 8 buckets the 33rd record makes the table grow. The upper limit keeps the doubled count
    // within 32 bits.
    if (count_ >= 4 * bucket_count_ && bucket_count_ < 0x40000000u) Grow();
    record->key_hash_ = HashKey(record->GetKey());
    record->AppendTo(&buckets_[record->key_hash_ % bucket_count_]);
    record->table_ = this;
    ++count_;
}

void UrlRecordTable::Remove(UrlRecord* record) {
    if (record->table_ != this) return;
    // The step must come before Unlink, while the record still knows its successor.
    if (next_ == record) StepFrom(record->Next(), record->key_hash_ % bucket_count_);
    record->Unlink();
    record->table_ = nullptr;
    --count_;
}

UrlRecord* UrlRecordTable::Find(const char* key) const {
    if (!key) return nullptr;
    std::uint32_t hash = HashKey(key);
    for (ListLink* link = buckets_[hash % bucket_count_].First(); link; link = link->Next()) {
        UrlRecord* record = RecordAt(link);
        if (record->key_hash_ == hash && CompareUrlKeys(record->GetKey(), key) == 0) return record;
    }
    return nullptr;
}

// When no later bucket holds anything, next_ becomes null and the walk is over.
UrlRecord* UrlRecordTable::StepFrom(ListLink* link, std::uint32_t bucket) {
    while (!link && ++bucket < bucket_count_) link = buckets_[bucket].First();
    next_ = link;
    next_bucket_ = bucket;
    return RecordAt(link);
}

UrlRecord* UrlRecordTable::First() {
    StepFrom(buckets_[0].First(), 0);
    return Next();
}

UrlRecord* UrlRecordTable::Next() {
    ListLink* current = next_;
    if (current) StepFrom(current->Next(), next_bucket_);
    return RecordAt(current);
}

}  // namespace velka
