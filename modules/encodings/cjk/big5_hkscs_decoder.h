#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"
#include "encodings/tables/grid_table.h"
#include "encodings/tables/record_table.h"
#include "encodings/tables/record_value_index.h"

namespace velka {

// Big5 with the Hong Kong additions: the standard Big5 area through
// "big5-table", the HKSCS area through the records of "hkscs-plane-0" and
// "hkscs-plane-2" (characters beyond the BMP as surrogate pairs) and codes
// that stand for a Big5 code through "hkscs-compat".
class Big5HkscsDecoder final : public CharsetDecoder {
public:
    Big5HkscsDecoder();

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "big5-hkscs"; }

private:
    // The character of a lead and a valid trail; U+FFFD (counted) when none.
    char32_t Decode(std::uint8_t lead, std::uint8_t trail);

    GridTable big5_;
    RecordTable compat_, plane0_, plane2_;
    RecordValueIndex plane0_codes_, plane2_codes_;
    std::uint8_t lead_ = 0;
    char16_t pending_low_ = 0;
};

}  // namespace velka
