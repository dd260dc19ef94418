#pragma once

#include <cstdint>

namespace velka {

// Whether a Big5-HKSCS code (lead x 256 + trail) lies in the standard Big5
// area, read through the Big5 grid; the rest is the HKSCS area.
inline bool IsStandardBig5Code(std::uint16_t code) {
    const int lead = code >> 8, trail = code & 0xFF;
    if (lead < 0xA1 || lead > 0xF9 || lead == 0xC7 || lead == 0xC8) return false;
    if (lead == 0xC6 && trail >= 0xA1) return false;
    return !(lead == 0xF9 && trail > 0xD5);
}

}  // namespace velka
