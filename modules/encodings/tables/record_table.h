#pragma once

#include <cstdint>

#include "encodings/tables/abstract_char_table_store.h"

namespace velka {

// A table of 4-byte records of the global store: a 16-bit key and a 16-bit
// value, sorted by key. Without the table it has no records.
class RecordTable {
public:
    explicit RecordTable(const char* name) : table_(name) {}

    std::uint32_t Count() const { return table_.size() / 4; }
    std::uint16_t Key(std::uint32_t record) const { return Field(record, 0); }
    std::uint16_t Value(std::uint32_t record) const { return Field(record, 2); }
    // The record of a key, or -1.
    std::int32_t Find(std::uint16_t key) const;
    // The last record whose key is not above the given one, or -1.
    std::int32_t FindLastNotAbove(std::uint16_t key) const { return FindLastFieldNotAbove(key, 0); }
    // The same by value, for tables whose values ascend with their keys.
    std::int32_t FindLastValueNotAbove(std::uint16_t value) const { return FindLastFieldNotAbove(value, 2); }

private:
    std::int32_t FindLastFieldNotAbove(std::uint16_t limit, int offset) const;
    std::uint16_t Field(std::uint32_t record, int offset) const {
        const std::uint8_t* at = table_.data() + 4 * record + offset;
        return static_cast<std::uint16_t>(at[0] | at[1] << 8);
    }

    BorrowedCharTable table_;
};

}  // namespace velka
