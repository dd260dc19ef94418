/*
 * Classifies characters for the lexer with a flag table built at compile time and indexed by
 * character code. ClassOf bounds the lookup, so larger characters get no flags and callers have to
 * ask IsListedWhiteSpace about them.
 */
#include "ecmascript/lexer/character_classes.h"

#include <array>

namespace velka {

namespace {

// Flags are added with |= because the groups overlap: "a" is an identifier start, an identifier
// part and a hex digit at once. Character 0 gets no flag, so loops that run on a class stop at it.
constexpr std::array<std::uint8_t, 128> BuildTable() {
    std::array<std::uint8_t, 128> table{};
    for (int c = 1; c < 128; ++c) {
        if (c != '\n' && c != '\r' && c != '"' && c != '\'' && c != '\\') table[c] |= kClassPlainString;
    }
    for (int c : {8, 9, 10, 11, 12, 13, 32}) table[c] |= kClassDirectiveBlank;
    for (int c = '0'; c <= '9'; ++c) table[c] |= kClassDecimalDigit | kClassHexDigit | kClassIdentifierPart;
    for (int c = 'a'; c <= 'z'; ++c) table[c] |= kClassIdentifierStart | kClassIdentifierPart;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] |= kClassIdentifierStart | kClassIdentifierPart;
    for (int c = 'a'; c <= 'f'; ++c) table[c] |= kClassHexDigit;
    for (int c = 'A'; c <= 'F'; ++c) table[c] |= kClassHexDigit;
    for (int c : {'$', '_'}) table[c] |= kClassIdentifierStart | kClassIdentifierPart;
    // This pass reads the identifier flags set above, so it must come after them.
    for (int c = 0; c < 128; ++c) {
        if (table[c] & kClassIdentifierPart) table[c] |= kClassIdentifierOrEscape;
    }
    table['\\'] |= kClassIdentifierOrEscape;
    return table;
}

constexpr std::array<std::uint8_t, 128> kClassTable = BuildTable();

}  // namespace

std::uint8_t ClassOf(char16_t c) {
    return c < 128 ? kClassTable[c] : 0;
}

bool IsListedWhiteSpace(char16_t c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x202F:
    case 0x3000:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200B;
    }
}

}  // namespace velka
