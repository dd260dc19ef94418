#pragma once

#include "core/containers/hash_functions.h"

namespace velka {

// Section names and keys of settings files compare without regard to ASCII
// case (every other unit must be equal), as the C runtime's case-insensitive
// wide comparison does in the C locale. A key of the tables is the address
// of a text pointer (const char16_t* const*), so that an entry whose text
// moves to a new block keeps its key; the hash starts at 5381 and takes
// h * 33 + the folded unit for each unit of the text.
class SettingsNameHash final : public HashFunctions {
public:
    std::uint32_t Hash(const void* key) const override;
    int Equal(const void* first, const void* second) const override;
    // The instance every section and section map shares.
    static SettingsNameHash* Shared();
};

char16_t FoldSettingsName(char16_t unit);
bool SettingsNamesEqual(const char16_t* a, const char16_t* b);

}  // namespace velka
