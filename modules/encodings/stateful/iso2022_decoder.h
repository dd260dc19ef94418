#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"
#include "encodings/tables/grid_table.h"

namespace velka {

class DecoderOutput;

// ISO-2022-CN (GB 2312 and CNS 11643 plane 1 in G1, CNS plane 2 in G2 by
// single shift) and ISO-2022-KR (KS C 5601 in G1): designations by escape
// sequences, SO and SI switch between ASCII and G1. The state survives
// between calls.
class Iso2022Decoder final : public CharsetDecoder {
public:
    enum class Kind { kCn, kKr };

    explicit Iso2022Decoder(Kind kind);

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return kind_ == Kind::kCn ? "iso-2022-cn" : "iso-2022-kr"; }

private:
    enum class Mode : std::uint8_t {
        kAscii,
        kEscape,
        kEscapeDollar,
        kEscapeIntermediate,
        kShiftedOut,
        kShiftedOutSecond,
        kSingleShift,
        kSingleShiftSecond,
    };
    enum G1 : std::uint8_t { kG1None = 0, kG1Gb2312 = 1, kG1CnsPlane1 = 2, kG1Ksc5601 = 4 };

    // Handles the final byte of a designation; false when it names nothing.
    bool Designate(std::uint8_t final_byte);
    // The G1 character of two bytes, when the designated table has it.
    bool G1Character(std::uint8_t first, std::uint8_t second, char16_t& unit) const;
    void EndLine(DecoderOutput& out);

    Kind kind_;
    GridTable gbk_, cns_, ksc_;
    Mode mode_ = Mode::kAscii;
    Mode return_mode_ = Mode::kAscii;
    G1 g1_ = kG1None;
    bool g2_cns_plane2_ = false;
    std::uint8_t remembered_ = 0;
};

}  // namespace velka
