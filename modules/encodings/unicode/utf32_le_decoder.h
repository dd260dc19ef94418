#pragma once

#include <cstdint>

#include "encodings/converters/charset_decoder.h"

namespace velka {

class DecoderOutput;

// Little-endian UTF-32: values above U+10FFFF and surrogates give U+FFFD;
// characters beyond the BMP become surrogate pairs. A partial unit at the
// end of the input is consumed and kept, and completed by the next call; a
// call with a null source, which ends the text, turns it into U+FFFD.
class Utf32LeDecoder : public CharsetDecoder {
public:
    int Convert(const void* source, int source_size, void* destination, int destination_size,
                int& read) override;
    const char* SourceCharset() const override { return "utf-32"; }

protected:
    // One 32-bit unit in this decoder's byte order.
    virtual std::uint32_t ReadUnit(const std::uint8_t* bytes) const;

private:
    static constexpr int kUnitBytes = 4;

    void PutValue(DecoderOutput& out, std::uint32_t value);

    char16_t pending_low_ = 0;
    std::uint8_t held_[kUnitBytes] = {};
    int held_count_ = 0;
};

}  // namespace velka
