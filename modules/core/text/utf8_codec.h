#pragma once

namespace velka {

// Whole-buffer conversion between UTF-8 and UTF-16 for the string classes.
//
// Decoding never fails: a byte that cannot start a sequence, a sequence cut
// short by a byte that does not continue it (that byte is then read again as
// the start of a new character), an overlong form, an encoded surrogate, a
// value above U+10FFFF and a sequence left unfinished at the end of the input
// each become one U+FFFD.
//
// Encoding writes whole characters only: 1 to 3 bytes per unit, 4 per
// surrogate pair, and the 3 bytes of U+FFFD for each surrogate without its
// partner (the unit after an unpaired high surrogate is encoded on its own).

// Number of UTF-16 units that decoding length bytes produces; with a non-null
// destination the units are written there (it must hold that many). The
// number of replaced sequences goes to invalid when given.
int DecodeUtf8(const char* bytes, int length, char16_t* destination, int* invalid = nullptr);

// Encodes count units into at most limit bytes (a negative limit: no limit),
// stopping before the first character that no longer fits. Answers the bytes
// written (or, for a null destination, the bytes that would be written) and,
// when consumed is given, the number of units taken.
int EncodeUtf8(const char16_t* units, int count, char* destination, int limit, int* consumed);

// Bytes needed for the UTF-8 form of count units.
inline int MeasureUtf8(const char16_t* units, int count) {
    return EncodeUtf8(units, count, nullptr, -1, nullptr);
}

}  // namespace velka
