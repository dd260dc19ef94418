#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velka::chartables {

// The tables of one "chartables.bin" file, in the order they are added.
// Writing lays out the index (a 16-bit count, then per table a 32-bit size,
// an 8-bit name length, the name and a 32-bit offset counted from the end of
// the index) followed by the tables back to back, all little-endian.
class TableSet {
public:
    struct Table {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };

    // Adds a table; a second table of the same name is a fault of the
    // generator and is reported by Write.
    void Add(std::string name, std::vector<std::uint8_t> bytes);
    // Adds a table of 16-bit values.
    void AddUnits(std::string name, const std::vector<std::uint16_t>& units);

    const std::vector<Table>& Tables() const { return tables_; }

    // Writes the file; false (with a message on stderr) when the set cannot
    // be written in the format or the file cannot be written.
    bool Write(const std::string& path) const;

private:
    std::vector<Table> tables_;
};

void AppendUnit(std::vector<std::uint8_t>& bytes, std::uint16_t unit);

}  // namespace velka::chartables
