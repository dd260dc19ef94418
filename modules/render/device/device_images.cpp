// Bitmaps and images on the device: through the painter where it can draw
// them, else composed in software; background tiling.

#include <algorithm>
#include <cstdint>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "platform/graphics/painter.h"
#include "render/bitmap/software_blits.h"
#include "render/device/drawing_device.h"
#include "render/images/image.h"

namespace velka {

namespace {

constexpr std::uint32_t kOpaqueAlpha = 255;

// A tile phase brought into 0 .. size - 1.
std::int64_t WrapPhase(std::int64_t phase, std::int64_t size) {
    // The remainder takes the sign of the phase, so -3 with size 10 stays -3 here and becomes 7
    // below.
    phase %= size;
    return phase < 0 ? phase + size : phase;
}

void DrawPlain(Painter* painter, PlatformBitmap* bitmap, const PlatformRect& s, const PlatformRect& d, bool same) {
    if (same)
        painter->DrawBitmap(bitmap, s, d.x, d.y);
    else
        painter->DrawBitmapScaled(bitmap, s, d);
}

void DrawTransparent(Painter* painter, PlatformBitmap* bitmap, const PlatformRect& s, const PlatformRect& d,
                     bool same) {
    if (same)
        painter->DrawBitmapTransparent(bitmap, s, d.x, d.y);
    else
        painter->DrawBitmapScaledTransparent(bitmap, s, d);
}

}  // namespace

// Takes a destination already in screen pixels and picks the first way of drawing that the painter
// supports: its own alpha or transparent drawing, then composing in software, then plain drawing.
// Nothing to draw counts as success.
int DrawingDevice::BlitBitmap(PlatformBitmap* bitmap, const PlatformRect& source, const PlatformRect& destination) {
    if (!painter_ || !bitmap) return kStatusOk;
    // Copies, because ClipSourceRect adjusts the rectangles it is given.
    PlatformRect s = source;
    PlatformRect d = destination;
    if (!ClipSourceRect(s, d, bitmap->Width(), bitmap->Height())) return kStatusOk;
    const bool same = s.width == d.width && s.height == d.height;
    const bool alpha = bitmap->HasAlpha();
    const bool transparent = bitmap->HasTransparentIndex();
    if (alpha || transparent) {
        if (alpha && painter_->SupportsBitmapMode(kBitmapModeAlpha)) {
            if (same)
                painter_->DrawBitmapAlpha(bitmap, s, d.x, d.y);
            else
                painter_->DrawBitmapScaledAlpha(bitmap, s, d);
            return kStatusOk;
        }
        // Only for bitmaps without alpha; one with alpha would lose its partly transparent pixels
        // here, so it tries software composing first.
        if (!alpha && painter_->SupportsBitmapMode(kBitmapModeTransparent)) {
            DrawTransparent(painter_, bitmap, s, d, same);
            return kStatusOk;
        }
        // Composing in software ends in an opaque draw, so the painter must support that mode. A
        // failure is reported to the memory manager as well as returned, and positive results
        // become kStatusOk.
        if (painter_->SupportsBitmapMode(kBitmapModeOpaque)) {
            int status = BlitOntoPainter(painter_, bitmap, s, d, transparent, alpha);
            if (status < 0) MemoryManager::ReportStatus(status);
            return status < 0 ? status : kStatusOk;
        }
        // Last resort for alpha bitmaps when neither alpha drawing nor composing is possible.
        if (alpha && painter_->SupportsBitmapMode(kBitmapModeTransparent)) {
            DrawTransparent(painter_, bitmap, s, d, same);
            return kStatusOk;
        }
    }
    // Reached by opaque bitmaps, and by others when the painter supports none of the modes tried
    // above.
    DrawPlain(painter_, bitmap, s, d, same);
    return kStatusOk;
}

// Places the image's current frame: the frame's position is added to rect in document units,
// before the zoom, while source counts in the frame's own bitmap.
int DrawingDevice::DrawImage(Image& image, const PlatformRect& source, const PlatformRect& rect, ImageUser* user) {
    if (!painter_) return kStatusOk;
    const PlatformPoint frame = image.GetFramePosition();
    PlatformBitmap* bitmap = image.GetBitmap(user);
    if (!bitmap) return kStatusOk;
    PlatformRect s = source;
    PlatformRect d = ToScreenRect(rect.x + view_offset_x_ + frame.x - scroll_x_,
                                  rect.y + view_offset_y_ + frame.y - scroll_y_, rect.width, rect.height);
    // Rows below the decoded ones hold nothing yet.
    const int decoded_rows = std::min(image.GetDecodedLineCount() - frame.y, bitmap->Height());
    int status = kStatusOk;
    if (ClipSourceRect(s, d, bitmap->Width(), decoded_rows)) status = BlitBitmap(bitmap, s, d);
    // Pairs with the GetBitmap call above, so it must run even when clipping leaves nothing to
    // draw.
    image.ReleaseBitmap();
    return status;
}

// Handles one-pixel images first, then tiles the rest. A single pixel with partial alpha is no
// plain fill and goes on to the tiling.
int DrawingDevice::DrawBackgroundImage(Image& image, const PlatformRect& rect, PlatformPoint offset,
                                       ImageUser* user, int scale) {
    if (!painter_ || rect.width <= 0 || rect.height <= 0) return kStatusOk;
    if (PlatformBitmap* bitmap = image.GetBitmap(user)) {
        const bool single_pixel = bitmap->Width() == 1 && bitmap->Height() == 1;
        std::uint32_t pixel = 0;
        const bool read = single_pixel && bitmap->ReadRow(&pixel, 0) >= 0;
        // The pixel has been copied out, so the bitmap can be given back before the fill; the
        // tiling below fetches its own.
        image.ReleaseBitmap();
        // A one-pixel image (a spacer, or a colour) is one fill, or nothing.
        if (single_pixel && (!read || pixel >> 24 == 0)) return kStatusOk;
        if (single_pixel && pixel >> 24 == kOpaqueAlpha) {
            // Bitmap pixels hold red in the third byte, the reverse of the device's own colours.
            painter_->SetColor(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF, 255);
            painter_->FillRect(ToScreenArea(rect));
            ApplyColor();
            return kStatusOk;
        }
    }
    // DrawTiledBitmap applies only the zoom, so view offset and scrolling must be added here,
    // once.
    const PlatformRect moved{rect.x + view_offset_x_ - scroll_x_, rect.y + view_offset_y_ - scroll_y_, rect.width,
                             rect.height};
    // Software tiling takes the image's enlarged copy; contents that keep
    // none (images made from bitmaps) are tiled with their bitmap.
    PlatformBitmap* tile = painter_->SupportsBitmapMode(kBitmapModeTiled) ? nullptr : image.GetTileBitmap(user);
    PlatformBitmap* bitmap = tile ? tile : image.GetBitmap(user);
    if (!bitmap) return kStatusOk;
    int status = DrawTiledBitmap(bitmap, moved, offset, scale);
    // Each kind of bitmap must go back through its own release call, whatever status the tiling
    // gave.
    if (tile)
        image.ReleaseTileBitmap();
    else
        image.ReleaseBitmap();
    return status;
}

// Covers rect with copies of the bitmap, scale being the percentage of its size that one tile
// takes. It works in document units, and only finished pieces are turned into screen pixels.
int DrawingDevice::DrawTiledBitmap(PlatformBitmap* bitmap, const PlatformRect& rect, PlatformPoint offset,
                                   int scale) {
    if (!painter_ || !bitmap || scale <= 0 || rect.width <= 0 || rect.height <= 0) return kStatusOk;
    const int bitmap_width = bitmap->Width();
    const int bitmap_height = bitmap->Height();
    const std::int64_t tile_width = static_cast<std::int64_t>(bitmap_width) * scale / 100;
    const std::int64_t tile_height = static_cast<std::int64_t>(bitmap_height) * scale / 100;
    // A bitmap 1 pixel wide at scale 50 gives a tile of 0, which would divide by zero in WrapPhase
    // and never advance the loops.
    if (tile_width <= 0 || tile_height <= 0) return kStatusOk;
    // The phase is how far into a tile the rectangle's left edge falls. At scale 100 an offset of
    // -10 with a tile 32 wide gives 22, so the first tile starts 22 left of the edge.
    const std::int64_t phase_x = WrapPhase(static_cast<std::int64_t>(offset.x) * 100 / scale, tile_width);
    const std::int64_t phase_y = WrapPhase(static_cast<std::int64_t>(offset.y) * 100 / scale, tile_height);
    if (painter_->SupportsBitmapMode(kBitmapModeTiled)) {
        // The painter repeats the tile itself and gets scale and zoom as one percentage: 50 at
        // zoom 200 is 100.
        painter_->DrawBitmapTiled(bitmap, {static_cast<int>(phase_x), static_cast<int>(phase_y)},
                                  ToScreenRect(rect.x, rect.y, rect.width, rect.height),
                                  static_cast<int>(static_cast<std::int64_t>(scale) * zoom_ / 100));
        return kStatusOk;
    }

    // The tiles that meet the rectangle's visible part: none left of or
    // above the window, none past its visible width and height.
    const std::int64_t left = rect.x;
    const std::int64_t top = rect.y;
    std::int64_t right = left + rect.width;
    std::int64_t bottom = top + rect.height;
    // A visible size of 0 or less sets no limit.
    if (visible_width_ > 0) right = std::min<std::int64_t>(right, visible_width_);
    if (visible_height_ > 0) bottom = std::min<std::int64_t>(bottom, visible_height_);
    auto first_tile = [](std::int64_t origin, std::int64_t start, std::int64_t size) {
        // Skips whole tiles that end before start: origin -50, start 0 and size 32 give -18, the
        // tile that covers 0. An origin past start is kept.
        return origin + std::max<std::int64_t>(start - origin, 0) / size * size;
    };
    const std::int64_t first_x = first_tile(left - phase_x, std::max<std::int64_t>(left, 0), tile_width);
    const std::int64_t first_y = first_tile(top - phase_y, std::max<std::int64_t>(top, 0), tile_height);
    // Cut-off document units as bitmap pixels.
    auto to_pixels = [scale](std::int64_t cut) { return cut * 100 / scale; };
    for (std::int64_t tile_y = first_y; tile_y < bottom; tile_y += tile_height) {
        const std::int64_t piece_top = std::max(tile_y, top);
        // Cut at the rectangle's full height, not at the visible bottom, which only ends the loop;
        // a tile crossing that line is drawn beyond it.
        const std::int64_t piece_bottom = std::min(tile_y + tile_height, top + static_cast<std::int64_t>(rect.height));
        const std::int64_t source_y = to_pixels(piece_top - tile_y);
        // What is cut from the tile above and below is taken off the bitmap too. At scale 100 a
        // 32-row bitmap whose tile starts 10 above the rectangle gives source_y 10 and height 22.
        const std::int64_t source_height = bitmap_height - source_y - to_pixels(tile_y + tile_height - piece_bottom);
        if (source_height < 1 || piece_bottom <= piece_top) break;
        for (std::int64_t tile_x = first_x; tile_x < right; tile_x += tile_width) {
            const std::int64_t piece_left = std::max(tile_x, left);
            const std::int64_t piece_right =
                std::min(tile_x + tile_width, left + static_cast<std::int64_t>(rect.width));
            // The same cuts across: the first and last tiles of a row may be partial, those
            // between use the bitmap's full width.
            const std::int64_t source_x = to_pixels(piece_left - tile_x);
            const std::int64_t source_width = bitmap_width - source_x - to_pixels(tile_x + tile_width - piece_right);
            if (source_width < 1 || piece_right <= piece_left) break;
            const PlatformRect piece_source{static_cast<int>(source_x), static_cast<int>(source_y),
                                            static_cast<int>(source_width), static_cast<int>(source_height)};
            // ToScreenRect scales edges rather than sizes, so neighbouring tiles meet without gaps
            // at any zoom.
            const PlatformRect piece = ToScreenRect(static_cast<int>(piece_left), static_cast<int>(piece_top),
                                                    static_cast<int>(piece_right - piece_left),
                                                    static_cast<int>(piece_bottom - piece_top));
            // The first failure ends the tiling, leaving the pieces already drawn in place.
            if (int status = BlitBitmap(bitmap, piece_source, piece); status < 0) return status;
        }
    }
    return kStatusOk;
}

}  // namespace velka
