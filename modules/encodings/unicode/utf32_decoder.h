#pragma once

#include "encodings/unicode/byte_order_decoder.h"

namespace velka {

// UTF-32 of either byte order: a byte-order mark decides and is skipped;
// without one the first units are scored in both orders and the likelier
// order wins. The order is decided on the first call with a whole unit.
class Utf32Decoder final : public ByteOrderDecoder {
public:
    const char* SourceCharset() const override { return "utf-32"; }

protected:
    CharsetDecoder* Choose(const std::uint8_t* source, int source_size, int destination_size, int& skipped,
                           bool& need_more) const override;
    // Up to three first bytes are kept until a whole unit has come.
    int KeptBytesLimit() const override { return 3; }
};

}  // namespace velka
