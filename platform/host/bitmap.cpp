/*
 * Creates bitmaps that own their pixel memory and palette, with a Surface pointing into both.
 * Create checks the size, then allocates each part without throwing, so a failure returns null and
 * frees what was already made.
 */
#include "platform/host/bitmap.h"

#include <cstring>
#include <new>

namespace host {

namespace {

// The most pixel memory one bitmap may take: the emulated device has 32-bit
// addresses, and larger requests would only ask the allocator for the
// impossible.
constexpr std::size_t kMaxBitmapBytes = std::size_t{1} << 30;

}  // namespace

std::unique_ptr<Bitmap> Bitmap::Create(int width, int height, int bits_per_pixel, bool monochrome) {
    if (width <= 0 || height <= 0 || !IsSupportedDepth(bits_per_pixel)) return nullptr;
    int stride = RowStride(width, bits_per_pixel);
    // Dividing the limit instead of multiplying keeps the check itself from overflowing: with a
    // stride of 4096, up to 262144 rows pass.
    if (stride <= 0 || static_cast<std::size_t>(height) > kMaxBitmapBytes / stride) return nullptr;
    std::size_t size = static_cast<std::size_t>(stride) * height;
    std::unique_ptr<Bitmap> bitmap(new (std::nothrow) Bitmap());
    if (!bitmap) return nullptr;
    bitmap->memory_.reset(new (std::nothrow) std::uint8_t[size]);
    if (!bitmap->memory_) return nullptr;
    std::memset(bitmap->memory_.get(), 0, size);
    int palette_size = (monochrome && bits_per_pixel == 1) ? 0 : PaletteSizeForDepth(bits_per_pixel);
    if (palette_size > 0) {
        bitmap->palette_.reset(new (std::nothrow) PaletteEntry[palette_size]());
        if (!bitmap->palette_) return nullptr;
    }
    bitmap->surface_ = {bitmap->memory_.get(), width,         height, stride, bits_per_pixel,
                        bitmap->palette_.get(), palette_size};
    return bitmap;
}

void Bitmap::SetPalette(int first, const PaletteEntry* entries, int count) {
    // Entries that fall outside the palette are skipped: with first -2 and count 4, entries 2 and
    // 3 land at indices 0 and 1.
    for (int i = 0; i < count && first + i < surface_.palette_size; ++i)
        if (first + i >= 0) palette_[first + i] = entries[i];
}

}  // namespace host
