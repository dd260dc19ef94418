#include "platform/host/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace host {

namespace {

// Screenshots are written once and read back as pixels: no filters and a
// quick compression cost a fraction of the default's time, and a small
// window and hash (about 64 KB of compressor state rather than 256 KB) lose
// little on a screen's worth of pixels.
constexpr int kCompressionLevel = 3;
constexpr int kWindowBits = 13;
constexpr int kMemoryLevel = 6;

// Writes the image a row at a time, so that no copy of the whole picture
// is made; false on any libpng error.
bool WriteRows(std::FILE* file, const Surface& surface) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<std::size_t>(surface.width) * 3);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_NO_FILTERS);
    png_set_compression_level(png, kCompressionLevel);
    png_set_compression_window_bits(png, kWindowBits);
    png_set_compression_mem_level(png, kMemoryLevel);
    png_write_info(png, info);
    for (int y = 0; y < surface.height; ++y) {
        png_byte* at = row.data();
        for (int x = 0; x < surface.width; ++x) {
            std::uint32_t pixel = surface.GetPixel(x, y);
            *at++ = static_cast<png_byte>(pixel >> 16);
            *at++ = static_cast<png_byte>(pixel >> 8);
            *at++ = static_cast<png_byte>(pixel);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Surface& surface) {
    if (!surface.IsValid()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = WriteRows(file, surface);
    if (std::fclose(file) != 0) written = false;
    // A file cut short is not left for a reader to take for the picture.
    if (!written) std::remove(path.c_str());
    return written;
}

}  // namespace host
