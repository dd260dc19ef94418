#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/png_file.h"
#include "platform/host/surface.h"

// Golden pictures: small PNG files beside the tests. A surface matches its
// golden picture when every pixel's channels lie within `tolerance` of the
// picture's; a tolerance is given only where anti-aliased text edges may
// differ between FreeType builds. With VELKA_UPDATE_GOLDEN=1 in the
// environment the pictures are written instead (look at each before
// committing it).

// The tolerances of a picture with anti-aliased text, and of a whole page
// (whose text runs through more glyph edges).
inline constexpr int kGlyphEdgeTolerance = 48;
inline constexpr int kPageGlyphEdgeTolerance = 96;

inline ::testing::AssertionResult MatchesGolden(const host::Surface& surface, const std::string& folder,
                                                const std::string& name, int tolerance = 0) {
    std::string path = std::string(VELKA_SOURCE_DIR) + "/tests/" + folder + "/golden/" + name + ".png";
    const char* update = std::getenv("VELKA_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        if (!host::WritePng(path, surface)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return ::testing::AssertionFailure() << "cannot read " << path;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return ::testing::AssertionFailure() << "cannot decode " << path;
    if (static_cast<int>(image.width) != surface.width || static_cast<int>(image.height) != surface.height)
        return ::testing::AssertionFailure() << name << ": size " << surface.width << "x" << surface.height
                                             << ", golden " << image.width << "x" << image.height;
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < surface.height; ++y) {
        for (int x = 0; x < surface.width; ++x) {
            std::uint32_t pixel = surface.GetPixel(x, y);
            const unsigned char* expected = &rgb[(static_cast<std::size_t>(y) * surface.width + x) * 3];
            int channels[3] = {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                               static_cast<int>(pixel & 0xFF)};
            bool same = true;
            for (int c = 0; c < 3; ++c) same = same && std::abs(channels[c] - expected[c]) <= tolerance;
            if (same) continue;
            if (mismatches++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d, %d): %06X, golden %02X%02X%02X", x, y,
                              static_cast<unsigned>(pixel), expected[0], expected[1], expected[2]);
                first = text;
            }
        }
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << mismatches << " pixels differ; " << first;
}
