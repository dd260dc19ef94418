#pragma once

#include "encodings/converters/charset_encoder.h"
#include "encodings/tables/reverse_tables.h"

namespace velka {

class EncoderOutput;

// ISO-2022-JP, EUC-JP or Shift_JIS through the JIS X 0208 reverse tables,
// whose codes are the two JIS bytes (each 0x21-0x7E). ISO-2022-JP writes
// half-width katakana as their full-width twins and ends every call that
// uses up its input back in ASCII.
class JapaneseEncoder final : public CharsetEncoder {
public:
    enum class Kind { kIso2022Jp, kEucJp, kShiftJis };

    explicit JapaneseEncoder(Kind kind)
        : kind_(kind), tables_("jis-0208-rev-1", "jis-0208-rev-2", 0x4E00) {}

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* TargetCharset() const override;
    int ResetShiftState(void* destination) override;
    int LongestCharBytes() const override;

private:
    // Writes the bytes of one non-ASCII unit, or nothing when they do not
    // fit; false then.
    bool EncodeUnit(char16_t unit, EncoderOutput& out);

    Kind kind_;
    ReverseTables tables_;
    bool in_jis0208_ = false;
};

}  // namespace velka
