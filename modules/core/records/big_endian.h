#pragma once

#include <cstdint>

namespace velka {

// The low size bytes (1 to 4) of value, big-endian, as the record format
// stores its numbers.
inline void PutBigEndian(std::uint32_t value, int size, unsigned char* out) {
    for (int i = size - 1; i >= 0; --i) {
        out[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
}

inline std::uint32_t GetBigEndian(const unsigned char* bytes, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace velka
