#pragma once

namespace velka {

// The text of a list marker or counter: the value in the numbering system
// of the list-style code (decimal, roman, alphabetic, greek, armenian,
// georgian, decimal-leading-zero; the bullet styles have no text) with an
// optional affix before or after it, written zero-terminated into a buffer
// of size characters (terminator included). An affix that does not fit is
// left out; one that should go first and does not fit leaves the whole text
// empty. Answers the number of characters written.
int MakeListMarkerText(int value, int style, const char16_t* affix, char16_t* buffer, int size, bool affix_first);

}  // namespace velka
