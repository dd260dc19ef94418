#pragma once

#include <cstdint>

namespace velka {

// A colour (0x00BBGGRR) with its dark shade, each channel halved, and its
// light shade, each channel half way to 255.
class ColorTriple {
public:
    // From the preference store's background colour, white without one.
    ColorTriple();
    void SetColor(std::uint32_t color);

    std::uint32_t Color() const { return color_; }
    std::uint32_t Dark() const { return dark_; }
    std::uint32_t Light() const { return light_; }

private:
    std::uint32_t color_ = 0;
    std::uint32_t dark_ = 0;
    std::uint32_t light_ = 0;
};

// The default background colour of documents; the preferences set it.
ColorTriple& DefaultBackgroundColors();

}  // namespace velka
