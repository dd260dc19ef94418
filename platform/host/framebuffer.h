#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/surface.h"

namespace host {

// The device screen: one 32-bit pixel (0x00RRGGBB) per point, rows top-down.
// Windows are composed into it; backends show it.
class Framebuffer {
public:
    Framebuffer(int width, int height, std::uint32_t fill = 0x00FFFFFF)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t* GetRow(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* GetRow(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* Pixels() const { return pixels_.data(); }
    // The pixels as a 32-bit surface to draw on.
    Surface GetSurface() {
        return {reinterpret_cast<std::uint8_t*>(pixels_.data()), width_, height_, width_ * 4, 32, nullptr, 0};
    }

    // Writes the screen as an 8-bit RGB PNG file; false when it cannot be
    // written.
    bool WritePng(const std::string& path) const;

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace host
