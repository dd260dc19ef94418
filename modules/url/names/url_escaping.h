#pragma once

#include <string>
#include <string_view>

namespace velka {

// True for the bytes that URL texts carry escaped: 0x00 to 0x20, the
// quotation mark, the apostrophe, "<", ">", "`" and every byte from 0x80 up.
// "#" and "%" answer escape_hash_and_percent.
bool NeedsEscape(unsigned char byte, bool escape_hash_and_percent);

// An upper bound of the bytes EscapeUrlChars escapes in the text (0x7F
// counted too); 0 for a text that starts with "file:".
int CountCharsToEscape(const char* text);

// Copies the text into destination, which holds three times the source,
// writing each byte that NeedsEscape (never "#" or "%") as "%" and two
// upper-case hexadecimal digits. Answers the length written.
int EscapeUrlChars(char* destination, const char* source);

// True when the text starts with the pattern, a %XX escape on either side
// comparing equal to the byte it encodes (an escape with a digit that is not
// hexadecimal counts as 0). The end of the pattern is a match; an earlier end
// of the text is not.
bool CompareEscaped(const char* pattern, const char* text);

// Copies the 16-bit text into output, which holds three characters per
// character of the text plus the terminator, writing as "%" and two
// upper-case hexadecimal digits of its low 8 bits every control character,
// the blank, the double quote, the apostrophe, "<", ">", "`", "#" and "%";
// also "&", ";" and "?" with escape_query, and every character from 128 up
// with escape_non_ascii. The output ends with a zero character.
void EscapeUrlCharacters(char16_t* output, const char16_t* text, bool escape_query, bool escape_non_ascii);

// Decodes the %XX escapes of a 16-bit text into characters of the same
// value (with all clear, only those below 128); an escape whose digits
// cannot be read counts as a blank, and a "%" with fewer than two
// characters after it ends the text.
std::u16string DecodeUrlEscapes(std::u16string_view text, bool all);

}  // namespace velka
