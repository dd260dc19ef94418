/*
 * Answers a text lookup from the base table first, and tries the module's string resources only
 * when that yields length 0.
 */
#include "platform/system/resource_language_table.h"

#include "platform/system/module_strings.h"

namespace velka {

namespace {

constexpr int kLastResourceId = 49999;
constexpr int kResourceCharacters = 2048;

}  // namespace

int ResourceLanguageTable::GetString(int id, UniString& out) const {
    int length = LanguageTable::GetString(id, out);
    if (length != 0 || id < 1 || id > kLastResourceId) return length;
    char16_t buffer[kResourceCharacters];
    int loaded = LoadModuleString(id, buffer, kResourceCharacters);
    // Nothing loaded: `out` stays as the base lookup left it.
    if (loaded < 1) return length;
    out.SetTextNOrThrow(buffer, loaded);
    return loaded;
}

}  // namespace velka
