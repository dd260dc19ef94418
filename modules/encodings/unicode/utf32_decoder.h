#pragma once

#include "encodings/unicode/utf32_le_decoder.h"

namespace velka {

// UTF-32 of either byte order: a byte-order mark decides and is skipped;
// without one the first units are scored in both orders and the likelier
// order wins. The order is decided on the first call with a whole unit.
class Utf32Decoder final : public CharsetDecoder {
public:
    ~Utf32Decoder() override;
    // -1 when the decoder for the chosen order cannot be allocated.
    int Convert(const void* source, int source_size, void* destination, int destination_size, int& read) override;
    const char* SourceCharset() const override { return "utf-32"; }

private:
    Utf32LeDecoder* inner_ = nullptr;
};

}  // namespace velka
