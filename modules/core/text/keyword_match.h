#pragma once

namespace velka {

// Keyword tests that fold only ASCII letters: the keyword is given already
// folded, and only a-z (or A-Z) of the text side is folded to match it. The
// N forms compare at most n characters: they match when the first n agree or
// when both texts end together before n. A null text counts as empty.

// The whole text, a-z folded to upper case, equals the upper-case keyword.
bool UniMatchesKeyword(const char16_t* text, const char* keyword);
bool UniMatchesKeywordN(const char16_t* text, const char* keyword, int n);
bool ByteMatchesUniKeywordN(const char* text, const char16_t* keyword, int n);
bool ByteMatchesKeywordN(const char* text, const char* keyword, int n);
bool UniMatchesUpperUniN(const char16_t* text, const char16_t* keyword, int n);
// A-Z of the text folded to lower case, against a lower-case keyword.
bool UniMatchesLowerUniN(const char16_t* text, const char16_t* keyword, int n);

// Exact equality; an 8-bit character equals the unit of the same value.
bool UniEquals(const char16_t* a, const char16_t* b);
bool UniEqualsByte(const char16_t* text, const char* text8);
// Equality after the host's lower-casing of both sides.
bool UniCompareEqual(const char16_t* a, const char16_t* b);

}  // namespace velka
