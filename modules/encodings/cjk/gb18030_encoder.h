#pragma once

#include "encodings/cjk/table_encoder.h"
#include "encodings/tables/record_table.h"
#include "encodings/tables/reverse_tables.h"

namespace velka {

// GB18030: the two-byte codes of the GBK reverse tables, the four-byte
// codes of "gb18030-table" for the rest of the BMP (private use
// U+E000-U+F8FF excepted) and four-byte codes for surrogate pairs.
class Gb18030Encoder final : public TableEncoder {
public:
    Gb18030Encoder();

    const char* TargetCharset() const override { return "gb18030"; }
    int LongestCharBytes() const override { return 4; }

protected:
    int EncodeUnit(char16_t unit, char16_t pending_high, std::uint8_t* bytes) const override;

private:
    ReverseTables gbk_;
    RecordTable gb18030_;
};

}  // namespace velka
