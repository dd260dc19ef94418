/*
 * Collects named byte tables in memory and writes them as one indexed file. Adding does no checks;
 * Write builds the complete index first, checking names and sizes on the way, and opens the output
 * only when the set fits the format. The order of adding decides both the index order and the data
 * order, so the running offset matches where each table lands.
 */
#include "table_set.h"

#include <cstdio>
#include <set>

namespace velka::chartables {

namespace {

void AppendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

void AppendUnit(std::vector<std::uint8_t>& bytes, std::uint16_t unit) {
    bytes.push_back(static_cast<std::uint8_t>(unit));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
}

void TableSet::Add(std::string name, std::vector<std::uint8_t> bytes) {
    tables_.push_back({std::move(name), std::move(bytes)});
}

void TableSet::AddUnits(std::string name, const std::vector<std::uint16_t>& units) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (std::uint16_t unit : units) AppendUnit(bytes, unit);
    Add(std::move(name), std::move(bytes));
}

bool TableSet::Write(const std::string& path) const {
    if (tables_.size() > 0xFFFF) {
        std::fprintf(stderr, "chartables: %zu tables do not fit a 16-bit count\n", tables_.size());
        return false;
    }
    std::set<std::string> names;
    std::vector<std::uint8_t> index;
    AppendUnit(index, static_cast<std::uint16_t>(tables_.size()));
    std::uint64_t offset = 0;
    for (const Table& table : tables_) {
        // insert answers false in second for a name already seen. The length limit comes from the
        // 8-bit length field.
        if (table.name.empty() || table.name.size() > 255 || !names.insert(table.name).second) {
            std::fprintf(stderr, "chartables: bad or repeated table name \"%s\"\n", table.name.c_str());
            return false;
        }
        // These casts may cut a value beyond 32 bits; the check of the total after the loop then
        // refuses the set before a file is opened.
        AppendU32(index, static_cast<std::uint32_t>(table.bytes.size()));
        index.push_back(static_cast<std::uint8_t>(table.name.size()));
        index.insert(index.end(), table.name.begin(), table.name.end());
        AppendU32(index, static_cast<std::uint32_t>(offset));
        offset += table.bytes.size();
    }
    // Readers keep the position of the first table byte in 16 bits.
    if (index.size() > 0xFFFF || offset > 0xFFFFFFFFu) {
        std::fprintf(stderr, "chartables: index of %zu bytes or data of %llu bytes too large\n", index.size(),
                     static_cast<unsigned long long>(offset));
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = std::fwrite(index.data(), 1, index.size(), file) == index.size();
    for (const Table& table : tables_) {
        if (ok && !table.bytes.empty())
            ok = std::fwrite(table.bytes.data(), 1, table.bytes.size(), file) == table.bytes.size();
    }
    // fclose flushes what is still buffered, so a full disk may show up only here.
    if (std::fclose(file) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "chartables: writing %s failed\n", path.c_str());
        // A partly written file is removed so that no later step takes it for a complete one.
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace velka::chartables
