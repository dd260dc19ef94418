#pragma once

#include "encodings/cjk/table_encoder.h"
#include "encodings/tables/record_table.h"
#include "encodings/tables/reverse_tables.h"

namespace velka {

// Big5-HKSCS: the HKSCS records first ("hkscs-plane-0", and "hkscs-plane-2"
// for surrogate pairs of U+20000-U+2FFFF), then the Big5 reverse tables.
class Big5HkscsEncoder final : public TableEncoder {
public:
    Big5HkscsEncoder();

    const char* TargetCharset() const override { return "big5-hkscs"; }
    int LongestCharBytes() const override { return 2; }

protected:
    int EncodeUnit(char16_t unit, char16_t pending_high, std::uint8_t* bytes) const override;

private:
    ReverseTables big5_;
    RecordTable plane0_, plane2_;
};

}  // namespace velka
