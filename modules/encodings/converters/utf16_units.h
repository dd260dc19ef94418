#pragma once

#include <cstdint>

namespace velka {

// The system's UTF-16 is little-endian. Converters read and write it byte by
// byte, so buffers need no particular alignment.
inline char16_t LoadUnit(const std::uint8_t* bytes) {
    return static_cast<char16_t>(bytes[0] | bytes[1] << 8);
}

inline void StoreUnit(std::uint8_t* bytes, char16_t unit) {
    bytes[0] = static_cast<std::uint8_t>(unit);
    bytes[1] = static_cast<std::uint8_t>(unit >> 8);
}

inline bool IsHighSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool IsLowSurrogate(std::uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
inline bool IsSurrogate(std::uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

inline constexpr char16_t kReplacementCharacter = 0xFFFD;

}  // namespace velka
