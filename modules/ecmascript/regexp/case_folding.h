#pragma once

namespace velka {

// The case fold of one UTF-16 unit for matching without regard to case: its
// upper-case mapping, except that a character of 128 or above never folds
// to one below 128 (so U+017F does not match 's'). ASCII is folded inline.
char16_t FoldWideCharacter(char16_t c);
inline char16_t FoldCharacter(char16_t c) {
    if (c < 128) return (c >= 'a' && c <= 'z') ? static_cast<char16_t>(c - 32) : c;
    return FoldWideCharacter(c);
}

}  // namespace velka
