#include "encodings/tables/record_table.h"

namespace velka {

std::int32_t RecordTable::FindLastFieldNotAbove(std::uint16_t limit, int offset) const {
    // Halving over [low, high): every record before low is not above the
    // limit.
    std::uint32_t low = 0, high = Count();
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (Field(middle, offset) <= limit) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return static_cast<std::int32_t>(low) - 1;
}

std::int32_t RecordTable::Find(std::uint16_t key) const {
    const std::int32_t record = FindLastNotAbove(key);
    return record >= 0 && Key(static_cast<std::uint32_t>(record)) == key ? record : -1;
}

}  // namespace velka
