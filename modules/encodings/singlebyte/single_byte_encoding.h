#pragma once

#include <cstdint>

namespace velka {

// What the single-byte encoders share: the byte of a unit, or -1 when the
// encoder must look further. Units below the limit are written as they
// stand, and the full-width forms of ASCII (U+FF00-U+FF5E) as their ASCII
// twins.
inline int DirectByte(char16_t unit, int limit) {
    if (unit < limit) return unit;
    if (unit >= 0xFF00 && unit <= 0xFF5E) return (unit + 0x20) & 0xFF;
    return -1;
}

// Encodes units one byte each with the given lookup for units that have no
// direct byte; a lookup answer of 0 or less writes "?" and counts.
template <typename Lookup>
int EncodeSingleBytes(const std::uint8_t* in, int source_size, std::uint8_t* out, int destination_size,
                      int limit, int& invalid_count, int& read, Lookup lookup) {
    int count = source_size / 2;
    if (destination_size < count) count = destination_size;
    if (count < 0) count = 0;
    for (int at = 0; at < count; ++at) {
        const auto unit = static_cast<char16_t>(in[2 * at] | in[2 * at + 1] << 8);
        int byte = DirectByte(unit, limit);
        if (byte < 0) byte = lookup(unit);
        if (byte <= 0) {
            ++invalid_count;
            byte = '?';
        }
        out[at] = static_cast<std::uint8_t>(byte);
    }
    read = count * 2;
    return count;
}

}  // namespace velka
