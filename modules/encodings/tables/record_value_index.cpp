/*
 * Answers value-to-key lookups over a table that is sorted by key. The first lookup packs each
 * record into one number, value above key, and sorts the numbers, so a binary search lands on the
 * lowest key of a value.
 */
#include "encodings/tables/record_value_index.h"

#include <algorithm>
#include <new>

namespace velka {

void RecordValueIndex::Build() {
    // Set before the allocation, so a failed one is not tried again at every lookup.
    built_ = true;
    try {
        sorted_.reserve(table_.Count());
    } catch (const std::bad_alloc&) {
        return;
    }
    for (std::uint32_t record = 0; record < table_.Count(); ++record)
        sorted_.push_back(static_cast<std::uint32_t>(table_.Value(record)) << 16 | table_.Key(record));
    std::sort(sorted_.begin(), sorted_.end());
}

std::int32_t RecordValueIndex::KeyOf(std::uint16_t value) {
    if (!built_) Build();
    // After a failed reservation sorted_ is empty, so a table with records goes to the scan below.
    if (sorted_.size() == table_.Count()) {
        // With keys 5 and 9 both at value 0x1234, the search from 0x12340000 stops at 0x12340005
        // and gives 5.
        const std::uint32_t first = static_cast<std::uint32_t>(value) << 16;
        auto found = std::lower_bound(sorted_.begin(), sorted_.end(), first);
        if (found != sorted_.end() && (*found >> 16) == value) return static_cast<std::int32_t>(*found & 0xFFFF);
        return -1;
    }
    for (std::uint32_t record = 0; record < table_.Count(); ++record) {
        if (table_.Value(record) == value) return table_.Key(record);
    }
    return -1;
}

}  // namespace velka
