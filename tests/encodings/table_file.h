#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velka {
class CharTableStore;
}

namespace velka::test {

using TableList = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// The bytes of a table file holding the given tables in that order.
std::vector<std::uint8_t> TableFileBytes(const TableList& tables);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
// A path for a scratch file of this test process.
std::string ScratchPath(const std::string& name);
// The table file the build generates.
std::string GeneratedTableFile();

// A store over a table file, installed as the global store while the scope
// lasts.
class GlobalStoreScope {
public:
    explicit GlobalStoreScope(const std::string& path);
    ~GlobalStoreScope();
    GlobalStoreScope(const GlobalStoreScope&) = delete;
    GlobalStoreScope& operator=(const GlobalStoreScope&) = delete;

private:
    CharTableStore* store_ = nullptr;
};

}  // namespace velka::test
