#pragma once

namespace velka {

// Prepares a URL or name text of an attribute in the caller's buffer
// (capacity units plus a terminator): white space trimmed, carriage
// returns, line feeds and tabs removed, the look-alikes of an "iso-2022-jp"
// document put back, references decoded in the strict mode (with decode),
// and non-ASCII characters escaped in the document charset (EscapeUrlTail)
// from where the "UTF8 Escape URLs" preference says, unless the text is a
// javascript: URL. Answers the text; length is updated.
char16_t* NormalizeUrlText(char16_t* text, int& length, int capacity, const char* charset, bool decode);

// Encodes the text from start into the charset (UTF-8 without one) and
// writes bytes below 128 as characters and the others as "%XX"; writing
// stops before the capacity would be exceeded. Length is updated.
void EscapeUrlTail(const char* charset, char16_t* text, int start, int& length, int capacity);

// A heap copy (freed with Deallocate) of at most 1024 characters passed
// through NormalizeUrlText, so that NAME and ID values match the fragment
// of an escaped URL; null when out of memory.
char16_t* NormalizeNameText(const char16_t* text, int length, const char* charset, bool decode);

}  // namespace velka
