#pragma once

#include <string_view>

namespace velka {

// Comparisons of 16-bit names (MIME types, extensions, file names) that
// ignore the case of ASCII letters only, as the system's tables do.
inline char16_t FoldAsciiCase(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

inline bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i])) return false;
    return true;
}

inline bool StartsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view start) {
    return text.size() >= start.size() && EqualIgnoringAsciiCase(text.substr(0, start.size()), start);
}

inline bool EndsWithIgnoringAsciiCase(std::u16string_view text, std::u16string_view end) {
    return text.size() >= end.size() && EqualIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

inline bool ContainsIgnoringAsciiCase(std::u16string_view text, std::u16string_view part) {
    for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
        if (EqualIgnoringAsciiCase(text.substr(at, part.size()), part)) return true;
    return part.empty();
}

}  // namespace velka
