#pragma once

#include "encodings/converters/charset_decoder.h"

namespace velka {

// Passes content that is already UTF-16 through unchanged.
class CopyConverter final : public CharsetDecoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return nullptr; }
};

}  // namespace velka
