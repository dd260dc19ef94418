/*
 * Tiles a bitmap through two 32-bit row buffers, one as wide as the tile and one as wide as the
 * result; a failure on the way drops the unfinished bitmap and answers the original pointer.
 */
#include "render/bitmap/tiled_bitmap.h"

#include <memory>
#include <new>

#include "platform/platform_factory.h"

namespace velka {

PlatformBitmap* CreateTiledBitmap(PlatformBitmap* bitmap, int width, int height) {
    const int tile_width = bitmap->Width();
    const int tile_height = bitmap->Height();
    if (width <= 0 || height <= 0 || tile_width <= 0 || tile_height <= 0 || !GlobalPlatformFactory) return bitmap;
    PlatformBitmap* made = nullptr;
    int status = GlobalPlatformFactory->CreateBitmap(made, width, height, bitmap->HasTransparentIndex(),
                                                     bitmap->HasAlpha(), bitmap->GetTransparentIndex(), 0, 0);
    // Takes ownership before the status is looked at, so a bitmap that was made but cannot be used
    // is deleted by the early returns below.
    std::unique_ptr<PlatformBitmap> tiled(made);
    if (status < 0 || !tiled || tiled->GetInitStatus() != 0) return bitmap;
    std::unique_ptr<std::uint32_t[]> tile_row(new (std::nothrow) std::uint32_t[tile_width]);
    std::unique_ptr<std::uint32_t[]> row(new (std::nothrow) std::uint32_t[width]);
    if (!tile_row || !row) return bitmap;
    // Each row of the bitmap is read once, repeated across the new width
    // and written into every row it tiles.
    for (int source_y = 0; source_y < tile_height && source_y < height; ++source_y) {
        if (bitmap->ReadRow(tile_row.get(), source_y) < 0) return bitmap;
        for (int x = 0; x < width; ++x) row[x] = tile_row[x % tile_width];
        // With a tile height of 4 and a height of 10, source row 1 goes to rows 1, 5 and 9.
        for (int y = source_y; y < height; y += tile_height)
            if (tiled->WriteRow(row.get(), y) < 0) return bitmap;
    }
    return tiled.release();
}

}  // namespace velka
