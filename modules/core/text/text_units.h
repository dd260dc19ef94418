#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// Helpers shared by the 16-bit and 8-bit text classes.

namespace velka::text_units {

template <typename Char>
int Length(const Char* text) {
    return text ? static_cast<int>(std::char_traits<Char>::length(text)) : 0;
}

template <typename Char>
bool IsEmpty(const Char* text) {
    return !text || !text[0];
}

// A string_view position as an index, -1 for "not found".
inline int ToIndex(std::size_t position) {
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

// Removes n units at pos (n = -1 or past the end: to the end) by moving the
// tail, terminator included, down.
template <typename Char>
void DeleteUnits(Char* text, int pos, int n) {
    if (!text) return;
    int length = Length(text);
    if (pos < 0 || pos > length) return;
    if (n < 0 || n > length - pos) n = length - pos;
    if (n <= 0) return;
    std::memmove(text + pos, text + pos + n, static_cast<std::size_t>(length - pos - n + 1) * sizeof(Char));
}

// True when the unit range lies inside [block, block + units): a source that
// a growing setter would free before reading it.
template <typename Char>
bool LiesInside(const Char* source, const Char* block, int units) {
    return block && source >= block && source < block + units;
}

}  // namespace velka::text_units
