#pragma once

#include <cstdint>

namespace velka {

// GB18030 four-byte codes: bytes 0x81-0xFE, 0x30-0x39, 0x81-0xFE, 0x30-0x39
// numbered linearly from 81 30 81 30. The BMP characters without a two-byte
// code lie at linear indices up to 39419 (through "gb18030-table"); the
// supplementary planes run from linear index 189000 upward.
inline constexpr std::uint32_t kGb18030LastBmpIndex = 39419;
inline constexpr std::uint32_t kGb18030FirstSupplementaryIndex = 189000;
inline constexpr std::uint32_t kGb18030LastSupplementaryIndex = 189000 + 0x10FFFF - 0x10000;

inline std::uint32_t Gb18030LinearIndex(std::uint8_t first, std::uint8_t second, std::uint8_t third,
                                        std::uint8_t fourth) {
    return (first - 0x81u) * 12600 + (second - 0x30u) * 1260 + (third - 0x81u) * 10 + (fourth - 0x30u);
}

// Writes the four bytes of a linear index.
inline void Gb18030FourBytes(std::uint32_t linear, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(0x81 + linear / 12600);
    bytes[1] = static_cast<std::uint8_t>(0x30 + linear / 1260 % 10);
    bytes[2] = static_cast<std::uint8_t>(0x81 + linear / 10 % 126);
    bytes[3] = static_cast<std::uint8_t>(0x30 + linear % 10);
}

}  // namespace velka
