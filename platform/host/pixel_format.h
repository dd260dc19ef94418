#pragma once

#include <cstdint>

namespace host {

// One palette entry as bitmaps store it: blue, green, red, 0.
struct PaletteEntry {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
};

// Colours cross the drawing calls as colour references: red in bits 0-7,
// green in 8-15, blue in 16-23; flags above (such as the palette-relative
// flag) are ignored. Inside the raster code a colour is 0x00RRGGBB, the
// framebuffer's own form.
inline constexpr std::uint32_t kPaletteRelativeFlag = 0x02000000;

constexpr std::uint32_t RgbFromColorRef(std::uint32_t color) {
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

constexpr std::uint32_t ColorRefFromRgb(std::uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

constexpr std::uint32_t MakeColorRef(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red & 0xFF) | static_cast<std::uint32_t>(green & 0xFF) << 8 |
           static_cast<std::uint32_t>(blue & 0xFF) << 16;
}

// True for the depths bitmaps may have: 1, 4, 8 (indexed), 15, 16, 24, 32.
bool IsSupportedDepth(int bits_per_pixel);

// Bytes of one row, a multiple of 4: 1 bit ((width + 31) / 32) x 4; 4 bits
// ((width + 7) / 8) x 4; 8 bits width + 3 rounded down to a multiple of 4;
// 15 and 16 bits ((width + 1) / 2) x 4; 24 bits 3 x width + 3 rounded down to
// a multiple of 4; 32 bits 4 x width. 0 for any other depth.
int RowStride(int width, int bits_per_pixel);

// Palette entries of an indexed depth: 2, 16 or 256; 0 for direct colour.
int PaletteSizeForDepth(int bits_per_pixel);

}  // namespace host
