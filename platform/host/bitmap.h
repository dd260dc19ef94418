#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/surface.h"

namespace host {

// A bitmap of the host's graphics: pixel memory in one of the supported
// depths, rows top-down with the strides of RowStride, and for indexed
// depths a palette. Device bitmaps and device-independent sections are both
// this one kind here: their pixel memory is always reachable.
class Bitmap {
public:
    // A bitmap cleared to zero. Indexed depths get a palette (all black)
    // unless `monochrome` asks for a one-bit bitmap whose bits mean black and
    // white. Null for a size that is not positive, an unsupported depth,
    // more than 1 GB of pixels or when memory runs out.
    static std::unique_ptr<Bitmap> Create(int width, int height, int bits_per_pixel, bool monochrome = false);

    int Width() const { return surface_.width; }
    int Height() const { return surface_.height; }
    int BitsPerPixel() const { return surface_.bits_per_pixel; }
    int Stride() const { return surface_.stride; }
    std::uint8_t* Pixels() { return surface_.pixels; }
    const Surface& GetSurface() const { return surface_; }
    PaletteEntry* Palette() { return palette_.get(); }
    int PaletteSize() const { return surface_.palette_size; }
    // Copies up to the palette's size of entries from `first` on.
    void SetPalette(int first, const PaletteEntry* entries, int count);

private:
    Bitmap() = default;

    Surface surface_;
    std::unique_ptr<std::uint8_t[]> memory_;
    std::unique_ptr<PaletteEntry[]> palette_;
};

}  // namespace host
