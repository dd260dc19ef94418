#pragma once

namespace velka {

// Compares two 8-bit URL keys, answering negative, 0 or positive. A percent
// escape of an unreserved byte (letters, digits, the space, ! ' ( ) * - . _ ~,
// the grave accent, 0x7F and 0xA0 to 0xFF) counts as that byte, so "%41" and
// "A" are the same; an escape of a reserved byte compares as written, so
// "%2F" differs from "/" and from "%2f". A "%" with no character behind it
// answers -1, with only one character behind it 1.
int CompareUrlKeys(const char* first, const char* second);

}  // namespace velka
