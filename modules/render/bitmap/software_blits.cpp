/*
 * Copies a rectangle of one bitmap onto another or onto a painter, clipped, optionally scaled, and
 * in the modes of the row blitters. The four bitmap blits share one loop: it clips, picks a row
 * function, opens a row access for each side and composes row by row. The direct forms work in
 * pixel memory and fail when a bitmap's depth or memory does not suit; the others go through
 * buffers of 32-bit rows. Drawing onto a painter composes on a copy of the visible area, trying
 * the direct form first, and draws that copy back.
 */
#include "render/bitmap/software_blits.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>

#include "core/status.h"
#include "platform/graphics/painter.h"
#include "render/bitmap/row_blitters.h"

namespace velka {

namespace {

// Cuts one axis of a source span to 0 .. limit and the destination span in
// proportion: false when nothing is left.
bool ClipAxis(int& source_position, int& source_length, int& destination_position, int& destination_length,
              int limit) {
    if (source_length <= 0 || destination_length <= 0 || limit <= 0) return false;
    // Kept in 64 bits because position plus length may pass the range of an int.
    const std::int64_t start = source_position;
    const std::int64_t end = start + source_length;
    const std::int64_t left = std::max<std::int64_t>(start, 0);
    const std::int64_t right = std::min<std::int64_t>(end, limit);
    if (right <= left) return false;
    if (left == start && right == end) return true;
    // Destination edges of the kept source edges, rounded down alike, so
    // that pieces cut from one rectangle stay adjacent.
    auto edge = [&](std::int64_t offset) {
        // Reads the caller's lengths through references, so both edges must be computed before the
        // assignments below change them. Offsets and lengths are not negative here, so the
        // division rounds down.
        return destination_position + offset * destination_length / source_length;
    };
    // A source span of 10 from -2 with limit 5 keeps offsets 2 to 7. On a destination span of 20
    // from 100 these become 104 and 114, leaving 5 source pixels for 10 destination pixels.
    const std::int64_t destination_left = edge(left - start);
    // Shrinking can leave no destination pixel: ten source pixels shown as one at 0, cut to the
    // first five, give 0 for both edges.
    const std::int64_t destination_right = edge(right - start);
    // Edges past the integers' range belong to no bitmap's area.
    if (destination_right <= destination_left || destination_left < INT_MIN || destination_right > INT_MAX)
        return false;
    source_position = static_cast<int>(left);
    source_length = static_cast<int>(right - left);
    destination_position = static_cast<int>(destination_left);
    destination_length = static_cast<int>(destination_right - destination_left);
    return true;
}

int BytesForBits(int bits) {
    // Depths below 8 bits give 0, which UsePixels refuses.
    return bits == 15 ? 2 : bits / 8;
}

// One side of a blit: rows straight from pixel memory, or 32-bit rows read
// into (and, for the destination, written back from) a buffer.
class RowAccess {
public:
    // Pixel memory of that depth: false when the bitmap has none or
    // another depth.
    bool UsePixels(PlatformBitmap* bitmap, int bits) {
        bitmap_ = bitmap;
        pixels_ = bitmap->GetPixels();
        stride_ = bitmap->GetRowStride();
        bytes_ = BytesForBits(bits);
        // The fields are set before this check, so the object may be used only after true. The
        // pixel memory stays the bitmap's own.
        return pixels_ && bytes_ > 0 && bitmap->GetBitsPerPixel() == bits && stride_ > 0;
    }
    // 32-bit rows of the bitmap's width: false when memory ran out.
    bool UseRows(PlatformBitmap* bitmap) {
        bitmap_ = bitmap;
        bytes_ = 4;
        // A whole row is held even if few columns are composed, because ReadRow and WriteRow take
        // no column range. Pixel memory stays null in this form, which is how Row and Store know
        // to use the buffer.
        buffer_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(bitmap->Width())]);
        return buffer_ != nullptr;
    }
    int BytesPerPixel() const { return bytes_; }
    // Row y, or null when it cannot be read. A source row read for one
    // destination row serves the following ones that show it too.
    std::uint8_t* Row(int y) {
        // Widened before multiplying, so the offset of a low row in a large bitmap does not
        // overflow an int.
        if (pixels_) return pixels_ + static_cast<std::ptrdiff_t>(y) * stride_;
        if (y != buffered_row_) {
            // Forgotten before reading, so that after a failed read the buffer is not taken for
            // the row it held earlier.
            buffered_row_ = -1;
            if (bitmap_->ReadRow(buffer_.get(), y) < 0) return nullptr;
            buffered_row_ = y;
        }
        return reinterpret_cast<std::uint8_t*>(buffer_.get());
    }
    // Stores row y after it was composed; the buffer no longer holds the
    // bitmap's row as it is stored.
    void Store(int y) {
        // Rows in pixel memory were composed in place and need no writing back.
        if (pixels_) return;
        static_cast<void>(bitmap_->WriteRow(buffer_.get(), y));
        buffered_row_ = -1;
    }

private:
    PlatformBitmap* bitmap_ = nullptr;
    std::uint8_t* pixels_ = nullptr;
    int stride_ = 0;
    int bytes_ = 4;
    std::unique_ptr<std::uint32_t[]> buffer_;
    int buffered_row_ = -1;
};

// The one loop behind the four blits. A scaled destination pixel takes the
// source pixel under its centre, as the painters' own scaling does, so that
// whole-number enlargements repeat every pixel alike.
int Blit(PlatformBitmap* source, PlatformBitmap* destination, PlatformRect source_rect,
         PlatformRect destination_rect, BlitFlags flags, bool direct, bool scaled) {
    if (!source || !destination) return kStatusFailed;
    if (!ClipSourceRect(source_rect, destination_rect, source->Width(), source->Height())) return kStatusOk;
    const PlatformRect& s = source_rect;
    const PlatformRect& d = destination_rect;
    // Only the loop bounds are cut to the destination bitmap. The rectangle d keeps its full size,
    // because the scale steps and the skipped columns are derived from it.
    const std::int64_t left = std::max<std::int64_t>(d.x, 0);
    const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(d.x) + d.width, destination->Width());
    const std::int64_t top = std::max<std::int64_t>(d.y, 0);
    const std::int64_t bottom =
        std::min<std::int64_t>(static_cast<std::int64_t>(d.y) + d.height, destination->Height());
    if (right <= left || bottom <= top) return kStatusOk;

    const int destination_bits = direct ? destination->GetBitsPerPixel() : 32;
    RowBlitter same_size = nullptr;
    ScaledRowBlitter scaled_blitter = nullptr;
    if (scaled)
        scaled_blitter = SelectScaledRowBlitter(flags.transparent, flags.alpha, destination_bits);
    else
        same_size = SelectRowBlitter(flags.transparent, flags.alpha, destination_bits);
    // A depth without a row function fails here, before any pixel is touched. At 32 bits there is
    // always one, so this never stops the forms that go by rows.
    if (!same_size && !scaled_blitter) return kStatusFailed;
    RowAccess from;
    RowAccess to;
    if (direct) {
        // The source must already have the depth the chosen function reads; the direct forms
        // convert nothing beforehand.
        const int source_bits = RowBlitterSourceBits(scaled, flags.transparent, flags.alpha, destination_bits);
        if (!from.UsePixels(source, source_bits) || !to.UsePixels(destination, destination_bits))
            return kStatusFailed;
    } else if (!from.UseRows(source) || !to.UseRows(destination)) {
        return kStatusOutOfMemory;
    }

    const int count = static_cast<int>(right - left);
    // With d.x at -3 the visible part starts at column 0 and 3 columns are skipped.
    const std::int64_t skipped_columns = left - d.x;
    const std::uint64_t step_x = scaled ? ScaleStep(s.width, d.width) : 0;
    const std::uint64_t step_y = scaled ? ScaleStep(s.height, d.height) : 0;
    for (std::int64_t y = top; y < bottom; ++y) {
        const std::uint64_t row_in_rect = static_cast<std::uint64_t>(y - d.y);
        // Half a step is added to hit the row's centre: 4 rows shrunk to 2 take rows 1 and 3. As
        // the step is rounded down and the last row adds only half of one, the result stays inside
        // the source rectangle.
        const int source_y = s.y + static_cast<int>(scaled ? (row_in_rect * step_y + step_y / 2) >> 16 : row_in_rect);
        const std::uint8_t* source_row = from.Row(source_y);
        // The destination is read as well, since blending needs its old pixels and writing back a
        // buffered row must keep the columns outside the blit.
        std::uint8_t* destination_row = to.Row(static_cast<int>(y));
        // A row that cannot be read is passed over without a store, and the remaining rows still
        // go ahead.
        if (!source_row || !destination_row) continue;
        std::uint8_t* out = destination_row + left * to.BytesPerPixel();
        if (scaled) {
            // The source pointer stays at the rectangle's left edge and the start value carries
            // the skipped columns. With a step of 0x8000 and 3 skipped, the start is 0x18000 +
            // 0x4000, which is source pixel 1.
            scaled_blitter(source_row + static_cast<std::ptrdiff_t>(s.x) * from.BytesPerPixel(), out, count, step_x,
                           static_cast<std::uint64_t>(skipped_columns) * step_x + step_x / 2);
        } else {
            same_size(source_row + (s.x + skipped_columns) * from.BytesPerPixel(), out, count);
        }
        to.Store(static_cast<int>(y));
    }
    return kStatusOk;
}

// Edges are compared in 64 bits; the overlap is no larger than either rectangle, so its size fits
// an int again. Rectangles that merely touch do not overlap.
PlatformRect Intersection(const PlatformRect& a, const PlatformRect& b) {
    const std::int64_t left = std::max(a.x, b.x);
    const std::int64_t top = std::max(a.y, b.y);
    const std::int64_t right =
        std::min(static_cast<std::int64_t>(a.x) + a.width, static_cast<std::int64_t>(b.x) + b.width);
    const std::int64_t bottom =
        std::min(static_cast<std::int64_t>(a.y) + a.height, static_cast<std::int64_t>(b.y) + b.height);
    if (right <= left || bottom <= top) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

}  // namespace

// Changes both rectangles in place. When the second axis fails the first may already be cut, so
// after false neither should be used.
bool ClipSourceRect(PlatformRect& source, PlatformRect& destination, int width, int height) {
    return ClipAxis(source.x, source.width, destination.x, destination.width, width) &&
           ClipAxis(source.y, source.height, destination.y, destination.height, height);
}

// The destination takes the source rectangle's size, so clipping cuts the same number of pixels
// from both.
int BlitSameSizeDirect(PlatformBitmap* source, PlatformBitmap* destination, const PlatformRect& source_rect,
                       PlatformPoint destination_point, BlitFlags flags) {
    return Blit(source, destination, source_rect,
                {destination_point.x, destination_point.y, source_rect.width, source_rect.height}, flags, true, false);
}

// Equal sizes work here too: the step is 65536 and the added half never reaches the next pixel.
int BlitScaledDirect(PlatformBitmap* source, PlatformBitmap* destination, const PlatformRect& source_rect,
                     const PlatformRect& destination_rect, BlitFlags flags) {
    return Blit(source, destination, source_rect, destination_rect, flags, true, true);
}

// Leaves the conversion to and from 32 bits to the bitmaps' own row functions, so their depths are
// not checked here.
int BlitSameSizeByRows(PlatformBitmap* source, PlatformBitmap* destination, const PlatformRect& source_rect,
                       PlatformPoint destination_point, BlitFlags flags) {
    return Blit(source, destination, source_rect,
                {destination_point.x, destination_point.y, source_rect.width, source_rect.height}, flags, false,
                false);
}

int BlitScaledByRows(PlatformBitmap* source, PlatformBitmap* destination, const PlatformRect& source_rect,
                     const PlatformRect& destination_rect, BlitFlags flags) {
    return Blit(source, destination, source_rect, destination_rect, flags, false, true);
}

int BlitOntoPainter(Painter* painter, PlatformBitmap* bitmap, const PlatformRect& source_rect,
                    const PlatformRect& destination_rect, bool transparent, bool alpha) {
    if (!painter || !bitmap) return kStatusOk;
    PlatformRect source = source_rect;
    PlatformRect destination = destination_rect;
    if (!ClipSourceRect(source, destination, bitmap->Width(), bitmap->Height())) return kStatusOk;
    // Only the part that can show is copied and composed.
    PlatformRect area = Intersection(destination, painter->GetClip());
    // A device context may have a clip of its own, given as edges, which is turned into a size and
    // applied on top of the painter's.
    if (host::DeviceContext* context = painter->GetDeviceContext()) {
        host::Rect clip = context->GetClipRect();
        area = Intersection(area, {clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top});
    }
    if (area.IsEmpty()) return kStatusOk;
    // The copy starts with what the painter already shows, so skipped and blended pixels are
    // composed over the right background.
    std::unique_ptr<PlatformBitmap> copy(painter->CopyToBitmap(area));
    if (!copy) return kStatusOutOfMemory;
    const BlitFlags flags{transparent, alpha};
    // The full destination in the copy's coordinates, whose origin is the area's corner. It may
    // start below 0, as -15 for a destination at 10 and an area at 25; the blit then skips those
    // columns without changing the scale.
    const PlatformRect target{destination.x - area.x, destination.y - area.y, destination.width,
                              destination.height};
    int status = kStatusOk;
    if (source.width == destination.width && source.height == destination.height) {
        status = BlitSameSizeDirect(bitmap, copy.get(), source, {target.x, target.y}, flags);
        // The direct form reports kStatusFailed only before its loop, so the second attempt starts
        // from an unchanged copy.
        if (status == kStatusFailed) status = BlitSameSizeByRows(bitmap, copy.get(), source, {target.x, target.y}, flags);
    } else {
        status = BlitScaledDirect(bitmap, copy.get(), source, target, flags);
        if (status == kStatusFailed) status = BlitScaledByRows(bitmap, copy.get(), source, target, flags);
    }
    // On an error nothing is drawn, and the painter keeps what it showed.
    if (status < 0) return status;
    DrawBitmapAt(painter, copy.get(), area.x, area.y);
    return kStatusOk;
}

// Draws the whole bitmap with its top left corner at x, y. Neither pointer is checked, so both
// must be set.
void DrawBitmapAt(Painter* painter, PlatformBitmap* bitmap, int x, int y) {
    painter->DrawBitmap(bitmap, {0, 0, bitmap->Width(), bitmap->Height()}, x, y);
}

}  // namespace velka
