#pragma once

#include "encodings/unicode/utf32_le_decoder.h"

namespace velka {

// Big-endian UTF-32, otherwise as the little-endian decoder.
class Utf32BeDecoder final : public Utf32LeDecoder {
protected:
    std::uint32_t ReadUnit(const std::uint8_t* bytes) const override {
        return static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    }
};

}  // namespace velka
