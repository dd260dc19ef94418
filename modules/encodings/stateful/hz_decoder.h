#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"
#include "encodings/tables/grid_table.h"

namespace velka {

// HZ-GB-2312: ASCII, and GB 2312 as pairs of 7-bit bytes between "~{" and
// "~}"; "~~" is a tilde and "~" before a line end continues the line. The
// state survives between calls.
class HzDecoder final : public CharsetDecoder {
public:
    HzDecoder() : gbk_("gbk-table") {}

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "hz-gb-2312"; }

private:
    enum class Remembered : std::uint8_t { kNothing, kTilde, kFirstByte, kLineEnd };

    GridTable gbk_;
    bool gb_mode_ = false;
    Remembered remembered_ = Remembered::kNothing;
    // The first GB byte, or the CR or LF of a line continuation.
    std::uint8_t remembered_byte_ = 0;
};

}  // namespace velka
