#pragma once

#include <cstdint>

#include "platform/graphics/platform_rect.h"
#include "platform/graphics/row_alpha_bits.h"

namespace host {
class DeviceContext;
}

namespace velka {

class Painter;

// Kinds asked of PlatformBitmap::SupportsAccess.
inline constexpr int kAccessPixelMemory = 0;
inline constexpr int kAccessDirectRows = 1;
inline constexpr int kAccessIndexed = 2;
inline constexpr int kAccessRows = 3;

// The common interface of the platform bitmaps (DibBitmap,
// CachedDeviceBitmap, FileIconBitmap): decoded images and off-screen
// drawings in a form the device draws quickly. Image decoding writes rows
// into them; painters draw them through their blit. 32-bit pixels are blue,
// green, red, alpha in memory order (0xAARRGGBB as one word); rectangles are
// x, y, width, height. Methods a kind does not serve answer 0 or null.
class PlatformBitmap {
public:
    virtual ~PlatformBitmap() = default;
    // 0 once made; -2 when memory ran out; -1 when there is nothing to show.
    [[nodiscard]] virtual int GetInitStatus() = 0;
    virtual int SupportsAccess(int kind);
    // A new bitmap of that size filled with tiles of this one, or null.
    virtual PlatformBitmap* CreateTiledCopy(int width, int height);
    // A bitmap with enough whole tiles of this one to draw a repeat of the
    // counts cheaply (this bitmap or a tiled copy it owns).
    virtual PlatformBitmap* GetTiledForRepeat(int x_count, int y_count);
    virtual std::uint8_t* GetPixels();
    virtual Painter* AcquirePainter();
    virtual void ReleasePainter();
    virtual int GetRowStride();
    // Writes one row of 32-bit pixels: 0, or a negative status.
    [[nodiscard]] virtual int WriteRow(const std::uint32_t* pixels, int row);
    // With `clear` set, on 32-bit pixel memory without a mask, makes every
    // pixel of the rectangle (null: all) clear: 1, else 0.
    virtual int ClearToTransparent(int clear, const PlatformRect* rect);
    // Reads one row as 32-bit pixels: 0, or a negative status.
    [[nodiscard]] virtual int ReadRow(std::uint32_t* out, int row);
    virtual int Width() = 0;
    virtual int Height() = 0;
    virtual int GetBitsPerPixel() = 0;
    virtual bool HasAlpha();
    virtual bool HasTransparentIndex();
    virtual int GetTransparentIndex();
    virtual void MarkAlphaSeen();
    // Draws the source rectangle onto the context's destination rectangle,
    // scaled to it, applying the bitmap's mask.
    virtual void Blit(host::DeviceContext* context, const PlatformRect& source, const PlatformRect& destination) = 0;
    // The whole bitmap at x, y.
    virtual void BlitAt(host::DeviceContext* context, int x, int y);
    // Drawing on a printer: a mask image with AND, then the colours with OR.
    virtual void PrinterBlit(host::DeviceContext* context, const PlatformRect& source,
                             const PlatformRect& destination);
    virtual bool HasMask();
    // Writes one row of 8-bit palette indices: 0, or a negative status.
    [[nodiscard]] virtual int WriteIndexedRow(const std::uint8_t* indices, int row);
    // Sets the palette from red, green, blue triples: 1 when set, else 0.
    virtual int SetPalette(const std::uint8_t* triples, int count);
    virtual int GetIndexedBits();

protected:
    RowAlphaBits row_alpha_;
};

}  // namespace velka
