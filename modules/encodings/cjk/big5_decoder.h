#pragma once

#include "encodings/cjk/double_byte_table_decoder.h"

namespace velka {

// Big5 through "big5-table": leads 0xA1-0xFE, trails 0x40-0x7E and 0xA1-0xFE.
class Big5Decoder final : public DoubleByteTableDecoder {
public:
    Big5Decoder() : DoubleByteTableDecoder("big5-table", {0xA1, 0xFE}, {0x40, 0x7E}, {0xA1, 0xFE}) {}
    const char* SourceCharset() const override { return "big5"; }

protected:
    int TableIndex(int lead, int trail) const override { return (lead - 0xA1) * 191 + (trail - 0x40); }
};

}  // namespace velka
