#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"
#include "encodings/tables/grid_table.h"

namespace velka {

// A double-byte charset read through one grid: a lead byte of its range and
// a trail byte of one of two ranges give a cell of the grid. Cells without a
// character hold U+FFFD and are written as they stand.
class DoubleByteTableDecoder : public CharsetDecoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;

protected:
    struct ByteRange {
        std::uint8_t first, last;
        bool Has(std::uint8_t byte) const { return byte >= first && byte <= last; }
    };

    DoubleByteTableDecoder(const char* table, ByteRange leads, ByteRange trails, ByteRange more_trails)
        : table_(table), leads_(leads), trails_(trails), more_trails_(more_trails) {}

    // The grid index of a lead and a trail of the trail ranges, or -1.
    virtual int TableIndex(int lead, int trail) const = 0;

private:
    GridTable table_;
    ByteRange leads_, trails_, more_trails_;
    std::uint8_t lead_ = 0;
};

}  // namespace velka
