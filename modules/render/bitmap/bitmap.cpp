/*
 * Stores pixels in a format derived from the requested depth and converts whole rows between that
 * format and 32-bit pixels. Create runs the constructor, which fixes the format, and then Init,
 * which allocates the storage; a bitmap whose Init fails is not handed out. Row writes may raise
 * has_alpha_, and Blit consults it to choose between a plain copy and masked drawing. Blit gets
 * its pixels through ReadRow, so it works the same for indexed and direct formats.
 */
#include "render/bitmap/bitmap.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/status.h"
#include "platform/host/bitmap.h"
#include "platform/host/device_context.h"
#include "render/bitmap/pixel_rows.h"

namespace velka {

namespace {

// Turns position and size into left, top, right, bottom: x 10, y 20, width 30, height 40 become
// 10, 20, 40, 60.
host::Rect Edges(const PlatformRect& rect) {
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

}  // namespace

int Bitmap::BitsForDepth(int indexed_depth) {
    if (indexed_depth == 0) return 32;
    if (indexed_depth == 2 || indexed_depth == 3) return 4;
    if (indexed_depth >= 5 && indexed_depth <= 7) return 8;
    return indexed_depth;
}

// The stride and palette size are computed from bits_per_pixel_, so that member has to stay
// declared before them. The has_alpha argument just switches off the transparent index; the
// has_alpha_ flag starts at 0 regardless.
Bitmap::Bitmap(int width, int height, int wants_transparent_index, int has_alpha, int transparent_index,
               int indexed_depth)
    : bits_per_pixel_(BitsForDepth(indexed_depth)),
      stride_(host::RowStride(width, bits_per_pixel_)),
      palette_entry_count_(host::PaletteSizeForDepth(bits_per_pixel_)),
      indexed_depth_(indexed_depth),
      has_transparent_index_(wants_transparent_index && !has_alpha),
      transparent_index_(transparent_index),
      width_(width),
      height_(height) {}

Bitmap::~Bitmap() = default;

// The caller owns the result.
Bitmap* Bitmap::Create(int width, int height, int wants_transparent_index, int has_alpha, int transparent_index,
                       int indexed_depth) {
    auto* bitmap = new (std::nothrow)
        Bitmap(width, height, wants_transparent_index, has_alpha, transparent_index, indexed_depth);
    if (!bitmap) return nullptr;
    if (bitmap->Init() < 0) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

int Bitmap::Init() {
    // A size that is not positive or a format without rows has no storage.
    if (width_ <= 0 || height_ <= 0 || stride_ <= 0) {
        init_status_ = kStatusOutOfMemory;
        return init_status_;
    }
    // The cast moves the product out of int: a stride of 160000 with 20000 rows needs 3200000000
    // bytes.
    pixels_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(stride_) * height_]);
    if (palette_entry_count_ > 0) palette_.reset(new (std::nothrow) host::PaletteEntry[palette_entry_count_]);
    if (!pixels_ || (palette_entry_count_ > 0 && !palette_)) {
        init_status_ = kStatusOutOfMemory;
        return init_status_;
    }
    has_alpha_ = 0;
    init_status_ = kStatusOk;
    return init_status_;
}

std::int64_t Bitmap::EstimateMemory(int width, int height, int indexed_depth) {
    int bits = BitsForDepth(indexed_depth);
    return static_cast<std::int64_t>(height) * host::RowStride(width, bits) + 4 * host::PaletteSizeForDepth(bits) +
           static_cast<std::int64_t>(sizeof(Bitmap));
}

int Bitmap::GetInitStatus() {
    return init_status_;
}

int Bitmap::SupportsAccess(int kind) {
    if (kind == kAccessPixelMemory) return 1;
    if (kind == kAccessIndexed) return IsIndexed() ? 1 : 0;
    return 0;
}

std::uint8_t* Bitmap::GetPixels() {
    return pixels_.get();
}

int Bitmap::GetRowStride() {
    return stride_;
}

int Bitmap::WriteRow(const std::uint32_t* pixels, int row) {
    if (!RowInRange(row)) return kStatusOutOfRange;
    if (IsIndexed()) return kStatusOk;
    // The flag's address is passed only while the flag is 0, so a later opaque row cannot clear
    // it.
    ConvertPixelRow(reinterpret_cast<const std::uint8_t*>(pixels), Row(row), width_, 32, bits_per_pixel_,
                    has_alpha_ ? nullptr : &has_alpha_);
    return kStatusOk;
}

int Bitmap::WriteIndexedRow(const std::uint8_t* indices, int row) {
    if (!RowInRange(row)) return kStatusOutOfRange;
    // Without a transparent index the converter gets -1, a value no 8-bit index can equal.
    ConvertIndexedRow(indices, Row(row), width_, 8, bits_per_pixel_, palette_.get(), EffectiveTransparentIndex(),
                      has_alpha_ ? nullptr : &has_alpha_);
    return kStatusOk;
}

// Success is 1 here, not kStatusOk, so callers test for a negative result. The null last argument
// keeps reading from touching the alpha flag.
int Bitmap::ReadRow(std::uint32_t* out, int row) {
    if (!RowInRange(row)) return kStatusOutOfRange;
    auto* destination = reinterpret_cast<std::uint8_t*>(out);
    if (IsIndexed())
        ConvertIndexedRow(Row(row), destination, width_, bits_per_pixel_, 32, palette_.get(),
                          EffectiveTransparentIndex(), nullptr);
    else
        ConvertPixelRow(Row(row), destination, width_, bits_per_pixel_, 32, nullptr);
    return 1;
}

int Bitmap::SetPalette(const std::uint8_t* triples, int count) {
    // Surplus triples are dropped and a short list leaves the remaining entries as they were. The
    // order is reversed on storing: 10, 20, 30 becomes {30, 20, 10, 0}. A direct-colour bitmap has
    // no entries, so nothing is stored.
    int stored = std::min(count, palette_entry_count_);
    for (int i = 0; i < stored; ++i)
        palette_[i] = {triples[3 * i + 2], triples[3 * i + 1], triples[3 * i], 0};
    return 1;
}

void Bitmap::Blit(host::DeviceContext* context, const PlatformRect& source, const PlatformRect& destination) {
    if (!context || init_status_ < 0) return;
    std::unique_ptr<host::Bitmap> image = host::Bitmap::Create(width_, height_, 32);
    if (!image) return;
    for (int y = 0; y < height_; ++y)
        if (ReadRow(reinterpret_cast<std::uint32_t*>(image->GetSurface().Row(y)), y) < 0) return;
    std::uint32_t rop = host::kSrcCopy;
    if (has_alpha_ || has_transparent_index_) {
        // Transparent pixels: a white mask bit keeps the destination under
        // the AND, and the black image pixel leaves it under the OR.
        std::unique_ptr<host::Bitmap> mask = host::Bitmap::Create(width_, height_, 1, true);
        if (!mask) return;
        for (int y = 0; y < height_; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image->GetSurface().Row(y));
            BuildMaskRowFromAlpha(row, mask->GetSurface().Row(y), width_, nullptr);
            for (int x = 0; x < width_; ++x)
                if ((row[x] >> 24) == 0) row[x] = 0;
        }
        // Stretching a one-bit mask to a colour device paints its 1 bits in the background colour
        // and its 0 bits in the text colour, hence white and black. The caller's colours are put
        // back afterwards.
        std::uint32_t background = context->SetBkColor(0xFFFFFF);
        std::uint32_t text = context->SetTextColor(0);
        // The AND must precede the OR. Where the mask is black it clears the destination to 0, and
        // the OR then sets exactly the image colour; in the reverse order the AND would wipe out
        // the pixels just drawn.
        context->StretchBlt(Edges(destination), mask->GetSurface(), Edges(source), host::kSrcAnd);
        context->SetBkColor(background);
        context->SetTextColor(text);
        rop = host::kSrcPaint;
    }
    context->StretchBlt(Edges(destination), image->GetSurface(), Edges(source), rop);
}

}  // namespace velka
