#pragma once

#include "encodings/cjk/table_encoder.h"
#include "encodings/tables/reverse_tables.h"

namespace velka {

// EUC-TW through the CNS 11643 reverse tables: plane 1 as two bytes, planes
// 2 and 14 as 0x8E, the plane byte (0xA2, 0xAE) and two bytes. Surrogates
// are not joined.
class EucTwEncoder final : public TableEncoder {
public:
    EucTwEncoder() : TableEncoder(false), tables_("cns11643-rev-table-1", "cns11643-rev-table-2", 0x4E00) {}

    const char* TargetCharset() const override { return "euc-tw"; }
    int LongestCharBytes() const override { return 4; }

protected:
    int EncodeUnit(char16_t unit, char16_t, std::uint8_t* bytes) const override;

private:
    ReverseTables tables_;
};

}  // namespace velka
