#pragma once

namespace velka {

class UniString;

// Readers of comma-separated values in configuration lines (the action and
// shortcut lines of the key and mouse setup files). Each takes a position in
// a UTF-16 text, skips white space first and advances the position past the
// field and its separator.

// Past the host's white space.
void SkipWhiteSpace(const char16_t*& position);
// Moves to the next separator outside double quotes (a double quote toggles
// quoting, unless it is the separator) or to the end, and past the
// separator; answers the field's length (without trailing white space with
// trim).
int ScanCsvField(const char16_t*& position, char16_t separator, bool trim);
// The field up to the comma, trailing white space removed, quotes kept;
// answers its length. Throws -2 when out of memory.
int ReadCsvToken(const char16_t*& position, UniString& out);
// A field in double quotes gives the text between the opening quote and the
// next double quote, the rest up to and past the next comma skipped; other
// fields as ReadCsvToken.
int ReadCsvString(const char16_t*& position, UniString& out);
// A "#" field is a colour "#rrggbb" giving red | green << 8 | blue << 16 (0
// when fewer than 7 characters remain on the line or the digits are
// missing); another non-empty field its decimal value. Answers the field's
// length.
int ReadCsvValue(const char16_t*& position, int& value);
// ReadCsvString for a field that begins with a double quote, else
// ReadCsvValue.
int ReadCsvStringOrValue(const char16_t*& position, UniString& out, int& value);
// A field beginning with a digit names a language string: out receives its
// text and the id is answered. Otherwise the field is read as by
// ReadCsvString, every backslash followed by n becoming a carriage return,
// and 0 is answered.
int ReadCsvText(const char16_t*& position, UniString& out);

}  // namespace velka
