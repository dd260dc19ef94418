#pragma once

#include <cstdint>

#include "platform/host/pixel_format.h"

namespace host {

// Row conversions between the bitmap depths, shared by the bitmaps of the
// platform layer and the image code above it. 32-bit pixels are blue, green,
// red, alpha in memory order (0xAARRGGBB read as one word); the other direct
// depths carry no alpha and count as opaque.

// A 5- or 6-bit colour channel widened to 8 bits, its top bits repeated
// below.
constexpr std::uint32_t Expand5(std::uint32_t value) { return (value << 3) | (value >> 2); }
constexpr std::uint32_t Expand6(std::uint32_t value) { return (value << 2) | (value >> 4); }

// Converts one row between 15, 16, 24 and 32 bits per pixel (a copy when the
// depths are equal). `alpha_met`, when given, becomes true when a source
// pixel was not fully opaque.
void ConvertPixelRow(const void* source, void* destination, int count, int source_bits, int destination_bits,
                     bool* alpha_met);

// Converts palette indices (1, 4 or 8 bits each, packed from the high bits of
// each byte) into indices of 1, 4 or 8 bits or into 32-bit pixels through the
// palette. In 32 bits the transparent index (-1: none) gives a clear pixel
// (all zero) and sets `alpha_met`.
void ConvertIndexedRow(const std::uint8_t* source, void* destination, int count, int source_bits,
                       int destination_bits, const PaletteEntry* palette, int transparent_index, bool* alpha_met);

// One mask bit per pixel (the first pixel in the high bit of the first
// byte), set where the pixel's alpha is 0; `any_set` tells whether one was.
void BuildMaskRowFromAlpha(const std::uint32_t* row, std::uint8_t* mask, int count, bool* any_set);
// The same from 8-bit indices: set where the index is the transparent one.
void BuildMaskRowFromIndex(const std::uint8_t* indices, std::uint8_t* mask, int count, int transparent_index,
                           bool* any_set);

}  // namespace host
