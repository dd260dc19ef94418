#pragma once

#include <cstdint>

namespace velka {

// The control bytes the multi-byte and stateful encodings give meaning to.
inline constexpr std::uint8_t kLineFeed = 0x0A;
inline constexpr std::uint8_t kCarriageReturn = 0x0D;
inline constexpr std::uint8_t kShiftOut = 0x0E;
inline constexpr std::uint8_t kShiftIn = 0x0F;
inline constexpr std::uint8_t kEscape = 0x1B;
inline constexpr std::uint8_t kSingleShift2 = 0x8E;
inline constexpr std::uint8_t kSingleShift3 = 0x8F;

}  // namespace velka
