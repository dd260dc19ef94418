/*
 * Checks finished tables before they enter the TableSet. Each function scans its data first and
 * adds the table only when the whole scan passes, so a refused table leaves the set unchanged.
 */
#include "table_checks.h"

#include <cstdio>

namespace velka::chartables {

bool AddReverseTable(const std::string& name, std::vector<std::uint8_t> records, std::size_t record_size,
                     TableSet& tables) {
    // record_size must be at least 2, because the key is read from a record's first two bytes.
    if (records.size() % record_size != 0) {
        std::fprintf(stderr, "chartables: %s is not made of whole records\n", name.c_str());
        return false;
    }
    int previous = -1;
    for (std::size_t at = 0; at < records.size(); at += record_size) {
        // The key is little-endian: bytes AC 20 give 0x20AC. Starting previous at -1 lets key 0
        // pass as the first record.
        int key = records[at] | records[at + 1] << 8;
        if (key <= previous) {
            std::fprintf(stderr, "chartables: %s is not sorted at record %zu\n", name.c_str(),
                         at / record_size);
            return false;
        }
        previous = key;
    }
    tables.Add(name, std::move(records));
    return true;
}

bool AddGrid(const std::string& name, const std::vector<std::uint16_t>& cells, TableSet& tables) {
    for (std::size_t index = 0; index < cells.size(); ++index) {
        if (cells[index] == 0) {
            std::fprintf(stderr, "chartables: %s has an empty cell at %zu\n", name.c_str(), index);
            return false;
        }
    }
    tables.AddUnits(name, cells);
    return true;
}

}  // namespace velka::chartables
