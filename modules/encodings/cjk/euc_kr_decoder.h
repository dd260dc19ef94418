#pragma once

#include "encodings/cjk/double_byte_table_decoder.h"

namespace velka {

// EUC-KR with the Unified Hangul Code extension through "ksc5601-table":
// leads 0x81-0xC6 have 178 trails (0x41-0x5A, 0x61-0x7A, 0x81-0xFE), leads
// 0xC7-0xFE the 94 trails 0xA1-0xFE.
class EucKrDecoder final : public DoubleByteTableDecoder {
public:
    EucKrDecoder() : DoubleByteTableDecoder("ksc5601-table", {0x81, 0xFE}, {0x41, 0x7A}, {0x81, 0xFE}) {}
    const char* SourceCharset() const override { return "euc-kr"; }

    // The grid index of a lead and a trail, or -1.
    static int UhcIndex(int lead, int trail);

protected:
    int TableIndex(int lead, int trail) const override { return UhcIndex(lead, trail); }
};

}  // namespace velka
