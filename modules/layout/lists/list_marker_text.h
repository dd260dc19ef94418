#pragma once

namespace velka {

// Room for any marker text with its affix and terminator.
inline constexpr int kMarkerTextSize = 100;

// Whether the list-style code is one of the numbering systems (which have
// a marker text; the bullet styles have none).
[[nodiscard]] bool IsNumbering(int style);

// The text of a list marker or counter: the value in the numbering system
// of the list-style code (decimal, roman, alphabetic, greek, armenian,
// georgian, decimal-leading-zero; the bullet styles have no text) with an
// optional affix before or after it, written zero-terminated into a buffer
// of size characters (terminator included). An affix that does not fit is
// left out; one that should go first and does not fit leaves the whole text
// empty. Answers the number of characters written.
int MakeListMarkerText(int value, int style, const char16_t* affix, char16_t* buffer, int size, bool affix_first);

}  // namespace velka
