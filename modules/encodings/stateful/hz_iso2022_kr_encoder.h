#pragma once

#include "encodings/converters/charset_encoder.h"
#include "encodings/tables/reverse_tables.h"

namespace velka {

class EncoderOutput;

// HZ-GB-2312 (GB 2312 between "~{" and "~}", a tilde doubled) or
// ISO-2022-KR (the header ESC $ ) C, then KS C 5601 between SO and SI).
// Only the 94 x 94 area of the reverse tables is written. Every call that
// uses up its input ends back in ASCII.
class HzIso2022KrEncoder final : public CharsetEncoder {
public:
    enum class Kind { kHz, kIso2022Kr };

    explicit HzIso2022KrEncoder(Kind kind);

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* TargetCharset() const override { return kind_ == Kind::kHz ? "hz-gb-2312" : "iso-2022-kr"; }
    int ResetShiftState(void* destination) override;
    int LongestCharBytes() const override;

private:
    // Writes one unit; false, writing nothing, when its bytes do not fit.
    bool EncodeUnit(char16_t unit, EncoderOutput& out);
    int ShiftLength() const { return kind_ == Kind::kHz ? 2 : 1; }

    Kind kind_;
    ReverseTables tables_;
    bool header_written_;
    bool double_byte_ = false;
};

}  // namespace velka
