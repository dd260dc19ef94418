#pragma once

#include <cstring>

namespace velka {

// Lengths of bare terminated texts; 0 for null.
inline int UniLength(const char16_t* text) {
    if (!text) return 0;
    const char16_t* end = text;
    while (*end) ++end;
    return static_cast<int>(end - text);
}

inline int CStringLength(const char* text) {
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

inline int ByteTextLengthOf(const char* text) {
    return CStringLength(text);
}

}  // namespace velka
