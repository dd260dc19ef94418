#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"
#include "encodings/tables/grid_table.h"
#include "encodings/tables/record_table.h"

namespace velka {

// GBK through "gbk-table" (leads 0x81-0xFE, trails 0x40-0xFE); in the
// GB18030 kind also the four-byte codes, through "gb18030-table" for the BMP
// and by arithmetic beyond it.
class GbkDecoder final : public CharsetDecoder {
public:
    enum class Kind { kGbk, kGb18030 };

    explicit GbkDecoder(Kind kind);

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return kind_ == Kind::kGbk ? "gbk" : "gb18030"; }

private:
    // The character of a complete four-byte code, or U+FFFD.
    char32_t FourByteCharacter(std::uint8_t fourth) const;
    void Reset() { first_ = second_ = third_ = 0; }

    Kind kind_;
    GridTable gbk_;
    RecordTable gb18030_;
    std::uint8_t first_ = 0, second_ = 0, third_ = 0;
    char16_t pending_low_ = 0;
};

}  // namespace velka
