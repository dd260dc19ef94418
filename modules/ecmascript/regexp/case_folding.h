#pragma once

namespace velka {

// The case fold of one UTF-16 unit for matching without regard to case: its
// upper-case mapping, except that a character of 128 or above never folds
// to one below 128 (so U+017F does not match 's').
char16_t FoldCharacter(char16_t c);

}  // namespace velka
