#pragma once

#include <cstdint>

namespace velka {

struct InternedName;

// Character storage shared by string values (leaf cell). The characters
// follow the record; capacity leaves room for a terminating 0.
struct CharBuffer {
    uint32_t capacity;  // in characters, the terminator included
    uint32_t used;      // characters in use

    char16_t* Chars() { return reinterpret_cast<char16_t*>(this + 1); }
};

// A string: a window (start, length) on a character buffer. Substrings and
// copies share the buffer.
struct StringValue {
    CharBuffer* buffer;
    uint32_t length;  // in UTF-16 units
    uint32_t start;   // index of the first character in the buffer
};

// New strings over new buffers (count -1: up to the terminator; out of
// memory throws -2, or -4003 for a buffer of 8 MB or more).
StringValue* NewString(const char16_t* chars, int count = -1);
StringValue* NewAsciiString(const char* text, int count = -1);
// A string of length n whose buffer is not filled yet; the caller writes
// the characters through GetChars.
StringValue* NewStringOfLength(uint32_t n);
// A new string value over the same buffer (start -1 counts as 0, length -1
// keeps the old length).
StringValue* Substring(const StringValue* string, int start, int length);
// The name's text (the shared string of a one-character name).
StringValue* StringFromName(const InternedName* name);

// The string's first character with a 0 behind it; copies the string into a
// buffer of its own when it does not end its buffer.
char16_t* GetChars(StringValue* string);
// Read access to the characters (not 0-terminated).
inline const char16_t* StringChars(const StringValue* string) {
    return string->buffer->Chars() + string->start;
}

// Append in place when the string ends its buffer and the buffer has room,
// else after moving the string into a new, larger buffer. Answer the string.
StringValue* AppendChars(StringValue* string, const char16_t* chars, int count);
StringValue* AppendAscii(StringValue* string, const char* text, int count);
StringValue* AppendString(StringValue* string, const StringValue* other, int count);

// left + right as a new string value (or an operand itself when the other
// is empty). It extends left's buffer in place when left ends it and the
// buffer has room, else it goes over a new buffer with room to grow, so
// that a string built by appending in a loop is copied a logarithmic
// number of times.
StringValue* ConcatStrings(StringValue* left, StringValue* right);

// Code units compared as unsigned numbers; negative, 0 or positive.
int CompareStrings(const StringValue* a, const StringValue* b);
bool StringsEqual(const StringValue* a, const StringValue* b);
bool StringMatchesAt(const StringValue* string, const StringValue* sub, uint32_t index);

}  // namespace velka
