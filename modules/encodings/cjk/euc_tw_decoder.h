#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"
#include "encodings/tables/grid_table.h"

namespace velka {

// EUC-TW through "cns11643-table": CNS 11643 plane 1 as two bytes
// 0xA1-0xFE, planes 2 and 14 as 0x8E, a plane byte (0xA2, 0xAE) and two
// bytes. The grid holds planes 1, 2 and 14 one after another.
class EucTwDecoder final : public CharsetDecoder {
public:
    EucTwDecoder() : table_("cns11643-table") {}

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "euc-tw"; }

private:
    GridTable table_;
    std::uint8_t lead_ = 0;
    bool single_shift_ = false;
    // After 0x8E: 0 plane byte not read yet, 1 plane 1, 2 plane 2, 3 plane
    // 14, negative an invalid plane byte.
    std::int8_t plane_ = 0;
};

}  // namespace velka
