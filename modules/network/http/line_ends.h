#pragma once

#include <cstdint>

namespace velka {

// HTTP's line ends as servers write them: CR, LF, or either followed by the
// other.
constexpr bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The length of the line end at the start of the bytes; 0 when they do not
// start with one.
constexpr std::uint32_t LineEndLength(const char* bytes, std::uint32_t length) {
    if (length == 0 || !IsLineEnd(bytes[0])) return 0;
    if (length > 1 && IsLineEnd(bytes[1]) && bytes[1] != bytes[0]) return 2;
    return 1;
}

}  // namespace velka
