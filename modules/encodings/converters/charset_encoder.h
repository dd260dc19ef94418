#pragma once

#include "encodings/converters/charset_converter.h"

namespace velka {

// A converter whose input is UTF-16.
class CharsetEncoder : public CharsetConverter {
public:
    const char* SourceCharset() const override { return "utf-16"; }

    // Writes the bytes that bring the output back to its initial state and
    // answers their count; with a null destination it only answers the
    // count. Stateless encoders answer 0.
    virtual int ResetShiftState(void* destination) = 0;
    // The most bytes that one more input character can produce in the
    // current state, shift sequences included.
    virtual int LongestCharBytes() const = 0;

    // A new encoder for a charset name, owned by the caller; null only for a
    // null name or when out of memory: a name without an encoder of its own
    // gets the ISO-8859-1 encoder. UTF-16 and UTF-32 output is given only
    // when allowed, else UTF-8.
    static CharsetEncoder* Create(const char* name, bool name_is_canonical = false,
                                  bool allow_utf16_utf32 = false);
};

}  // namespace velka
