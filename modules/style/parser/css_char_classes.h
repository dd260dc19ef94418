#pragma once

#include "core/text/ascii.h"

// Character classes of CSS source text beyond the ASCII ones of
// core/text/ascii.h (white space there is IsAsciiSpace).

namespace velka::css_chars {

inline bool IsNameStart(char16_t c) {
    return IsAsciiLetter(c) || c == u'_' || c >= 0x80;
}
inline bool IsNameChar(char16_t c) {
    return IsNameStart(c) || IsAsciiDigit(c) || c == u'-';
}
// A backslash followed by this character is an escape.
inline bool IsEscapable(char16_t c) {
    return (c >= 0x20 && c <= 0x7E) || c >= 0x80;
}

}  // namespace velka::css_chars
