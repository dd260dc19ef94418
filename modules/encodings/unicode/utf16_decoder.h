#pragma once

#include "encodings/converters/charset_decoder.h"

namespace velka {

// UTF-16 of either byte order: a byte-order mark decides and is skipped;
// without one, text whose first pairs all look like ASCII with a zero high
// byte is little-endian, anything else big-endian. The order is decided on
// the first non-empty call and kept.
class Utf16Decoder final : public CharsetDecoder {
public:
    ~Utf16Decoder() override;
    // -1 when the decoder for the chosen order cannot be allocated.
    int Convert(const void* source, int source_size, void* destination, int destination_size, int& read) override;
    const char* SourceCharset() const override { return "utf-16"; }

private:
    CharsetDecoder* inner_ = nullptr;
};

}  // namespace velka
