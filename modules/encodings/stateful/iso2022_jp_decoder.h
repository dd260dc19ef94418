#pragma once

#include <cstdint>

#include "encodings/cjk/jis_decoder_base.h"

namespace velka {

// ISO-2022-JP: ASCII, JIS X 0201 and JIS X 0208 switched by escape
// sequences. The mode survives between calls, so escapes and characters may
// be split anywhere.
class Iso2022JpDecoder final : public JisDecoderBase {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "iso-2022-jp"; }

private:
    enum class Mode : std::uint8_t {
        kAscii,
        kJis0201,
        kJis0208First,
        kJis0208Second,
        kEscape,
        kEscapeIntermediate,
    };

    // Handles the final byte of an escape sequence.
    void Designate(std::uint8_t final_byte);

    Mode mode_ = Mode::kAscii;
    // The first byte of a double-byte character, or an escape's intermediate.
    std::uint8_t remembered_ = 0;
};

}  // namespace velka
