#pragma once

namespace velka {

// White space of UTF-16 text: U+0009, U+000A, U+000B, U+000D, U+0020,
// U+00A0, U+200B and U+3000 (not U+000C).
bool IsUniWhitespace(char16_t unit);

// Case mapping of UTF-16 text through the "uni_lower" and "uni_upper" tables
// of the character-table store: units inside a table take its entry, the
// full-width Latin letters beyond it are mapped by offset, every other unit
// stays. Without a table the host's casing is used for every unit.
char16_t* UniToLower(char16_t* text);
char16_t* UniToUpper(char16_t* text);
char16_t UniCharToLower(char16_t unit);
char16_t UniCharToUpper(char16_t unit);

// The character-table store sits above the core, so it hands the core the
// two calls that borrow and release a named table (size in bytes; null and
// size 0 when the table is missing). Until it does, or after it passes null,
// casing falls back to the host's.
using CaseTableGetter = const void* (*)(const char* name, int& size_bytes);
using CaseTableReleaser = void (*)(const void* table);
void SetCaseTableSource(CaseTableGetter get_table, CaseTableReleaser release_table);

}  // namespace velka
