#pragma once

#include <cstdint>

#include "platform/host/pixel_format.h"

namespace host {

// A view of pixel memory in one of the bitmap depths, rows top-down. It owns
// nothing. Indexed pixels go through the palette; a one-bit surface without
// a palette is monochrome: bit 0 black, bit 1 white.
struct Surface {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    int bits_per_pixel = 32;
    const PaletteEntry* palette = nullptr;
    int palette_size = 0;

    bool IsValid() const { return pixels && width > 0 && height > 0; }
    bool IsMonochrome() const { return bits_per_pixel == 1 && !palette; }
    std::uint8_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }

    // The stored value of a pixel (an index for indexed depths).
    std::uint32_t GetRaw(int x, int y) const;
    void SetRaw(int x, int y, std::uint32_t value) const;
    // Colours as 0x00RRGGBB.
    std::uint32_t Decode(std::uint32_t raw) const;
    // The stored value that shows a colour best: the nearest palette entry
    // for indexed depths; white or black by brightness when monochrome.
    std::uint32_t Encode(std::uint32_t rgb) const;
    std::uint32_t GetPixel(int x, int y) const { return Decode(GetRaw(x, y)); }
    void SetPixel(int x, int y, std::uint32_t rgb) const { SetRaw(x, y, Encode(rgb)); }
    // Every bit of the stored value that this depth holds.
    std::uint32_t RawMask() const;
};

}  // namespace host
