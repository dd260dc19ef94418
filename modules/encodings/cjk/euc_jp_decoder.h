#pragma once

#include "encodings/cjk/jis_decoder_base.h"

namespace velka {

// EUC-JP: ASCII, JIS X 0208 as two bytes 0xA1-0xFE, half-width katakana
// after 0x8E. JIS X 0212 (three bytes after 0x8F) is not supported: such a
// character gives one U+FFFD.
class EucJpDecoder final : public JisDecoderBase {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "euc-jp"; }

private:
    std::uint8_t lead_ = 0;
    // After 0x8F: whether the first of the two following bytes was read.
    bool jis0212_second_ = false;
};

}  // namespace velka
