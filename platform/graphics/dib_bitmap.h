#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/platform_bitmap.h"
#include "platform/host/bitmap.h"
#include "platform/host/device_context.h"

namespace velka {

// Pixel format of a bitmap: kind, depth and row stride.
struct BitmapFormat {
    bool is_section = false;
    bool is_device_bitmap = false;
    int bits_per_pixel = 0;
    int stride = 0;
};

// Indexed depths a bitmap keeps: 2 and 3 bits become 4, 5 to 7 become 8.
int NormalizeIndexedBits(int bits);

// A device-independent bitmap: a section whose pixel memory image code
// writes directly, or, for opaque pictures, a device bitmap at the screen's
// depth. Alpha gives a 32-bit section; indexed bits or a transparent index a
// section of those bits (32 without); an opaque picture of at most 1,048,576
// pixels, or any on a screen of fewer than 24 bits, a device bitmap; a
// larger one a 24-bit section. A transparent index without alpha adds a
// one-bit mask, set where a pixel is transparent; transparent pixels are
// black in the image, so that the mask's AND and the image's OR leave the
// destination there.
class DibBitmap : public PlatformBitmap {
public:
    DibBitmap(int width, int height, int has_transparent_index, int has_alpha, int transparent_index,
              int indexed_bits);
    ~DibBitmap() override;

    // The format a bitmap of these parameters gets.
    static BitmapFormat ChooseFormat(int width, int height, int has_transparent_index, int has_alpha,
                                     int indexed_bits);
    // The pixel-memory size of a bitmap of these parameters: height x stride.
    static std::int64_t MemorySize(int width, int height, int has_transparent_index, int has_alpha,
                                   int indexed_bits);

    [[nodiscard]] int GetInitStatus() override;
    int SupportsAccess(int kind) override;
    PlatformBitmap* CreateTiledCopy(int width, int height) override;
    PlatformBitmap* GetTiledForRepeat(int x_count, int y_count) override;
    std::uint8_t* GetPixels() override;
    Painter* AcquirePainter() override;
    void ReleasePainter() override;
    int GetRowStride() override;
    [[nodiscard]] int WriteRow(const std::uint32_t* pixels, int row) override;
    int ClearToTransparent(int clear, const PlatformRect* rect) override;
    [[nodiscard]] int ReadRow(std::uint32_t* out, int row) override;
    int Width() override;
    int Height() override;
    int GetBitsPerPixel() override;
    bool HasAlpha() override;
    bool HasTransparentIndex() override;
    int GetTransparentIndex() override;
    void MarkAlphaSeen() override;
    void Blit(host::DeviceContext* context, const PlatformRect& source, const PlatformRect& destination) override;
    bool HasMask() override;
    [[nodiscard]] int WriteIndexedRow(const std::uint8_t* indices, int row) override;
    int SetPalette(const std::uint8_t* triples, int count) override;
    int GetIndexedBits() override;

    // The memory context with the bitmap selected, counted: every acquisition
    // is matched by a release; null when it cannot be made.
    host::DeviceContext* AcquireContext();
    void ReleaseContext();
    const BitmapFormat& Format() const { return format_; }
    // Copies the whole image, its palette, mask and alpha state from pixel
    // memory of the same format (a cached bitmap's device copy).
    void LoadPixels(const std::uint8_t* pixels, const std::uint8_t* mask_rows, int mask_stride,
                    const host::PaletteEntry* palette, int palette_count, bool alpha_seen);
    // The alpha-seen mark, or a row that held a pixel that is not opaque.
    bool SawAlpha() const { return alpha_seen_ || row_alpha_.Any(); }

private:
    bool RowInRange(int row) const { return row >= 0 && row < height_; }
    void ApplyPalette();

    BitmapFormat format_;
    int status_ = 0;
    std::unique_ptr<host::Bitmap> image_;
    std::unique_ptr<host::Bitmap> mask_;
    int indexed_bits_ = 0;
    std::array<host::PaletteEntry, 256> palette_{};
    int palette_count_ = 0;
    std::unique_ptr<host::DeviceContext> context_;
    int context_uses_ = 0;
    std::unique_ptr<Painter> painter_;
    bool transparency_ = false;
    bool alpha_seen_ = false;
    int transparent_index_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<DibBitmap> tiled_copy_;
    std::vector<std::uint32_t> scratch_;
};

}  // namespace velka
