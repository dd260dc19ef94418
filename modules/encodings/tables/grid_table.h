#pragma once

#include <cstdint>

#include "encodings/converters/utf16_units.h"
#include "encodings/tables/abstract_char_table_store.h"

namespace velka {

// A table of 16-bit values of the global store, borrowed for the owner's
// life: a mapping grid, a dense reverse table or a one-value-per-byte table.
// Without the table it has no values.
class GridTable {
public:
    explicit GridTable(const char* name) : table_(name) {}

    // The number of 16-bit values.
    std::uint32_t size() const { return table_.size() / 2; }
    bool Has(std::uint32_t index) const { return index < size(); }
    // The value at an index below size().
    char16_t At(std::uint32_t index) const { return LoadUnit(table_.data() + 2 * index); }

private:
    BorrowedCharTable table_;
};

}  // namespace velka
