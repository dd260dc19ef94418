#pragma once

#include <cstdint>

namespace velka {

// Flags of the lexer's class table for characters below 128; characters from
// 128 up have none of them.
enum CharacterClass : std::uint8_t {
    kClassIdentifierPart = 0x01,  // letters, digits, "$", "_"
    kClassIdentifierStart = 0x02, // letters, "$", "_"
    kClassHexDigit = 0x04,
    kClassDecimalDigit = 0x08,
    kClassDirectiveBlank = 0x10,  // backspace, tab, line feed, VT, FF, CR, space
    kClassIdentifierOrEscape = 0x20,  // identifier characters and the backslash
    kClassPlainString = 0x40,     // 1-127 but LF, CR, quotes and backslash
};

// The class flags of a character (0 for 128 and up).
std::uint8_t ClassOf(char16_t c);

inline bool HasClass(char16_t c, std::uint8_t flags) {
    return (ClassOf(c) & flags) != 0;
}

// The white-space list used for characters from 128 up and by directives:
// tab, VT, FF, space, LF, CR, U+00A0, U+1680, U+2000-U+200B, U+202F, U+3000,
// U+2028 and U+2029.
bool IsListedWhiteSpace(char16_t c);

// Line feed, carriage return, U+2028 and U+2029.
inline bool IsLineTerminator(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

}  // namespace velka
