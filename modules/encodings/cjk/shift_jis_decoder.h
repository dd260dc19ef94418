#pragma once

#include "encodings/cjk/jis_decoder_base.h"

namespace velka {

// Shift_JIS: ASCII (0x5C and 0x7E stay backslash and tilde), half-width
// katakana 0xA1-0xDF, and two-byte JIS X 0208 characters with leads
// 0x81-0x9F and 0xE0-0xFC.
class ShiftJisDecoder final : public JisDecoderBase {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "shift_jis"; }

    // The JIS X 0208 grid index of a lead and a trail, or -1.
    static int GridIndex(int lead, int trail);

private:
    std::uint8_t lead_ = 0;
};

}  // namespace velka
