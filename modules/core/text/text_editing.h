#pragma once

namespace velka {

// Replaces every old unit of the text by the new one; answers the text.
char16_t* ReplaceChar(char16_t* text, char16_t old_unit, char16_t new_unit);

// True when both pointers are non-null and the ranges (in units) either are
// both empty at the same address or share at least one position.
bool RangesOverlap(const char16_t* a, int length_a, const char16_t* b, int length_b);

}  // namespace velka
