/*
 * Folds ASCII letters to lower case for both hashing and comparing, so that names found equal also
 * hash alike, as a hash table needs.
 */
#include "core/settings/settings_name_hash.h"

#include "core/text/ascii.h"

namespace velka {

char16_t FoldSettingsName(char16_t unit) {
    return LowerAscii(unit);
}

bool SettingsNamesEqual(const char16_t* a, const char16_t* b) {
    if (!a || !b) return a == b;
    while (*a && FoldSettingsName(*a) == FoldSettingsName(*b)) ++a, ++b;
    return FoldSettingsName(*a) == FoldSettingsName(*b);
}

std::uint32_t SettingsNameHash::Hash(const void* key) const {
    std::uint32_t hash = 5381;
    // For "Ab": 5381 * 33 + 97 = 177670, then 177670 * 33 + 98 = 5863208; null and empty texts
    // give 5381.
    for (const char16_t* p = *static_cast<const char16_t* const*>(key); p && *p; ++p) hash = hash * 33 + FoldSettingsName(*p);
    return hash;
}

int SettingsNameHash::Equal(const void* first, const void* second) const {
    return SettingsNamesEqual(*static_cast<const char16_t* const*>(first), *static_cast<const char16_t* const*>(second));
}

SettingsNameHash* SettingsNameHash::Shared() {
    static SettingsNameHash shared;
    return &shared;
}

}  // namespace velka
