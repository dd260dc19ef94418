/*
 * Compares a screenshot pixel by pixel with a stored golden picture, or replaces that picture on
 * request, and cuts rows out of PNG files. Both pictures are decoded to plain RGB, their sizes are
 * matched, and each differing pixel must then pass the edge and tolerance test. The result carries
 * the number of failing pixels and the place of the first.
 */
#include "page_golden.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The largest difference allowed in one colour channel, out of 255, and only at an edge: 96
// passes, 97 fails.
constexpr int kEdgeTolerance = 96;

// A PNG file read as 0x00RRGGBB pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool Read(const std::string& path) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
        // The format must be set between the two read calls: it makes libpng convert to three
        // bytes a pixel, and PNG_IMAGE_SIZE depends on it.
        image.format = PNG_FORMAT_RGB;
        std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
        width = static_cast<int>(image.width);
        height = static_cast<int>(image.height);
        pixels.resize(static_cast<std::size_t>(width) * height);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
        return true;
    }
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Takes the worst channel, not the sum: 0x336699 against 0x306090 differs by 3, 6 and 9 and gives
// 9.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        int d = std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
        if (d > largest) largest = d;
    }
    return largest;
}

// Whether a pixel of the picture differs from one of its eight neighbours.
bool IsEdge(const Picture& picture, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx;
            int ny = y + dy;
            // Neighbours outside the picture are skipped, so a border pixel is judged by those it
            // has.
            if (nx < 0 || ny < 0 || nx >= picture.width || ny >= picture.height) continue;
            if (picture.At(nx, ny) != picture.At(x, y)) return true;
        }
    }
    return false;
}

}  // namespace

::testing::AssertionResult MatchesPageGolden(const std::string& shot_path, const std::string& folder,
                                             const std::string& name) {
    std::string golden_path = folder + "/" + name + ".png";
    const char* update = std::getenv("VELKA_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::error_code error;
        // The error_code overload reports a failed copy without throwing.
        std::filesystem::copy_file(shot_path, golden_path, std::filesystem::copy_options::overwrite_existing, error);
        if (error) return ::testing::AssertionFailure() << "cannot write " << golden_path;
        return ::testing::AssertionSuccess();
    }
    Picture shot;
    Picture golden;
    if (!shot.Read(shot_path)) return ::testing::AssertionFailure() << name << ": no screenshot";
    if (!golden.Read(golden_path)) return ::testing::AssertionFailure() << "cannot read " << golden_path;
    // Must come before the loop, because At does not check its coordinates and both pictures are
    // read at the same ones.
    if (shot.width != golden.width || shot.height != golden.height)
        return ::testing::AssertionFailure() << name << ": size " << shot.width << "x" << shot.height << ", golden "
                                             << golden.width << "x" << golden.height;
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            int distance = ChannelDistance(shot.At(x, y), golden.At(x, y));
            // The edge is looked for in the golden picture, so stray pixels in the shot cannot
            // excuse themselves.
            if (distance == 0 || (distance <= kEdgeTolerance && IsEdge(golden, x, y))) continue;
            if (mismatches++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d, %d): %06X, golden %06X", x, y,
                              static_cast<unsigned>(shot.At(x, y)), static_cast<unsigned>(golden.At(x, y)));
                first = text;
            }
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << mismatches << " pixels differ; " << first;
}

bool CropPicture(const std::string& from, const std::string& to, int first, int end) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, from.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return false;
    const int height = static_cast<int>(image.height);
    // An end beyond the picture is cut to its height: of 320 rows, 300 to 400 gives 20. An empty
    // range or a start outside the picture fails.
    if (first < 0 || first >= end || first >= height) return false;
    image.height = static_cast<png_uint_32>(std::min(end, height) - first);
    const std::size_t row_bytes = PNG_IMAGE_ROW_STRIDE(image);
    // Writes from the first wanted row on; the reduced image.height set above limits how many rows
    // are taken.
    return png_image_write_to_file(&image, to.c_str(), 0, pixels.data() + row_bytes * first, 0, nullptr) != 0;
}
