/*
 * Makes a larger bitmap that repeats a small one, so that filling an area takes fewer draws. Null
 * means that the caller should use the original.
 */
#include "render/images/tile_bitmap.h"

#include <cstdint>
#include <memory>

#include "render/bitmap/tiled_bitmap.h"

namespace velka {

namespace {

constexpr std::uint32_t kLargestTiledArea = 4096;
constexpr std::uint32_t kSmallestTile = 64;

}  // namespace

PlatformBitmap* MakeTileBitmap(PlatformBitmap* bitmap) {
    auto width = static_cast<std::uint32_t>(bitmap->Width());
    auto height = static_cast<std::uint32_t>(bitmap->Height());
    if (width == 0 || height == 0 || width * height >= kLargestTiledArea) return nullptr;
    // The smallest whole multiple of at least 64: width 10 gives 10 * (73 / 10) = 70, while 100
    // stays 100.
    std::uint32_t tile_width = width * ((width + kSmallestTile - 1) / width);
    std::uint32_t tile_height = height * ((height + kSmallestTile - 1) / height);
    if (tile_width == width && tile_height == height) return nullptr;
    PlatformBitmap* copy = nullptr;
    if (bitmap->SupportsAccess(kAccessRows)) {
        copy = bitmap->CreateTiledCopy(static_cast<int>(tile_width), static_cast<int>(tile_height));
    } else {
        copy = CreateTiledBitmap(bitmap, static_cast<int>(tile_width), static_cast<int>(tile_height));
        // The caller owns the result, so the original must not be handed back as a copy.
        if (copy == bitmap) return nullptr;
    }
    if (copy && copy->GetInitStatus() != 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

}  // namespace velka
