#pragma once

#include <array>
#include <cstdint>

namespace velka {

// Flags of the class table for characters below 128.
inline constexpr uint8_t kClassIdentifierPart = 0x01;   // letters, digits, "$", "_"
inline constexpr uint8_t kClassIdentifierStart = 0x02;  // letters, "$", "_"
inline constexpr uint8_t kClassWhiteSpace = 0x10;       // U+0008 to U+000D, space

constexpr std::array<uint8_t, 128> MakeCharacterClasses() {
    constexpr uint8_t kWord = kClassIdentifierPart | kClassIdentifierStart;
    std::array<uint8_t, 128> table{};
    for (int c = 0x08; c <= 0x0D; ++c) table[c] = kClassWhiteSpace;
    table[' '] = kClassWhiteSpace;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = kWord;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = kWord;
    for (int c = '0'; c <= '9'; ++c) table[c] = kClassIdentifierPart;
    table['$'] = kWord;
    table['_'] = kWord;
    return table;
}

inline constexpr std::array<uint8_t, 128> kCharacterClasses = MakeCharacterClasses();

// White space for scanning numbers and text: the table below 128, and from
// 128 up U+00A0, U+1680, U+2000 to U+200B, U+202F, U+3000, U+2028, U+2029.
constexpr bool IsScriptWhiteSpace(char16_t c) {
    if (c < 128) return (kCharacterClasses[c] & kClassWhiteSpace) != 0;
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x3000 ||
           c == 0x2028 || c == 0x2029;
}

}  // namespace velka
