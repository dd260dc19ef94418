#pragma once

#include <cstdint>

namespace velka {

// Little-endian numbers in image headers (big-endian ones are read with
// GetBigEndian of core/records/big_endian.h).
inline std::uint32_t ReadLittleEndian32(const std::uint8_t* p) {
    return p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
           (static_cast<std::uint32_t>(p[3]) << 24);
}

inline int ReadLittleEndian16(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

}  // namespace velka
