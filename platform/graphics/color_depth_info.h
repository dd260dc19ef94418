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

    int Depth() const { return depth_; }
    const std::vector<std::uint8_t>& GreyLevels() const { return grey_levels_; }
    std::uint32_t Background() const { return background_; }
    std::uint32_t Link() const { return link_; }
    std::uint32_t VisitedLink() const { return visited_link_; }
    std::uint32_t DarkShade() const { return dark_shade_; }
    std::uint32_t LightShade() const { return light_shade_; }
    // Channel tables of the palette (empty without one).
    const std::vector<std::uint8_t>& BlueTable() const { return blue_; }
    const std::vector<std::uint8_t>& GreenTable() const { return green_; }
    const std::vector<std::uint8_t>& RedTable() const { return red_; }
    bool HasPaletteBuffer() const { return !palette_buffer_.empty(); }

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

// Made by core start-up from the colour preferences, deleted by core
// shut-down.
inline ColorDepthInfo* GlobalColorDepthInfo = nullptr;

}  // namespace velka
