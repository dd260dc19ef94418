#pragma once

namespace velka {

// First occurrence of part in text, units compared after the host's
// lower-casing; the text itself for an empty part, null when absent or when
// the text is null.
const char16_t* UniFindNoCase(const char16_t* text, const char16_t* part);
// The same with a part of part_length units (not necessarily terminated).
const char16_t* UniFindNoCaseN(const char16_t* text, const char16_t* part, int part_length);

// First occurrence of an 8-bit part in an 8-bit text without regard to ASCII
// case; the text for an empty part, null when absent.
const char* FindTextNoCase8(const char* text, const char* part);
const char* FindTextNoCase8N(const char* text, const char* part, int part_length);

// First occurrence of an 8-bit text (its first n bytes; -1: all of it) in a
// UTF-16 text, each byte compared as the unit of the same value.
const char16_t* FindBytesInUni(const char16_t* text, const char* bytes, int n = -1);

}  // namespace velka
