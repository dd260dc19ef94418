#pragma once

#include <cstdint>

#include "encodings/converters/charset_encoder.h"
#include "encodings/tables/reverse_tables.h"

namespace velka {

class EncoderOutput;

// ISO-2022-CN: GB 2312 or CNS 11643 plane 1 designated to G1 and shifted
// out with SO, CNS plane 2 designated to G2 and reached by single shift.
// Designations are written again after every line end and at the start of
// every call.
class Iso2022CnEncoder final : public CharsetEncoder {
public:
    Iso2022CnEncoder();

    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* TargetCharset() const override { return "iso-2022-cn"; }
    int ResetShiftState(void* destination) override;
    int LongestCharBytes() const override;

private:
    enum Set : std::uint8_t { kNone = 0, kGb2312 = 1, kCnsPlane1 = 2 };
    enum class Outcome { kWritten, kNoRoom, kUnusable };

    bool EncodeAscii(char16_t unit, EncoderOutput& out);
    // Writes a G1 character of the given set, with the designation and SO
    // it needs.
    Outcome PutG1(Set set, std::uint8_t first, std::uint8_t second, EncoderOutput& out);
    Outcome TryGb2312(char16_t unit, EncoderOutput& out);
    Outcome TryCns(char16_t unit, EncoderOutput& out);
    bool EncodeUnit(char16_t unit, EncoderOutput& out);

    ReverseTables gbk_, cns_;
    Set shifted_out_ = kNone;
    Set g1_ = kNone;
    bool g2_designated_ = false;
};

}  // namespace velka
