#pragma once

#include <cstdint>
#include <vector>

#include "encodings/tables/record_table.h"

namespace velka {

// Finds the records of a RecordTable by value instead of by key: the
// records sorted by value, built on first use. Without memory for the
// index it searches the records one by one.
class RecordValueIndex {
public:
    explicit RecordValueIndex(const RecordTable& table) : table_(table) {}

    // The key of the first record with that value, or -1.
    std::int32_t KeyOf(std::uint16_t value);

private:
    void Build();

    const RecordTable& table_;
    bool built_ = false;
    // value x 65536 + key, ascending.
    std::vector<std::uint32_t> sorted_;
};

}  // namespace velka
