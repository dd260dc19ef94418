#pragma once

#include <cstdint>

namespace velka {

struct StringValue;

// The sets of encodeURI/decodeURI and of their Component forms.
inline constexpr const char* kUriUnescapedSet = ";/?:@&=+$,-_.!~*'()#";
inline constexpr const char* kUriComponentUnescapedSet = "-_.!~*'()";
inline constexpr const char* kUriReservedSet = ";/?:@&=+$,#";
inline constexpr const char* kUriComponentReservedSet = "";

// UTF-8 percent-encoding of everything but letters, digits and the set;
// null when the text holds a lone surrogate. Out of memory throws -2.
StringValue* EncodeUriText(const char16_t* chars, uint32_t length, const char* unescaped);
// Percent-decoding that keeps the escapes of characters in the reserved
// set; null for a malformed escape or UTF-8 sequence.
StringValue* DecodeUriText(const char16_t* chars, uint32_t length, const char* reserved);

// escape: %XX below 256, %uXXXX above, letters, digits and *+-./@_ kept.
StringValue* EscapeText(const char16_t* chars, uint32_t length);
// unescape: %uXXXX and %XX become their code units; any other % stays.
StringValue* UnescapeText(const char16_t* chars, uint32_t length);

}  // namespace velka
