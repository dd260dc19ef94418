/*
 * Boils a captured page down to a one-colour check, a 64-bit hash or a PNG file, each worked out
 * afresh from the current size and pixels.
 */
#include "page_picture.h"

#include <algorithm>

#include "platform/host/png_file.h"
#include "platform/host/surface.h"

namespace velka::reftest {

bool PagePicture::IsOneColour() const {
    // With no pixels the lambda never runs, so front() is not reached and the answer is true.
    return std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t pixel) { return pixel == pixels.front(); });
}

std::uint64_t PagePicture::Fingerprint() const {
    constexpr std::uint64_t kOffset = 14695981039346656037ULL;
    constexpr std::uint64_t kPrime = 1099511628211ULL;
    std::uint64_t hash = kOffset;
    auto mix = [&](std::uint32_t word) {
        // Low byte first by shifting, so the host's byte order does not change the hash.
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (word >> shift) & 0xFF;
            hash *= kPrime;
        }
    };
    // Without the size, a 2x3 and a 3x2 picture of the same pixel sequence would hash alike.
    mix(static_cast<std::uint32_t>(width));
    mix(static_cast<std::uint32_t>(height));
    for (std::uint32_t pixel : pixels) mix(pixel);
    return hash;
}

bool PagePicture::WritePng(const std::string& path) const {
    // The surface takes a non-const byte pointer, which this const method cannot get from its own
    // pixels.
    std::vector<std::uint32_t> copy = pixels;
    host::Surface surface{reinterpret_cast<std::uint8_t*>(copy.data()), width, height, width * 4, 32, nullptr, 0};
    return host::WritePng(path, surface);
}

}  // namespace velka::reftest
