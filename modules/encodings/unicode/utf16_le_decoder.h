#pragma once

#include "encodings/converters/charset_decoder.h"

namespace velka {

// Little-endian UTF-16: whole units are copied as they stand (surrogates
// are not checked).
class Utf16LeDecoder final : public CharsetDecoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "utf-16"; }
};

}  // namespace velka
