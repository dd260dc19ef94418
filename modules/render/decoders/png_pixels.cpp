/*
 * Holds the pixel side of PNG decoding: which formats are allowed, how a row's filter is undone,
 * and how samples become 32-bit pixels with alpha in the top byte. The converter first collects
 * the format, palette, transparency and gamma; Prepare then merges them into a table of finished
 * palette pixels. After that, Convert handles one unfiltered row at a time. Direct colours get
 * their gamma after conversion, palette colours already in the table.
 */
#include "render/decoders/png_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velka {

namespace {

// The values 0 to 4 are the filter types as PNG stores them in a row's first byte, so the order
// must stay.
enum PngFilter : std::uint8_t { kFilterNone, kFilterSub, kFilterUp, kFilterAverage, kFilterPaeth };

constexpr std::uint32_t kOpaque = 0xFF000000;
// The display's gamma.
constexpr double kDisplayGamma = 2.2;
// Corrections whose exponent is this close to 1 change nothing visible.
constexpr double kGammaTolerance = 0.01;

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. For 10, 20
// and 12 the estimate is 18, so 20 wins. Ties go to a, then b; another order would decode wrong
// bytes.
std::uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a);
    int pb = std::abs(p - b);
    int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    if (pb <= pc) return static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(c);
}

// The parts are not masked, so a value above 255 would spill into the part above it.
std::uint32_t Pixel(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return (alpha << 24) | (red << 16) | (green << 8) | blue;
}

int Sample16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

// The index or sample of pixel x in a row of depth 1, 2 or 4 (most
// significant bits first) or 8.
int PackedSample(const std::uint8_t* samples, int x, int depth) {
    if (depth == 8) return samples[x];
    int per_byte = 8 / depth;
    // At depth 2, pixel 5 is the second of byte 1: the shift is 8 - 2 - 2 = 4, which picks bits 5
    // and 4.
    int shift = 8 - depth - (x % per_byte) * depth;
    return (samples[x / per_byte] >> shift) & ((1 << depth) - 1);
}

}  // namespace

int PngChannels(int colour_type) {
    switch (colour_type) {
        case kPngGrey: return 1;
        case kPngRgb: return 3;
        case kPngPalette: return 1;
        case kPngGreyAlpha: return 2;
        case kPngRgba: return 4;
        default: return 0;
    }
}

bool IsPngDepthAllowed(int colour_type, int bit_depth) {
    switch (colour_type) {
        case kPngGrey: return bit_depth == 1 || bit_depth == 2 || bit_depth == 4 || bit_depth == 8 || bit_depth == 16;
        case kPngPalette: return bit_depth == 1 || bit_depth == 2 || bit_depth == 4 || bit_depth == 8;
        case kPngRgb:
        case kPngGreyAlpha:
        case kPngRgba: return bit_depth == 8 || bit_depth == 16;
        default: return false;
    }
}

// Works in place from left to right, because the byte one pixel back must already be unfiltered
// when it is used. Sums wrap at 256: 250 plus 10 gives 4.
void UnfilterPngRow(std::uint8_t* row, const std::uint8_t* previous, int row_bytes, int distance) {
    std::uint8_t* bytes = row + 1;
    const int left_edge = std::min(distance, row_bytes);
    switch (row[0]) {
        case kFilterSub:
            for (int i = distance; i < row_bytes; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] + bytes[i - distance]);
            break;
        case kFilterUp:
            for (int i = 0; i < row_bytes; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] + previous[i]);
            break;
        case kFilterAverage:
            // The first pixel has no left neighbour, which counts as 0, so half of the byte above
            // remains.
            for (int i = 0; i < left_edge; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] + previous[i] / 2);
            for (int i = distance; i < row_bytes; ++i)
                bytes[i] = static_cast<std::uint8_t>(bytes[i] + (bytes[i - distance] + previous[i]) / 2);
            break;
        case kFilterPaeth:
            // With left and upper left both 0, the Paeth choice comes down to the byte above.
            for (int i = 0; i < left_edge; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] + previous[i]);
            for (int i = distance; i < row_bytes; ++i)
                bytes[i] = static_cast<std::uint8_t>(
                    bytes[i] + Paeth(bytes[i - distance], previous[i], previous[i - distance]));
            break;
        // Filter type 0 comes here, as does a value above 4; the bytes stay as they are.
        default: return;
    }
    row[0] = kFilterNone;
}

void PngPixelConverter::SetFormat(int colour_type, int bit_depth) {
    colour_type_ = colour_type;
    bit_depth_ = bit_depth;
}

void PngPixelConverter::SetPalette(const std::uint8_t* rgb, int entry_count) {
    palette_entries_ = std::min(entry_count, 256);
    std::memcpy(palette_rgb_, rgb, static_cast<std::size_t>(palette_entries_) * 3);
    has_palette_ = true;
}

void PngPixelConverter::SetTransparency(const std::uint8_t* bytes, int length) {
    // What the bytes mean depends on the colour type: one alpha per palette index, or a single
    // colour key of 2 bytes for grey and 6 for RGB.
    transparency_length_ = std::min(length, 256);
    std::memcpy(transparency_, bytes, static_cast<std::size_t>(transparency_length_));
}

void PngPixelConverter::SetFileGamma(double file_gamma) {
    // The file gamma must not be 0. A value of 0.45455 gives an exponent of about 1 and no
    // correction; 1.0 gives about 0.4545, which lifts 64 to 136.
    const double exponent = 1.0 / (file_gamma * kDisplayGamma);
    correct_gamma_ = std::fabs(exponent - 1.0) > kGammaTolerance;
    if (!correct_gamma_) return;
    for (int i = 0; i < 256; ++i)
        gamma_table_[i] = static_cast<std::uint8_t>(255.0 * std::pow(i / 255.0, exponent));
}

bool PngPixelConverter::HasTransparency() const {
    switch (colour_type_) {
        case kPngGreyAlpha:
        case kPngRgba: return true;
        // A key that is too short is ignored, with the same limits as in ConvertGrey and
        // ConvertRgb, so the answer agrees with the pixels they make.
        case kPngGrey: return transparency_length_ >= 2;
        case kPngRgb: return transparency_length_ >= 6;
        default: return transparency_length_ > 0;
    }
}

void PngPixelConverter::Prepare() {
    for (int i = 0; i < 256; ++i) {
        // Indices past PLTE's entries are black.
        const std::uint8_t* rgb = palette_rgb_ + i * 3;
        std::uint32_t colour = i < palette_entries_ ? Pixel(0, rgb[0], rgb[1], rgb[2]) : 0;
        // The transparency list may be shorter than the palette; the indices it does not reach are
        // opaque.
        std::uint32_t alpha = i < transparency_length_ ? transparency_[i] : 255;
        palette_pixels_[i] = colour | (alpha << 24);
    }
    ApplyGamma(palette_pixels_, 256);
}

void PngPixelConverter::Convert(const std::uint8_t* samples, int width, std::uint32_t* out) const {
    switch (colour_type_) {
        case kPngGrey: ConvertGrey(samples, width, out); break;
        case kPngRgb: ConvertRgb(samples, width, out); break;
        // Returns instead of breaking, since Prepare has already corrected the palette pixels and
        // a second pass through ApplyGamma would change them again.
        case kPngPalette: ConvertIndexed(samples, width, out); return;
        default: ConvertWithAlpha(samples, width, out); break;
    }
    ApplyGamma(out, width);
}

void PngPixelConverter::ConvertGrey(const std::uint8_t* samples, int width, std::uint32_t* out) const {
    const bool keyed = transparency_length_ >= 2;
    const int key = Sample16(transparency_);
    if (bit_depth_ == 16) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = samples + x * 2;
            // The key is compared with the full 16 bits although just the high byte is shown, so
            // two samples that look the same can differ in transparency.
            std::uint32_t alpha = keyed && Sample16(p) == key ? 0 : 255;
            out[x] = Pixel(alpha, p[0], p[0], p[0]);
        }
        return;
    }
    const int largest = (1 << bit_depth_) - 1;
    for (int x = 0; x < width; ++x) {
        int sample = PackedSample(samples, x, bit_depth_);
        // Spreads the sample over 0 to 255: at depth 2, a sample of 2 becomes 2 * 255 / 3 = 170.
        // The key below is compared with the sample before this scaling.
        auto grey = static_cast<std::uint32_t>(sample * 255 / largest);
        std::uint32_t alpha = keyed && sample == key ? 0 : 255;
        out[x] = Pixel(alpha, grey, grey, grey);
    }
}

void PngPixelConverter::ConvertRgb(const std::uint8_t* samples, int width, std::uint32_t* out) const {
    const bool keyed = transparency_length_ >= 6;
    const int red_key = Sample16(transparency_);
    const int green_key = Sample16(transparency_ + 2);
    const int blue_key = Sample16(transparency_ + 4);
    if (bit_depth_ == 16) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = samples + x * 6;
            bool clear = keyed && Sample16(p) == red_key && Sample16(p + 2) == green_key && Sample16(p + 4) == blue_key;
            out[x] = Pixel(clear ? 0 : 255, p[0], p[2], p[4]);
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = samples + x * 3;
        // The keys are 16-bit values even for 8-bit samples, so a key part above 255 matches no
        // pixel.
        bool clear = keyed && p[0] == red_key && p[1] == green_key && p[2] == blue_key;
        out[x] = Pixel(clear ? 0 : 255, p[0], p[1], p[2]);
    }
}

void PngPixelConverter::ConvertIndexed(const std::uint8_t* samples, int width, std::uint32_t* out) const {
    for (int x = 0; x < width; ++x) out[x] = palette_pixels_[PackedSample(samples, x, bit_depth_)];
}

void PngPixelConverter::ConvertWithAlpha(const std::uint8_t* samples, int width, std::uint32_t* out) const {
    // Only the high byte of 16-bit samples counts.
    const int step = bit_depth_ / 8;
    if (colour_type_ == kPngGreyAlpha) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = samples + x * 2 * step;
            out[x] = Pixel(p[step], p[0], p[0], p[0]);
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = samples + x * 4 * step;
        // The step is 1 or 2 bytes per sample. With 16-bit samples a pixel takes 8 bytes, and its
        // alpha is read from p[6].
        out[x] = Pixel(p[3 * step], p[0], p[step], p[2 * step]);
    }
}

void PngPixelConverter::ApplyGamma(std::uint32_t* pixels, int width) const {
    if (!correct_gamma_) return;
    for (int x = 0; x < width; ++x) {
        std::uint32_t p = pixels[x];
        // Alpha is coverage, not light, so it is carried over without correction.
        pixels[x] = (p & kOpaque) | Pixel(0, gamma_table_[(p >> 16) & 0xFF], gamma_table_[(p >> 8) & 0xFF],
                                          gamma_table_[p & 0xFF]);
    }
}

}  // namespace velka
