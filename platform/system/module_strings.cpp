/*
 * Looks up user-interface strings by id in a list of registered tables. Only the row pointers are
 * stored, so the rows themselves are read at each lookup.
 */
#include "platform/system/module_strings.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace velka {

namespace {

std::vector<std::pair<const ModuleString*, int>>& Tables() {
    static std::vector<std::pair<const ModuleString*, int>> tables;
    return tables;
}

}  // namespace

void AddModuleStrings(const ModuleString* rows, int count) {
    Tables().emplace_back(rows, count);
}

void RemoveModuleStrings(const ModuleString* rows) {
    auto& tables = Tables();
    // Tables are told apart by address, not content; one added twice is removed entirely.
    tables.erase(std::remove_if(tables.begin(), tables.end(), [rows](const auto& table) { return table.first == rows; }),
                 tables.end());
}

int LoadModuleString(int id, char16_t* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    for (const auto& [rows, count] : Tables()) {
        for (int i = 0; i < count; ++i) {
            // A row without text is passed over and the search continues. For an id present twice,
            // the table added first wins.
            if (rows[i].id != id || !rows[i].text) continue;
            int length = 0;
            // Leaves room for the terminator: "Open" with size 4 gives "Ope" and returns 3.
            while (rows[i].text[length] && length < size - 1) {
                buffer[length] = rows[i].text[length];
                ++length;
            }
            buffer[length] = 0;
            return length;
        }
    }
    return 0;
}

}  // namespace velka
