#pragma once

#include "encodings/unicode/byte_order_decoder.h"

namespace velka {

// UTF-16 of either byte order: a byte-order mark decides and is skipped;
// without one, text whose first pairs all look like ASCII with a zero high
// byte is little-endian, anything else big-endian. The order is decided on
// the first call with a whole unit and room for one, and kept.
class Utf16Decoder final : public ByteOrderDecoder {
public:
    const char* SourceCharset() const override { return "utf-16"; }

protected:
    CharsetDecoder* Choose(const std::uint8_t* source, int source_size, int destination_size, int& skipped,
                           bool& need_more) const override;
    // A lone first byte is kept until the next call.
    int KeptBytesLimit() const override { return 1; }
};

}  // namespace velka
