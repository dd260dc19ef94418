#pragma once

#include <cstdint>

#include "platform/host/pixel_format.h"

namespace velka {

// Row converters between the bitmap pixel formats. 32-bit pixels are blue,
// green, red, alpha in memory order (the word 0xAARRGGBB); 24 bits blue,
// green, red; 16 bits one little-endian word of red (bits 11-15), green
// (5-10) and blue (0-4); 15 bits are only ever copied. Indexed rows pack
// their indices from the most significant bits of each byte.
//
// A pair that is not handled leaves the destination untouched; callers ask
// only for the pairs below. Each seen flag, when given, is set to 0 first.

// Direct-colour rows: 15->15, 16->16, 16->32, 24->24, 24->32, 32->32 (the
// seen flag becomes 1 when a pixel's alpha is not 255), 32->16 and 32->24.
// Widening shifts each channel into place (no low bits are made up) and
// gives alpha 255.
void ConvertPixelRow(const std::uint8_t* source, std::uint8_t* destination, int count, int source_bits,
                     int destination_bits, int* alpha_seen);

// Indexed rows: 1->1, 1->8, 1->32, 4->4, 4->32, 8->1, 8->4, 8->8 and 8->32.
// Towards 32 bits each index is looked up in the palette (alpha 255); the
// transparent index (-1: none) gives the pixel 0 and sets the seen flag;
// without a palette the other indices give opaque black.
// 1->8 keeps each bit in its place within the byte (0x80 for the first pixel
// of a source byte, down to 0x01); 8->1 sets a bit for every nonzero byte;
// 8->4 packs two bytes as (first << 4) + second.
void ConvertIndexedRow(const std::uint8_t* source, std::uint8_t* destination, int count, int source_bits,
                       int destination_bits, const host::PaletteEntry* palette, int transparent_index,
                       int* transparency_seen);

// Mask rows, one bit a pixel from the most significant bit on, set where the
// pixel is transparent: an index equal to the transparent one, or an alpha
// of 0. The seen flag becomes 1 when a bit was set. The low bits of a last
// partial byte that lie past the row keep their values.
void BuildMaskRowFromIndex(const std::uint8_t* indices, std::uint8_t* mask, int count, int transparent_index,
                           int* seen);
void BuildMaskRowFromAlpha(const std::uint32_t* pixels, std::uint8_t* mask, int count, int* seen);

}  // namespace velka
