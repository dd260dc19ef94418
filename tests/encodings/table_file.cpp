/*
 * Builds table files in memory, writes them to disk and installs a store over one as the global
 * store. A test typically passes TableFileBytes to WriteFile at a ScratchPath, then opens a
 * GlobalStoreScope on that path.
 */
#include "table_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "encodings/tables/char_table_store.h"

namespace velka::test {

namespace {
// Writes the low byte first: 0x0102 with width 2 gives 02 01.
void Append(std::vector<std::uint8_t>& bytes, std::uint32_t value, int width) {
    for (int at = 0; at < width; ++at) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * at)));
}
}  // namespace

// The directory comes first, then all the table data. Offsets count from the start of the data, so
// tables of 3 and 5 bytes get offsets 0 and 3.
std::vector<std::uint8_t> TableFileBytes(const TableList& tables) {
    std::vector<std::uint8_t> bytes, data;
    Append(bytes, static_cast<std::uint32_t>(tables.size()), 2);
    for (const auto& [name, table] : tables) {
        Append(bytes, static_cast<std::uint32_t>(table.size()), 4);
        // The length takes one byte, so a name may have at most 255.
        bytes.push_back(static_cast<std::uint8_t>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        Append(bytes, static_cast<std::uint32_t>(data.size()), 4);
        data.insert(data.end(), table.begin(), table.end());
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string ScratchPath(const std::string& name) {
    // The process id keeps test processes running side by side from overwriting each other's
    // files.
    return std::string(VELKA_BINARY_DIR) + "/tests/encodings/scratch-" + std::to_string(getpid()) + "-" +
           name;
}

std::string GeneratedTableFile() {
    return std::string(VELKA_BINARY_DIR) + "/chartables.bin";
}

GlobalStoreScope::GlobalStoreScope(const std::string& path) {
    EXPECT_EQ(CharTableStore::Create(store_, path.c_str()), 0);
    SetGlobalCharTableStore(store_);
}

GlobalStoreScope::~GlobalStoreScope() {
    // The global pointer is cleared first, so that it never points to a deleted store.
    SetGlobalCharTableStore(nullptr);
    delete store_;
}

}  // namespace velka::test
