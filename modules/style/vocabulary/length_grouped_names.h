#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/text/ascii.h"

// A constant name table grouped by name length: the names of length L are the
// entries from start[L] up to, not including, start[L + 1], so that a lookup
// compares a name only with the names of its own length. Built at compile
// time from a list in table order, which must already be grouped.

namespace velka::css_names {

template <typename Char>
struct NameEntry {
    const Char* name;
    int length;
    int value;
};

template <typename Char>
constexpr int TextLength(const Char* text) {
    int length = 0;
    while (text[length]) ++length;
    return length;
}

// Folding of the input side: a-z to upper case, nothing else.

template <typename Char, std::size_t kCount, int kMaxLength>
struct LengthGroupedNames {
    std::array<NameEntry<Char>, kCount> entries{};
    std::array<std::int16_t, kMaxLength + 2> start{};

    // Builds the length index; the entries must be grouped by length.
    constexpr explicit LengthGroupedNames(const std::array<NameEntry<Char>, kCount>& list) : entries(list) {
        int position = 0;
        for (int length = 0; length <= kMaxLength + 1; ++length) {
            start[length] = static_cast<std::int16_t>(position);
            while (position < static_cast<int>(kCount) && entries[position].length == length) ++position;
        }
        if (position != static_cast<int>(kCount)) throw "names are not grouped by length";
    }

    // The value of the first name of the text's length for which the match
    // holds, or the fallback.
    template <typename Match>
    int Find(const char16_t* text, int length, int fallback, Match match) const {
        if (!text || length < 0 || length > kMaxLength) return fallback;
        for (int i = start[length]; i < start[length + 1]; ++i)
            if (match(entries[i].name, text, length)) return entries[i].value;
        return fallback;
    }
};

// The match of the upper-case 8-bit tables: a-z of the input folded to upper
// case, every other character exactly.
inline bool MatchesUpperName(const char* name, const char16_t* text, int length) {
    for (int i = 0; i < length; ++i)
        if (UpperAscii(text[i]) != static_cast<unsigned char>(name[i])) return false;
    return true;
}

}  // namespace velka::css_names
