/*
 * Records the screen's colour depth once, at construction, and derives the palette's channel
 * tables and two shades of the background from it. A 4-bit screen gets tables and shades, an 8-bit
 * one at most the tables, and any other depth the shades alone.
 */
#include "platform/graphics/color_depth_info.h"

#include "platform/graphics/painter.h"

namespace velka {

namespace {

constexpr int kSystemPaletteSize = 16;
constexpr int kPaletteBufferSize = 256;

// The shift binds tighter than the mask: Channel(0x02C08040, 8) is 0x80.
std::uint32_t Channel(std::uint32_t color, int shift) {
    return color >> shift & 0xFF;
}

}  // namespace

ColorDepthInfo::ColorDepthInfo(std::uint32_t background, std::uint32_t link, std::uint32_t visited_link)
    : background_((background & 0xFFFFFF) | kPaletteRelativeColor),
      link_((link & 0xFFFFFF) | kPaletteRelativeColor),
      visited_link_((visited_link & 0xFFFFFF) | kPaletteRelativeColor) {
    host::DeviceContext screen;
    // Depth may be spread over planes: 1 bit on 4 planes counts as 4, just like 4 bits on 1 plane.
    depth_ = screen.GetDeviceCaps(host::DeviceCap::kBitsPixel) * screen.GetDeviceCaps(host::DeviceCap::kPlanes);
    if (depth_ == 4) {
        host::PaletteEntry entries[kSystemPaletteSize];
        int count = host::GetSystemPaletteEntries(entries, kSystemPaletteSize);
        if (count > 0) FillChannelTables(entries, count);
    } else if (depth_ == 8) {
        // The program's palette would be made here; this system makes none,
        // so the buffer stays black and there are no shades.
        if (screen.GetDeviceCaps(host::DeviceCap::kRasterCaps) & host::kRasterCapsPalette) {
            palette_buffer_.assign(kPaletteBufferSize, host::PaletteEntry());
            FillChannelTables(palette_buffer_.data(), kPaletteBufferSize);
        }
        return;
    }
    std::uint32_t dark = 0;
    std::uint32_t light = 0;
    for (int shift : {0, 8, 16}) {
        // Each channel is halved by itself, so no bit slips into its neighbour: 0xC0 gives 0x60
        // dark and 0x60 + 0x80 = 0xE0 light.
        dark |= (Channel(background_, shift) / 2) << shift;
        light |= (Channel(background_, shift) / 2 + 128) << shift;
    }
    dark_shade_ = dark | kPaletteRelativeColor;
    light_shade_ = light | kPaletteRelativeColor;
}

void ColorDepthInfo::FillChannelTables(const host::PaletteEntry* entries, int count) {
    for (int i = 0; i < count; ++i) {
        blue_.push_back(entries[i].blue);
        green_.push_back(entries[i].green);
        red_.push_back(entries[i].red);
        // What is stored is the entry's index, not its brightness; it fits a byte because count is
        // at most 256.
        if (entries[i].red == entries[i].green && entries[i].green == entries[i].blue)
            grey_levels_.push_back(static_cast<std::uint8_t>(i));
    }
}

int ColorDepthInfo::SelectPalette(host::DeviceContext*) {
    return 0;
}

}  // namespace velka
