#pragma once

#include "platform/graphics/platform_bitmap.h"
#include "platform/graphics/platform_rect.h"

namespace velka {

class Painter;

// What a software blit does with the source's pixels: plain copies,
// transparent copies (pixels of alpha byte 0 leave the destination), or
// alpha blending; alpha takes precedence (see render/bitmap/row_blitters.h).
struct BlitFlags {
    bool transparent = false;
    bool alpha = false;
};

// Blits of a source rectangle of one bitmap into another in memory, with a
// row function chosen once per blit. The source rectangle is first cut to
// the source bitmap (a scaled blit's destination shrinks with it), then only
// destination pixels inside the destination bitmap are drawn, each from the
// source pixel it maps to: nothing is ever read or written outside either
// bitmap, whatever the rectangles. Answers 0 (also when nothing is
// visible), -1 when the route cannot serve the bitmaps, -2 when memory ran
// out.
//
// Through pixel memory: both bitmaps must offer it, the destination's depth
// must have a row function and the source must have the depth it reads
// (32 bits but for plain copies between equal depths).
[[nodiscard]] int BlitSameSizeDirect(PlatformBitmap* source, PlatformBitmap* destination,
                                     const PlatformRect& source_rect, PlatformPoint destination_point,
                                     BlitFlags flags);
[[nodiscard]] int BlitScaledDirect(PlatformBitmap* source, PlatformBitmap* destination,
                                   const PlatformRect& source_rect, const PlatformRect& destination_rect,
                                   BlitFlags flags);
// Through 32-bit rows (ReadRow and WriteRow), for any bitmaps.
[[nodiscard]] int BlitSameSizeByRows(PlatformBitmap* source, PlatformBitmap* destination,
                                     const PlatformRect& source_rect, PlatformPoint destination_point,
                                     BlitFlags flags);
[[nodiscard]] int BlitScaledByRows(PlatformBitmap* source, PlatformBitmap* destination,
                                   const PlatformRect& source_rect, const PlatformRect& destination_rect,
                                   BlitFlags flags);

// The software composition for painters that cannot draw a bitmap with
// transparency or alpha (or scaled) themselves: the visible part of the
// destination rectangle (inside the painter's clip) is copied from the
// surface into a bitmap, the source is composed into the copy (same size
// when both rectangles have the same size, else scaled; through pixel
// memory where possible, else through rows), and the copy is drawn back
// plainly. 0, or -2 when memory ran out (the surface is left as it was).
[[nodiscard]] int BlitOntoPainter(Painter* painter, PlatformBitmap* bitmap, const PlatformRect& source_rect,
                                  const PlatformRect& destination_rect, bool transparent, bool alpha);

// The whole bitmap at a point, drawn plainly.
void DrawBitmapAt(Painter* painter, PlatformBitmap* bitmap, int x, int y);

// Cuts a source rectangle to a bitmap of that size and the destination
// rectangle in proportion; false when nothing of either is left (empty or
// negative sizes included).
[[nodiscard]] bool ClipSourceRect(PlatformRect& source, PlatformRect& destination, int width, int height);

}  // namespace velka
