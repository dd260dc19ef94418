#pragma once

#include <cstdint>

namespace velka {

// An interned name (leaf cell): two equal texts give the same cell, so names
// compare by pointer everywhere. The characters follow the record and end in
// a 0. Header bit 1 is set while the name table holds the name; header tag 1
// marks a reserved word.
struct InternedName {
    InternedName* next;  // next name in the same hash chain
    uint32_t hash;       // of the text (HashNameChars)
    uint32_t length;     // in UTF-16 units

    const char16_t* Chars() const { return reinterpret_cast<const char16_t*>(this + 1); }
    char16_t* Chars() { return reinterpret_cast<char16_t*>(this + 1); }
};

inline constexpr unsigned kNameTagReserved = 1;

bool IsReservedName(const InternedName* name);

}  // namespace velka
