#pragma once

#include "encodings/converters/charset_encoder.h"

namespace velka {

// UTF-32 output, little-endian, preceded once by the byte-order mark
// FF FE 00 00. Unpaired surrogates become U+FFFD and are counted.
class Utf32Encoder final : public CharsetEncoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* TargetCharset() const override { return "utf-32"; }
    // Nothing to write; the byte-order mark is not armed again.
    int ResetShiftState(void*) override { return 0; }
    int LongestCharBytes() const override { return 4; }

private:
    bool mark_armed_ = true;
    char16_t pending_high_ = 0;
};

}  // namespace velka
