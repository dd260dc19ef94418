#include "platform/host/png_file.h"

#include <png.h>

#include <vector>

namespace host {

bool WritePng(const std::string& path, const Surface& surface) {
    if (!surface.IsValid()) return false;
    std::vector<png_byte> rgb(static_cast<std::size_t>(surface.width) * surface.height * 3);
    std::size_t at = 0;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            std::uint32_t pixel = surface.GetPixel(x, y);
            rgb[at++] = static_cast<png_byte>(pixel >> 16);
            rgb[at++] = static_cast<png_byte>(pixel >> 8);
            rgb[at++] = static_cast<png_byte>(pixel);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width);
    image.height = static_cast<png_uint_32>(surface.height);
    image.format = PNG_FORMAT_RGB;
    // Screenshots are written once and read back as pixels: a quick
    // compression costs a fraction of the default's time.
    image.flags = PNG_IMAGE_FLAG_FAST;
    bool written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

}  // namespace host
