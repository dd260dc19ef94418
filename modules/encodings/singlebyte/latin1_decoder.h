#pragma once

#include "encodings/converters/charset_decoder.h"

namespace velka {

// ISO-8859-1: every byte is the character of the same value.
class Latin1Decoder final : public CharsetDecoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "iso-8859-1"; }
};

}  // namespace velka
