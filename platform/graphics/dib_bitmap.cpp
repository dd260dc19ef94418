/*
 * Holds a bitmap in the format ChooseFormat picks, with a one-bit mask beside it for a transparent
 * index without alpha. Pixels come in row by row, as a block through LoadPixels, or by drawing
 * into the context that AcquireContext lends and counts until its last release. Written rows also
 * note whether a pixel was not opaque, and Blit decides by this between a plain copy and the
 * mask's AND followed by the image's OR. GetTiledForRepeat keeps one larger copy, filled by
 * CreateTiledCopy, for drawing the bitmap many times over.
 */
#include "platform/graphics/dib_bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/status.h"
#include "platform/graphics/painter.h"
#include "platform/host/pixel_rows.h"

namespace velka {

namespace {

constexpr std::int64_t kMaxDevicePixels = 1048576;
constexpr int kMinTiledExtent = 128;

// The least number of whole tiles covering 128 pixels, at most `count`.
int TiledExtent(int extent, int count) {
    // An extent of 50 needs (50 + 127) / 50 = 3 tiles: a count of 10 gives 150, a count of 2 gives
    // 100. An extent of 200 covers the minimum with one tile. The extent is a divisor and must not
    // be 0.
    return std::min(std::max(count, 1) * extent, extent * ((extent + kMinTiledExtent - 1) / extent));
}

}  // namespace

// Rounds the depths between 1, 4 and 8 up to the next of these; other values, including 0, pass
// unchanged.
int NormalizeIndexedBits(int bits) {
    if (bits == 2 || bits == 3) return 4;
    if (bits >= 5 && bits <= 7) return 8;
    return bits;
}

// The order of the tests matters: alpha wins over indexed bits, so 8 indexed bits with alpha still
// give a 32-bit section, and a transparent index without indexed bits gives one too.
BitmapFormat DibBitmap::ChooseFormat(int width, int height, int has_transparent_index, int has_alpha,
                                     int indexed_bits) {
    BitmapFormat format;
    if (has_alpha) {
        format.is_section = true;
        format.bits_per_pixel = 32;
    } else if (indexed_bits || has_transparent_index) {
        format.is_section = true;
        format.bits_per_pixel = indexed_bits ? NormalizeIndexedBits(indexed_bits) : 32;
    } else if (static_cast<std::int64_t>(width) * height <= kMaxDevicePixels || host::ScreenBitsPerPixel() < 24) {
        // An opaque bitmap of 1024 by 1024 has exactly 1048576 pixels and still takes the screen's
        // depth; 1025 by 1024 becomes a 24-bit section, unless the screen has fewer than 24 bits.
        format.is_device_bitmap = true;
        format.bits_per_pixel = host::ScreenBitsPerPixel();
    } else {
        format.is_section = true;
        format.bits_per_pixel = 24;
    }
    format.stride = host::RowStride(width, format.bits_per_pixel);
    return format;
}

// Computes the size without making a bitmap. Only the image rows count; a mask is not included.
std::int64_t DibBitmap::MemorySize(int width, int height, int has_transparent_index, int has_alpha,
                                   int indexed_bits) {
    return static_cast<std::int64_t>(height) *
           ChooseFormat(width, height, has_transparent_index, has_alpha, indexed_bits).stride;
}

// Failures, including a bad_alloc from the scratch row, are left in status_ for GetInitStatus. The
// per-row flags are allocated only for a bitmap that can have pixels that are not opaque.
DibBitmap::DibBitmap(int width, int height, int has_transparent_index, int has_alpha, int transparent_index,
                     int indexed_bits)
    : format_(ChooseFormat(width, height, has_transparent_index, has_alpha, indexed_bits)),
      indexed_bits_(indexed_bits ? NormalizeIndexedBits(indexed_bits) : 0),
      transparency_(has_transparent_index && !has_alpha),
      transparent_index_(transparent_index),
      width_(width),
      height_(height) {
    if ((has_transparent_index || has_alpha) && !row_alpha_.Allocate(std::max(height, 0))) {
        status_ = kStatusOutOfMemory;
        return;
    }
    image_ = host::Bitmap::Create(width, height, format_.bits_per_pixel);
    if (transparency_) mask_ = host::Bitmap::Create(width, height, 1, true);
    try {
        scratch_.resize(static_cast<std::size_t>(std::max(width, 0)));
    } catch (const std::bad_alloc&) {
        status_ = kStatusOutOfMemory;
    }
    if (!image_ || (transparency_ && !mask_)) status_ = kStatusOutOfMemory;
}

DibBitmap::~DibBitmap() {
    // The painter was given context_ to draw through, so it goes first, whatever the order in
    // which the members are destroyed.
    painter_.reset();
}

int DibBitmap::GetInitStatus() {
    return status_;
}

int DibBitmap::SupportsAccess(int kind) {
    switch (kind) {
        case kAccessPixelMemory: return GetPixels() ? 1 : 0;
        case kAccessDirectRows: return format_.is_section && format_.bits_per_pixel == 32 ? 0 : 1;
        case kAccessIndexed: return indexed_bits_ ? 1 : 0;
        default: return 1;
    }
}

// Null for a device bitmap even though image_ exists; SupportsAccess and ClearToTransparent rest
// on this answer.
std::uint8_t* DibBitmap::GetPixels() {
    return format_.is_section && image_ ? image_->Pixels() : nullptr;
}

// The first use creates the context and selects the image into it; nested uses share it. Each
// successful call needs one ReleaseContext, and a null answer needs none.
host::DeviceContext* DibBitmap::AcquireContext() {
    if (!image_) return nullptr;
    if (!context_) {
        context_.reset(new (std::nothrow) host::DeviceContext());
        if (!context_) return nullptr;
        context_->SelectBitmap(image_.get());
    }
    ++context_uses_;
    return context_.get();
}

void DibBitmap::ReleaseContext() {
    // The last release destroys the context along with its settings, while the image stays. A
    // release too many is ignored.
    if (context_uses_ > 0 && --context_uses_ == 0) context_.reset();
}

// The painter holds one use of the context for as long as it lives. Further calls return the same
// painter without counting, so a single ReleasePainter ends it for all callers.
Painter* DibBitmap::AcquirePainter() {
    if (painter_) return painter_.get();
    host::DeviceContext* context = AcquireContext();
    if (!context) return nullptr;
    painter_.reset(new (std::nothrow) Painter(context));
    // Without a painter, the use taken above has to be given back here.
    if (!painter_) ReleaseContext();
    return painter_.get();
}

void DibBitmap::ReleasePainter() {
    if (!painter_) return;
    painter_.reset();
    ReleaseContext();
}

int DibBitmap::GetRowStride() {
    return format_.stride;
}

// Takes width_ pixels with alpha in the top byte and converts them to the stored depth. The image
// and the mask are written together, since Blit combines them.
int DibBitmap::WriteRow(const std::uint32_t* pixels, int row) {
    if (!image_ || !pixels || !RowInRange(row)) return kStatusOutOfRange;
    const host::Surface& surface = image_->GetSurface();
    std::uint8_t* target = surface.Row(row);
    const std::uint32_t* source = pixels;
    if (mask_) {
        // Transparent pixels become black, so that the image's OR leaves the
        // destination there.
        for (int x = 0; x < width_; ++x) scratch_[x] = (pixels[x] >> 24) == 0 ? 0 : pixels[x];
        source = scratch_.data();
    }
    bool alpha_met = false;
    if (format_.bits_per_pixel > 8) {
        host::ConvertPixelRow(source, target, width_, 32, format_.bits_per_pixel, &alpha_met);
    } else {
        for (int x = 0; x < width_; ++x) {
            surface.SetPixel(x, row, source[x] & 0xFFFFFF);
            alpha_met = alpha_met || (pixels[x] >> 24) != 0xFF;
        }
    }
    if (mask_) host::BuildMaskRowFromAlpha(pixels, mask_->GetSurface().Row(row), width_, nullptr);
    // A device bitmap is chosen only without alpha and transparent index, so it has no row flags
    // to set.
    if (format_.is_device_bitmap) return kStatusOk;
    row_alpha_.Set(row, alpha_met);
    return kStatusOk;
}

int DibBitmap::WriteIndexedRow(const std::uint8_t* indices, int row) {
    if (!image_ || !indices || !RowInRange(row)) return kStatusOutOfRange;
    bool alpha_met = false;
    // Indices are single bytes, so -1 matches none of them and no pixel is taken as transparent.
    int transparent = transparency_ ? transparent_index_ : -1;
    host::ConvertIndexedRow(indices, image_->GetSurface().Row(row), width_, 8, format_.bits_per_pixel,
                            palette_.data(), transparent, &alpha_met);
    if (mask_) host::BuildMaskRowFromIndex(indices, mask_->GetSurface().Row(row), width_, transparent_index_, nullptr);
    row_alpha_.Set(row, alpha_met);
    return kStatusOk;
}

int DibBitmap::ReadRow(std::uint32_t* out, int row) {
    if (!image_ || !out || !RowInRange(row)) return kStatusOutOfRange;
    const host::Surface& surface = image_->GetSurface();
    if (format_.is_device_bitmap) {
        // A device bitmap stores no alpha, so each pixel is reported as opaque.
        for (int x = 0; x < width_; ++x) out[x] = 0xFF000000 | surface.GetPixel(x, row);
    } else if (format_.bits_per_pixel <= 8) {
        host::ConvertIndexedRow(surface.Row(row), out, width_, format_.bits_per_pixel, 32, palette_.data(),
                                transparency_ ? transparent_index_ : -1, nullptr);
    } else {
        host::ConvertPixelRow(surface.Row(row), out, width_, format_.bits_per_pixel, 32, nullptr);
    }
    return kStatusOk;
}

int DibBitmap::SetPalette(const std::uint8_t* triples, int count) {
    if (!triples) return 0;
    count = std::clamp(count, 0, static_cast<int>(palette_.size()));
    // Triples are reversed into entries: triple 2 is bytes 6, 7 and 8 and becomes {byte 8, byte 7,
    // byte 6, 0}. Entries past count keep their former colours.
    for (int i = 0; i < count; ++i) palette_[i] = {triples[3 * i + 2], triples[3 * i + 1], triples[3 * i], 0};
    palette_count_ = count;
    ApplyPalette();
    return 1;
}

// Blackens the transparent entry, whatever colour was given for it, because Blit ORs the image
// over the destination and only black leaves it unchanged there. It must run after each change to
// palette_, as the image holds its own table.
void DibBitmap::ApplyPalette() {
    if (transparency_ && transparent_index_ >= 0 && transparent_index_ < static_cast<int>(palette_.size()))
        palette_[transparent_index_] = {};
    if (image_ && image_->Palette()) image_->SetPalette(0, palette_.data(), static_cast<int>(palette_.size()));
}

// Needs a 32-bit section without a mask, where zero bytes mean a transparent pixel. The rectangle
// is cut to the bitmap: y = -3 with height 10 clears rows 0 to 6. A rectangle wholly outside
// clears nothing but still answers 1.
int DibBitmap::ClearToTransparent(int clear, const PlatformRect* rect) {
    if (!GetPixels() || !clear || format_.bits_per_pixel != 32 || mask_) return 0;
    PlatformRect area = rect ? *rect : PlatformRect{0, 0, width_, height_};
    int left = std::max(area.x, 0);
    int right = std::min(area.x + area.width, width_);
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, height_) && left < right; ++y) {
        std::memset(image_->GetSurface().Row(y) + 4 * left, 0, 4 * static_cast<std::size_t>(right - left));
        row_alpha_.Set(y, true);
    }
    return 1;
}

int DibBitmap::Width() {
    return width_;
}

int DibBitmap::Height() {
    return height_;
}

int DibBitmap::GetBitsPerPixel() {
    return format_.bits_per_pixel;
}

bool DibBitmap::HasAlpha() {
    return !mask_ && SawAlpha();
}

// A mask alone is not enough: until a transparent pixel has been noted the answer is false, and
// Blit then draws with one plain copy.
bool DibBitmap::HasTransparentIndex() {
    return transparency_ && mask_ && SawAlpha();
}

int DibBitmap::GetTransparentIndex() {
    return transparent_index_;
}

void DibBitmap::MarkAlphaSeen() {
    alpha_seen_ = true;
}

bool DibBitmap::HasMask() {
    return mask_ != nullptr;
}

int DibBitmap::GetIndexedBits() {
    return indexed_bits_;
}

void DibBitmap::Blit(host::DeviceContext* context, const PlatformRect& source, const PlatformRect& destination) {
    if (!context) return;
    if (context->GetDeviceCaps(host::DeviceCap::kTechnology) == host::kTechnologyRasterPrinter) {
        PrinterBlit(context, source, destination);
        return;
    }
    // Counted like any other use, so a context already lent out is shared and outlives this call.
    host::DeviceContext* own = AcquireContext();
    if (!own) return;
    std::uint32_t rop = host::kSrcCopy;
    if (mask_ && HasTransparentIndex()) {
        // The mask's set bits come out white and keep the destination under
        // the AND; clear bits come out black and clear it for the image's OR.
        std::uint32_t background = context->SetBkColor(0xFFFFFF);
        std::uint32_t text = context->SetTextColor(0);
        context->StretchBlt(Edges(destination), mask_->GetSurface(), Edges(source), host::kSrcAnd);
        // The caller's colours are put back before the image is drawn; they were changed only for
        // the one-bit mask.
        context->SetBkColor(background);
        context->SetTextColor(text);
        rop = host::kSrcPaint;
    }
    context->StretchBlt(Edges(destination), *own, Edges(source), rop);
    ReleaseContext();
}

// The pixels must have this image's depth and stride, because they are copied as one block of
// stride times height bytes. Mask rows may have another stride, so they are copied one by one up
// to the shorter length. The alpha flag is only raised here; false leaves it as it was.
void DibBitmap::LoadPixels(const std::uint8_t* pixels, const std::uint8_t* mask_rows, int mask_stride,
                           const host::PaletteEntry* palette, int palette_count, bool alpha_seen) {
    if (!image_) return;
    if (palette && palette_count > 0) {
        palette_count_ = std::min(palette_count, static_cast<int>(palette_.size()));
        std::copy_n(palette, palette_count_, palette_.begin());
        ApplyPalette();
    }
    std::memcpy(image_->Pixels(), pixels, static_cast<std::size_t>(image_->Stride()) * height_);
    if (mask_ && mask_rows)
        for (int y = 0; y < height_; ++y)
            std::memcpy(mask_->GetSurface().Row(y), mask_rows + static_cast<std::ptrdiff_t>(y) * mask_stride,
                        static_cast<std::size_t>(std::min(mask_stride, mask_->Stride())));
    if (alpha_seen) alpha_seen_ = true;
}

PlatformBitmap* DibBitmap::CreateTiledCopy(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    // A 32-bit section asks for alpha so that the copy becomes a 32-bit section again, not a
    // device bitmap of the screen's depth.
    bool alpha = format_.is_section && format_.bits_per_pixel == 32;
    auto* copy = new (std::nothrow)
        DibBitmap(width, height, transparency_ ? 1 : 0, alpha ? 1 : 0, transparent_index_, indexed_bits_);
    if (!copy) return nullptr;
    host::DeviceContext* target = copy->GetInitStatus() < 0 ? nullptr : copy->AcquireContext();
    if (!target) {
        delete copy;
        return nullptr;
    }
    // The copy gets the same palette before the tiles are drawn, so source and target agree on the
    // colours.
    std::copy(palette_.begin(), palette_.end(), copy->palette_.begin());
    copy->palette_count_ = palette_count_;
    copy->ApplyPalette();
    // The tiles are drawn and not written as rows, so no row flag is set in the copy; what was
    // seen here has to be handed over.
    copy->alpha_seen_ = SawAlpha();
    // Tiles start at the top left corner. When the size is no multiple of this bitmap's, the last
    // ones reach past the edge: a width of 120 with tiles of 50 puts them at 0, 50 and 100.
    for (int y = 0; y < height; y += height_) {
        for (int x = 0; x < width; x += width_) {
            host::Rect tile{x, y, x + width_, y + height_};
            target->StretchBlt(tile, image_->GetSurface(), {0, 0, width_, height_}, host::kSrcCopy);
            if (mask_ && copy->mask_) {
                host::DeviceContext mask_target;
                mask_target.SelectBitmap(copy->mask_.get());
                mask_target.StretchBlt(tile, mask_->GetSurface(), {0, 0, width_, height_}, host::kSrcCopy);
            }
        }
    }
    copy->ReleaseContext();
    return copy;
}

// The result belongs to this bitmap, and a later call that needs another size destroys it, so
// callers must not keep or delete it.
PlatformBitmap* DibBitmap::GetTiledForRepeat(int x_count, int y_count) {
    PlatformBitmap* current = tiled_copy_ ? static_cast<PlatformBitmap*>(tiled_copy_.get()) : this;
    if (x_count <= 1 && y_count <= 1) return current;
    int width = TiledExtent(width_, x_count);
    int height = TiledExtent(height_, y_count);
    if (width == width_ && height == height_) return current;
    // The kept copy serves only if it is large enough both ways: one of 150 by 50 does not do for
    // 50 by 150 and is replaced.
    if (tiled_copy_ && tiled_copy_->width_ >= width && tiled_copy_->height_ >= height) return current;
    // The new copy is made from the old one where there is one: its tiles
    // line up with this bitmap's.
    PlatformBitmap* made = current->CreateTiledCopy(width, height);
    if (!made) return current;
    // The old copy is freed only now, because it may have been the source of the new one.
    tiled_copy_.reset(static_cast<DibBitmap*>(made));
    return tiled_copy_.get();
}

}  // namespace velka
