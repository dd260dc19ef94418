#pragma once

#include <cstdint>

namespace velka {

// Row functions of the software blits: they compose `count` pixels of a
// source row onto a destination row of one depth (32, 24 or 16 bits; 8
// for the scaled copy). Three modes, chosen by the source's flags: plain
// copies; transparent copies only the pixels whose alpha byte is nonzero;
// alpha blends each channel c of the destination towards the source's s by
// the source's alpha a as c + floor((s - c) x a / 256), so alpha 0 keeps the
// destination and 255 gives c + floor(255 (s - c) / 256). A 16-bit
// destination is unpacked to 8-bit channels (red and blue x 8, green x 4),
// blended and packed back; a 32-bit one takes the source's alpha byte.
//
// Source rows hold 32-bit pixels, except for the plain same-size copies at
// 24 and 16 bits and the plain scaled ones at 16 and 8 bits, which copy
// pixels of the destination's own format (RowBlitterSourceBits tells).
// Functions are chosen once per blit, never per pixel.
using RowBlitter = void (*)(const std::uint8_t* source, std::uint8_t* destination, int count);

// The scaled form steps through the source in 16.16 fixed point:
// destination pixel i takes source pixel (start + i x step) >> 16.
using ScaledRowBlitter = void (*)(const std::uint8_t* source, std::uint8_t* destination, int count,
                                  std::uint64_t step, std::uint64_t start);

// The function for a destination depth, alpha taking precedence over
// transparent; null for depths without one (8 bits and the others).
[[nodiscard]] RowBlitter SelectRowBlitter(bool transparent, bool alpha, int destination_bits);
// As above, scaled; the 8-bit one copies bytes whatever the mode.
[[nodiscard]] ScaledRowBlitter SelectScaledRowBlitter(bool transparent, bool alpha, int destination_bits);
// The bits per pixel of the source rows that the selected function reads.
[[nodiscard]] int RowBlitterSourceBits(bool scaled, bool transparent, bool alpha, int destination_bits);

// The 16.16 step of source pixels per destination pixel, rounded down, so
// that no destination pixel maps beyond the source length; 0 for an empty
// destination.
[[nodiscard]] std::uint64_t ScaleStep(int source_length, int destination_length);

}  // namespace velka
