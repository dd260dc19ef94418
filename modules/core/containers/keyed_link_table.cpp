/*
 * Keeps intrusive elements findable by key and walkable bucket by bucket. Init must succeed before
 * Add, Find or First touches the bucket array. Add and Find hash with the same fixed
 * bucket_count_, so an element's key must not change while it is filed. First and Next share a
 * cursor with Remove, which moves it off an element before that element's links are cleared.
 */
#include "core/containers/keyed_link_table.h"

#include <new>

#include "core/containers/compare_url_keys.h"
#include "core/containers/hash_url_key.h"
#include "core/status.h"

namespace velka {

KeyedLinkTable::KeyedLinkTable(std::uint32_t buckets, LinkKeyCompare compare)
    : bucket_count_(buckets > kMostBuckets ? kMostBuckets : (buckets ? buckets : 1)),
      compare_(compare ? compare : CompareUrlKeys) {}

KeyedLinkTable::~KeyedLinkTable() {
    delete[] buckets_;
}

int KeyedLinkTable::Init() {
    buckets_ = new (std::nothrow) ListHead[bucket_count_];
    return buckets_ ? kStatusOk : kStatusOutOfMemory;
}

void KeyedLinkTable::Add(ListLink* element) {
    if (!element) return;
    const char* key = element->GetKey();
    if (!key) return;
    // Equal keys are not rejected; appending makes Find return the one added earliest.
    element->AppendTo(&buckets_[HashUrlKey(key, bucket_count_)]);
    ++count_;
}

ListLink* KeyedLinkTable::Find(const char* key) const {
    if (!key) return nullptr;
    for (ListLink* element = buckets_[HashUrlKey(key, bucket_count_)].First(); element; element = element->Next()) {
        const char* element_key = element->GetKey();
        if (element_key && compare_(element_key, key) == 0) return element;
    }
    return nullptr;
}

void KeyedLinkTable::Remove(ListLink* element) {
    if (!element) return;
    // Has to run before Unlink, which clears Prev. With a, b, c in a bucket and the cursor on b,
    // it moves to a, and Next then gives c.
    if (element == current_) {
        current_ = element->Prev();
        restart_bucket_ = current_ == nullptr;
    }
    if (element->Head()) element->Unlink();
    if (count_ > 0) --count_;
}

ListLink* KeyedLinkTable::FirstFrom(std::uint32_t index) {
    restart_bucket_ = false;
    for (iteration_bucket_ = index; iteration_bucket_ < bucket_count_; ++iteration_bucket_) {
        if (ListLink* first = buckets_[iteration_bucket_].First()) return current_ = first;
    }
    return current_ = nullptr;
}

ListLink* KeyedLinkTable::First() {
    return FirstFrom(0);
}

ListLink* KeyedLinkTable::Next() {
    // A null current_ alone means the end; the flag marks a removed bucket head, so the same
    // bucket is entered again.
    if (restart_bucket_) return FirstFrom(iteration_bucket_);
    if (!current_) return nullptr;
    if (ListLink* next = current_->Next()) return current_ = next;
    return FirstFrom(iteration_bucket_ + 1);
}

}  // namespace velka
