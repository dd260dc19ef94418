#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/device_context.h"

namespace velka {

// The screen's colour depth and palette, recorded at start-up, and a dark
// and a light shade of the background colour. Colours are palette-relative
// colour values (red in the low byte, 0x02000000 set).
class ColorDepthInfo {
public:
    // The background, link and visited-link colours of the preferences, as
    // red | green << 8 | blue << 16.
    ColorDepthInfo(std::uint32_t background, std::uint32_t link, std::uint32_t visited_link);
    virtual ~ColorDepthInfo() = default;
    ColorDepthInfo(const ColorDepthInfo&) = delete;
    ColorDepthInfo& operator=(const ColorDepthInfo&) = delete;

    // On an 8-bit screen selects the program's palette into the context; this
    // system makes none, so nothing changes. Answers 0.
    int SelectPalette(host::DeviceContext* context);

    int depth() const { return depth_; }
    const std::vector<std::uint8_t>& grey_levels() const { return grey_levels_; }
    std::uint32_t background() const { return background_; }
    std::uint32_t link() const { return link_; }
    std::uint32_t visited_link() const { return visited_link_; }
    std::uint32_t dark_shade() const { return dark_shade_; }
    std::uint32_t light_shade() const { return light_shade_; }
    // Channel tables of the palette (empty without one).
    const std::vector<std::uint8_t>& blue_table() const { return blue_; }
    const std::vector<std::uint8_t>& green_table() const { return green_; }
    const std::vector<std::uint8_t>& red_table() const { return red_; }
    bool has_palette_buffer() const { return !palette_buffer_.empty(); }

private:
    void FillChannelTables(const host::PaletteEntry* entries, int count);

    int depth_ = 0;
    std::vector<std::uint8_t> grey_levels_;
    std::uint32_t background_ = 0;
    std::uint32_t link_ = 0;
    std::uint32_t visited_link_ = 0;
    std::uint32_t dark_shade_ = 0;
    std::uint32_t light_shade_ = 0;
    std::vector<std::uint8_t> blue_;
    std::vector<std::uint8_t> green_;
    std::vector<std::uint8_t> red_;
    std::vector<host::PaletteEntry> palette_buffer_;
};

}  // namespace velka
