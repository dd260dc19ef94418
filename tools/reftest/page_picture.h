#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velka::reftest {

// What a page shows on the screen: its area between the task bar and the
// menu bar, one 0x00RRGGBB pixel per point, rows top-down.
struct PagePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Whether every pixel has one colour: the page shows nothing.
    [[nodiscard]] bool IsOneColour() const;
    // Equal pictures have equal fingerprints (FNV-1a over the size and the
    // pixels); the suite keeps these instead of the pictures.
    [[nodiscard]] std::uint64_t Fingerprint() const;
    // Writes the picture as a PNG file; false when it cannot be written.
    [[nodiscard]] bool WritePng(const std::string& path) const;
};

}  // namespace velka::reftest
