#pragma once

namespace velka {

// Order of two 8-bit URL texts with every percent escape decoded (reserved
// ones too) and ASCII case ignored, bytes compared as signed numbers; a text
// ending in a lone "%" is below, one ending in "%" and one character above.
int CompareUrlKeysNoCase(const char* first, const char* second);

// True when the first text, every escape decoded, is a leading part of the
// second (equal texts included). An unfinished escape at the end of the
// first text counts as its end; one in the second text answers false.
bool UrlKeysMatch(const char* first, const char* second);

}  // namespace velka
