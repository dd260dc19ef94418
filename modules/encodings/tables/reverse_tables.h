#pragma once

#include <cstdint>

#include "encodings/tables/grid_table.h"
#include "encodings/tables/record_table.h"

namespace velka {

// The two reverse tables of a CJK charset: a dense one with one 16-bit code
// per character from a base character upward, and sorted records
// {character, code} for every other character. A code is lead x 256 + trail.
class ReverseTables {
public:
    ReverseTables(const char* dense_name, const char* sorted_name, char16_t dense_base)
        : dense_(dense_name), sorted_(sorted_name), dense_base_(dense_base) {}

    // The code of a character, or 0 when it has none (a code with a zero
    // lead or trail byte counts as none).
    std::uint16_t Lookup(char16_t unit) const;

private:
    GridTable dense_;
    RecordTable sorted_;
    char16_t dense_base_;
};

}  // namespace velka
