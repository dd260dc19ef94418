#pragma once

#include <cstdint>

namespace velka {

// PNG colour types.
inline constexpr int kPngGrey = 0;
inline constexpr int kPngRgb = 2;
inline constexpr int kPngPalette = 3;
inline constexpr int kPngGreyAlpha = 4;
inline constexpr int kPngRgba = 6;

// Samples per pixel of a colour type, 0 for a type PNG does not have.
int PngChannels(int colour_type);
// Whether PNG allows the bit depth for the colour type.
bool IsPngDepthAllowed(int colour_type, int bit_depth);

// Undoes the filter of one stored row in place: row[0] is the filter type,
// the row_bytes bytes after it the filtered samples; previous holds the row
// above unfiltered (zeros for a pass's first row); distance is the bytes of
// one pixel, at least 1. Bytes left of the first pixel count as 0. Filter
// types above 4 leave the row as it is.
void UnfilterPngRow(std::uint8_t* row, const std::uint8_t* previous, int row_bytes, int distance);

// Turns unfiltered PNG samples of one colour type and depth into 32-bit
// pixels 0xAARRGGBB: 16-bit samples give their high byte, low depths of
// grey are scaled to 0-255, palette indices look up PLTE and tRNS, a tRNS
// colour of grey and RGB images becomes transparent, and the gAMA chunk's
// correction is applied to red, green and blue.
class PngPixelConverter {
public:
    void SetFormat(int colour_type, int bit_depth);
    // The PLTE chunk: entries of red, green, blue (at most 256 are used).
    void SetPalette(const std::uint8_t* rgb, int entry_count);
    [[nodiscard]] bool HasPalette() const { return has_palette_; }
    // The tRNS chunk (at most 256 bytes are used).
    void SetTransparency(const std::uint8_t* bytes, int length);
    // The file's gamma (the gAMA chunk's value / 100000) for the display
    // gamma of 2.2: the correction exponent is 1 / (file gamma x 2.2).
    void SetFileGamma(double file_gamma);
    // Whether converted pixels may carry alpha below 255.
    [[nodiscard]] bool HasTransparency() const;
    // Fixes the palette's colours; called once the chunks before the image
    // data are read, before the first row is converted.
    void Prepare();
    void Convert(const std::uint8_t* samples, int width, std::uint32_t* out) const;

private:
    void ConvertGrey(const std::uint8_t* samples, int width, std::uint32_t* out) const;
    void ConvertRgb(const std::uint8_t* samples, int width, std::uint32_t* out) const;
    void ConvertIndexed(const std::uint8_t* samples, int width, std::uint32_t* out) const;
    void ConvertWithAlpha(const std::uint8_t* samples, int width, std::uint32_t* out) const;
    void ApplyGamma(std::uint32_t* pixels, int width) const;

    int colour_type_ = kPngGrey;
    int bit_depth_ = 8;
    bool has_palette_ = false;
    int palette_entries_ = 0;
    std::uint8_t palette_rgb_[768] = {};
    int transparency_length_ = 0;
    std::uint8_t transparency_[256] = {};
    bool correct_gamma_ = false;
    std::uint8_t gamma_table_[256] = {};
    // The palette as pixels, with tRNS alpha and gamma (after Prepare).
    std::uint32_t palette_pixels_[256] = {};
};

}  // namespace velka
