#pragma once

#include <cstdint>
#include <memory>

#include "platform/graphics/platform_bitmap.h"
#include "platform/host/pixel_format.h"

namespace velka {

// A bitmap held in memory: a rectangle of pixels in one of the formats of
// the row converters (1, 4 or 8 bits of palette indices; 15, 16, 24 or 32
// bits of colour) with an optional palette, a transparent palette index and
// an alpha flag. Code that does not know the format reads and writes whole
// rows of 32-bit pixels. It is a PlatformBitmap, so painters draw it like
// the platform's own bitmaps.
//
// Depth at creation: an indexed depth of 0 gives 32 bits per pixel without
// palette; 2 and 3 give 4 bits, 5 to 7 give 8 bits; 1, 4, 8 and the direct
// depths are kept. A bitmap with alpha never uses a transparent index. The
// alpha flag records that a pixel written so far was not opaque (through
// 32-bit rows) or had the transparent index (through index rows); nothing
// clears it again.
class Bitmap : public PlatformBitmap {
public:
    // A bitmap whose pixels are not cleared, or null when its storage cannot
    // be allocated.
    static Bitmap* Create(int width, int height, int wants_transparent_index, int has_alpha, int transparent_index,
                          int indexed_depth);
    // The memory a bitmap of these parameters takes: pixels, palette and the
    // object itself.
    static std::int64_t EstimateMemory(int width, int height, int indexed_depth);
    // The bits per pixel an indexed depth gives.
    static int BitsForDepth(int indexed_depth);

    ~Bitmap() override;

    // -1 until the storage exists, then 0, or -2 when it could not be made.
    [[nodiscard]] int GetInitStatus() override;
    // Pixel memory always; indexed rows when the bitmap is indexed.
    int SupportsAccess(int kind) override;
    std::uint8_t* GetPixels() override;
    void ReleasePixels() {}
    int GetRowStride() override;
    // Converts 32-bit pixels into the row (nothing for an indexed bitmap):
    // 0, or -4 for a row outside the bitmap.
    [[nodiscard]] int WriteRow(const std::uint32_t* pixels, int row) override;
    // Row y as 32-bit pixels: 1, or -4 for a row outside the bitmap.
    [[nodiscard]] int ReadRow(std::uint32_t* out, int row) override;
    int Width() override { return width_; }
    int Height() override { return height_; }
    int GetBitsPerPixel() override { return bits_per_pixel_; }
    bool HasAlpha() override { return has_alpha_ != 0; }
    bool HasTransparentIndex() override { return has_transparent_index_; }
    int GetTransparentIndex() override { return transparent_index_; }
    // Converts 8-bit indices into the row through the palette: 0, or -4 for a
    // row outside the bitmap.
    [[nodiscard]] int WriteIndexedRow(const std::uint8_t* indices, int row) override;
    // Stores at most the palette's entries from red, green, blue triples: 1.
    int SetPalette(const std::uint8_t* triples, int count) override;
    // The depth asked for at creation.
    int GetIndexedBits() override { return indexed_depth_; }
    // Nonzero when the bitmap stores palette indices: the depth asked for.
    int HasPalette() { return IsIndexed() ? indexed_depth_ : 0; }
    // Whether the pixels are palette indices (1, 4 or 8 bits); a direct
    // depth asked for by number stores colours.
    bool IsIndexed() const { return palette_entry_count_ > 0; }
    // Draws through 32-bit rows; pixels of alpha 0 leave the destination.
    void Blit(host::DeviceContext* context, const PlatformRect& source, const PlatformRect& destination) override;

    int GetPaletteEntryCount() const { return palette_entry_count_; }
    const host::PaletteEntry* GetPalette() const { return palette_.get(); }

private:
    Bitmap(int width, int height, int wants_transparent_index, int has_alpha, int transparent_index,
           int indexed_depth);
    [[nodiscard]] int Init();
    bool RowInRange(int row) const { return row >= 0 && row < height_; }
    std::uint8_t* Row(int row) { return pixels_.get() + static_cast<std::ptrdiff_t>(row) * stride_; }
    int EffectiveTransparentIndex() const { return has_transparent_index_ ? transparent_index_ : -1; }

    int bits_per_pixel_ = 32;
    int stride_ = 0;
    int palette_entry_count_ = 0;
    int init_status_ = -1;
    std::unique_ptr<std::uint8_t[]> pixels_;
    int indexed_depth_ = 0;
    std::unique_ptr<host::PaletteEntry[]> palette_;
    bool has_transparent_index_ = false;
    int has_alpha_ = 0;
    int transparent_index_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace velka
