#pragma once

#include "encodings/converters/charset_converter.h"

namespace velka {

class DecoderOutput;

// A converter whose output is UTF-16.
class CharsetDecoder : public CharsetConverter {
public:
    const char* TargetCharset() const override { return "utf-16"; }

    // A new decoder for a charset name or alias, owned by the caller; null
    // for a null or unknown name or when out of memory.
    static CharsetDecoder* Create(const char* name);
    // The same for a name that is already canonical, or the name of a
    // single-byte table of the table store.
    static CharsetDecoder* CreateCanonical(const char* name);

protected:
    // Writes U+FFFD for a malformed or unmappable sequence and counts it.
    void PutInvalid(DecoderOutput& out);
};

}  // namespace velka
