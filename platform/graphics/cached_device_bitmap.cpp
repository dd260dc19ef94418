/*
 * Keeps a bitmap's pixels, palette and optional one-bit mask in memory and makes a drawable
 * DibBitmap from them on demand. Rows written or cleared go to pixels_ and mask_, and
 * DropDeviceCopy then discards what was made from the old contents. Blit chooses between the
 * printer path, a stretch straight from memory and the device copy, which RefreshDeviceCopy fills
 * by copying the pixels whole when the formats agree and by drawing them otherwise. The list and
 * count of copies are shared by all instances, and link_ is in the list exactly while device_copy_
 * is set.
 */
#include "platform/graphics/cached_device_bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "platform/graphics/dib_bitmap.h"
#include "platform/graphics/painter.h"
#include "platform/host/device_context.h"
#include "platform/host/pixel_rows.h"

namespace velka {

namespace {

// Direct-colour bitmaps wider and higher than this are drawn from memory.
constexpr int kDrawFromMemoryExtent = 1000;

// Must equal the length of the DeviceCopies list: RefreshDeviceCopy raises it and DropDeviceCopy
// lowers it, and the trimming loop relies on it.
int GlobalDeviceCopyCount = 0;

}  // namespace

// The list is a function-local static, so it is ready at its first use whatever the order in which
// other statics are initialised.
ListHead& CachedDeviceBitmap::DeviceCopies() {
    static ListHead list;
    return list;
}

int CachedDeviceBitmap::DeviceCopyCount() {
    return GlobalDeviceCopyCount;
}

// A failed allocation ends in status_, so GetInitStatus must be asked before the bitmap is used.
// Without indexed bits the pixels have 32 bits; an odd depth such as 5 becomes 8. A transparent
// index counts only without alpha: with both given no mask is made, but the per-row alpha flags
// are there in either case.
CachedDeviceBitmap::CachedDeviceBitmap(int width, int height, int has_transparent_index, int has_alpha,
                                       int transparent_index, int indexed_bits)
    : bits_per_pixel_(indexed_bits ? NormalizeIndexedBits(indexed_bits) : 32),
      indexed_bits_(indexed_bits ? NormalizeIndexedBits(indexed_bits) : 0),
      transparency_(has_transparent_index && !has_alpha),
      transparent_index_(transparent_index),
      width_(width),
      height_(height) {
    pixels_ = host::Bitmap::Create(width, height, bits_per_pixel_);
    if (transparency_) mask_ = host::Bitmap::Create(width, height, 1, true);
    bool rows_ok = !(has_transparent_index || has_alpha) || row_alpha_.Allocate(std::max(height, 0));
    if (!pixels_ || (transparency_ && !mask_) || !rows_ok) status_ = kStatusOutOfMemory;
}

// Takes link_ out of the shared list, which would otherwise keep a pointer to a destroyed bitmap.
CachedDeviceBitmap::~CachedDeviceBitmap() {
    DropDeviceCopy();
}

int CachedDeviceBitmap::GetInitStatus() {
    return status_;
}

int CachedDeviceBitmap::SupportsAccess(int kind) {
    switch (kind) {
        case kAccessDirectRows: return 0;
        case kAccessIndexed: return indexed_bits_ ? 1 : 0;
        default: return 1;
    }
}

std::uint8_t* CachedDeviceBitmap::GetPixels() {
    return pixels_ ? pixels_->Pixels() : nullptr;
}

int CachedDeviceBitmap::GetRowStride() {
    return pixels_ ? pixels_->Stride() : 0;
}

int CachedDeviceBitmap::WriteRow(const std::uint32_t* pixels, int row) {
    if (!pixels_ || !pixels || !RowInRange(row)) return kStatusOutOfRange;
    const host::Surface& surface = pixels_->GetSurface();
    std::vector<std::uint32_t> cleared;
    const std::uint32_t* source = pixels;
    // With a mask, pixels of zero alpha are stored as 0, so that they add nothing when the device
    // copy ORs its image over the destination: 0x00FF8040 becomes 0, while 0x80FF8040 stays as it
    // is.
    if (mask_) {
        cleared.assign(pixels, pixels + width_);
        for (std::uint32_t& pixel : cleared)
            if ((pixel >> 24) == 0) pixel = 0;
        source = cleared.data();
    }
    bool alpha_met = false;
    if (bits_per_pixel_ > 8) {
        host::ConvertPixelRow(source, surface.Row(row), width_, 32, bits_per_pixel_, &alpha_met);
    } else {
        // Depths up to 8 bits are set pixel by pixel without the alpha byte; a single alpha other
        // than 0xFF marks the row.
        for (int x = 0; x < width_; ++x) {
            surface.SetPixel(x, row, source[x] & 0xFFFFFF);
            alpha_met = alpha_met || (pixels[x] >> 24) != 0xFF;
        }
    }
    if (mask_) host::BuildMaskRowFromAlpha(pixels, mask_->GetSurface().Row(row), width_, nullptr);
    row_alpha_.Set(row, alpha_met);
    DropDeviceCopy();
    return kStatusOk;
}

int CachedDeviceBitmap::WriteIndexedRow(const std::uint8_t* indices, int row) {
    if (!pixels_ || !indices || !RowInRange(row)) return kStatusOutOfRange;
    bool alpha_met = false;
    // The indices come as one byte per pixel whatever the stored depth, so -1 can match none of
    // them when there is no transparent index.
    int transparent = transparency_ ? transparent_index_ : -1;
    const host::PaletteEntry* palette = pixels_->Palette();
    host::ConvertIndexedRow(indices, pixels_->GetSurface().Row(row), width_, 8, bits_per_pixel_, palette, transparent,
                            &alpha_met);
    if (mask_) host::BuildMaskRowFromIndex(indices, mask_->GetSurface().Row(row), width_, transparent_index_, nullptr);
    row_alpha_.Set(row, alpha_met);
    DropDeviceCopy();
    return kStatusOk;
}

int CachedDeviceBitmap::ReadRow(std::uint32_t* out, int row) {
    if (!pixels_ || !out || !RowInRange(row)) return kStatusOutOfRange;
    const std::uint8_t* source = pixels_->GetSurface().Row(row);
    // Indexed rows are looked up in the present palette, so a later SetPalette changes what the
    // same row reads as.
    if (bits_per_pixel_ <= 8) {
        host::ConvertIndexedRow(source, out, width_, bits_per_pixel_, 32, pixels_->Palette(),
                                transparency_ ? transparent_index_ : -1, nullptr);
    } else {
        host::ConvertPixelRow(source, out, width_, bits_per_pixel_, 32, nullptr);
    }
    return kStatusOk;
}

int CachedDeviceBitmap::SetPalette(const std::uint8_t* triples, int count) {
    if (!pixels_ || !triples) return 0;
    count = std::clamp(count, 0, pixels_->PaletteSize());
    for (int i = 0; i < count; ++i) {
        // The bytes of a triple are reversed: triple 1 is bytes 3, 4 and 5 and becomes the entry
        // {byte 5, byte 4, byte 3, 0}.
        host::PaletteEntry entry{triples[3 * i + 2], triples[3 * i + 1], triples[3 * i], 0};
        pixels_->SetPalette(i, &entry, 1);
    }
    return 1;
}

// Works only on 32-bit pixels without a mask, where four zero bytes make a transparent pixel;
// otherwise answers 0 and changes nothing. The rectangle is cut to the bitmap: x = -5 with width
// 20 gives left 0 and right 15, so 60 bytes are cleared in each row.
int CachedDeviceBitmap::ClearToTransparent(int clear, const PlatformRect* rect) {
    if (!pixels_ || !clear || bits_per_pixel_ != 32 || mask_) return 0;
    PlatformRect area = rect ? *rect : PlatformRect{0, 0, width_, height_};
    int left = std::max(area.x, 0);
    int right = std::min(area.x + area.width, width_);
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, height_) && left < right; ++y) {
        std::memset(pixels_->GetSurface().Row(y) + 4 * left, 0, 4 * static_cast<std::size_t>(right - left));
        row_alpha_.Set(y, true);
    }
    DropDeviceCopy();
    return 1;
}

int CachedDeviceBitmap::Width() {
    return width_;
}

int CachedDeviceBitmap::Height() {
    return height_;
}

int CachedDeviceBitmap::GetBitsPerPixel() {
    return bits_per_pixel_;
}

// HasAlpha and HasTransparentIndex exclude each other through transparency_, and both stay false
// until a pixel that is not opaque has been met or MarkAlphaSeen was called.
bool CachedDeviceBitmap::HasAlpha() {
    return !transparency_ && SawAlpha();
}

bool CachedDeviceBitmap::HasTransparentIndex() {
    return transparency_ && mask_ && SawAlpha();
}

int CachedDeviceBitmap::GetTransparentIndex() {
    return transparent_index_;
}

void CachedDeviceBitmap::MarkAlphaSeen() {
    alpha_seen_ = true;
}

bool CachedDeviceBitmap::HasMask() {
    return mask_ != nullptr;
}

int CachedDeviceBitmap::GetIndexedBits() {
    return indexed_bits_;
}

// The caller owns the tiled copy; it does not depend on the device copy it was made from.
PlatformBitmap* CachedDeviceBitmap::CreateTiledCopy(int width, int height) {
    DibBitmap* copy = RefreshDeviceCopy();
    return copy ? copy->CreateTiledCopy(width, height) : nullptr;
}

// The result stays the property of this bitmap or its device copy. It must not be kept across a
// write to this bitmap or the drawing of another one, since both can drop the device copy.
PlatformBitmap* CachedDeviceBitmap::GetTiledForRepeat(int x_count, int y_count) {
    DibBitmap* copy = RefreshDeviceCopy();
    return copy ? copy->GetTiledForRepeat(x_count, y_count) : this;
}

void CachedDeviceBitmap::Blit(host::DeviceContext* context, const PlatformRect& source,
                              const PlatformRect& destination) {
    if (!context) return;
    if (context->GetDeviceCaps(host::DeviceCap::kTechnology) == host::kTechnologyRasterPrinter) {
        PrinterBlit(context, source, destination);
        return;
    }
    // Both extents must pass the limit: 1001 by 1001 is drawn from memory, 3000 by 1000 still goes
    // through a device copy.
    if (bits_per_pixel_ > 8 && width_ > kDrawFromMemoryExtent && height_ > kDrawFromMemoryExtent) {
        BlitFromMemory(context, source, destination);
        return;
    }
    if (DibBitmap* copy = RefreshDeviceCopy()) copy->Blit(context, source, destination);
}

void CachedDeviceBitmap::BlitFromMemory(host::DeviceContext* context, const PlatformRect& source,
                                        const PlatformRect& destination) {
    // The source extents are divisors below, so an empty source has to end here.
    if (!pixels_ || source.width <= 0 || source.height <= 0) return;
    // The whole image, scaled so that the source rectangle lands on the
    // destination rectangle; the clip keeps it there.
    long long scale_x = destination.width;
    long long scale_y = destination.height;
    // With source x 10 and width 50, destination x 100 and width 100, and an image 200 wide, x is
    // 100 - 10 * 100 / 50 = 80 and the width 400; source column 10 then lands on 80 + 20 = 100.
    // The products are formed in 64 bits before the division.
    int x = static_cast<int>(destination.x - source.x * scale_x / source.width);
    int y = static_cast<int>(destination.y - source.y * scale_y / source.height);
    int width = static_cast<int>(width_ * scale_x / source.width);
    int height = static_cast<int>(height_ * scale_y / source.height);
    host::Rect saved = context->GetClipRect();
    context->IntersectClipRect(Edges(destination));
    context->StretchBlt({x, y, x + width, y + height}, pixels_->GetSurface(), {0, 0, width_, height_},
                        host::kSrcCopy);
    context->SetClipRect(saved);
}

DibBitmap* CachedDeviceBitmap::RefreshDeviceCopy() {
    if (device_copy_) {
        // A copy that exists is still current, because writes drop it; it only moves to the front,
        // and the count stays.
        link_.Unlink();
        link_.PrependTo(&DeviceCopies());
        return device_copy_.get();
    }
    if (!pixels_) return nullptr;
    std::unique_ptr<DibBitmap> copy(new (std::nothrow) DibBitmap(
        width_, height_, transparency_ ? 1 : 0, HasAlpha(), transparent_index_, indexed_bits_));
    if (!copy || copy->GetInitStatus() != kStatusOk) return nullptr;
    // LoadPixels copies the raw block, so it needs reachable memory of the same depth. An opaque
    // 32-bit bitmap of 200 by 100 gets a device bitmap, whose GetPixels is null, and is drawn into
    // it instead.
    if (copy->GetPixels() && copy->Format().bits_per_pixel == bits_per_pixel_) {
        const host::PaletteEntry* palette = pixels_->Palette();
        std::vector<host::PaletteEntry> entries(palette, palette + pixels_->PaletteSize());
        // The transparent entry is black in the copy, as the OR in its Blit requires; pixels_
        // keeps its own colour there.
        if (transparency_ && transparent_index_ >= 0 && transparent_index_ < static_cast<int>(entries.size()))
            entries[transparent_index_] = {};
        copy->LoadPixels(pixels_->Pixels(), mask_ ? mask_->Pixels() : nullptr, mask_ ? mask_->Stride() : 0,
                         entries.data(), static_cast<int>(entries.size()), SawAlpha());
    } else {
        host::DeviceContext* target = copy->AcquireContext();
        if (!target) return nullptr;
        target->StretchBlt({0, 0, width_, height_}, pixels_->GetSurface(), {0, 0, width_, height_}, host::kSrcCopy);
        copy->ReleaseContext();
    }
    // The copy is linked and counted only once it is filled, so the failure returns above leave
    // the list and the count untouched.
    device_copy_ = std::move(copy);
    link_.PrependTo(&DeviceCopies());
    ++GlobalDeviceCopyCount;
    int limit = IntegerPrefOrDefault(kPrefMaxNumberCachedBitmaps);
    // The second test holds the number at one even when the preference allows more: with a limit
    // of 5 and a second copy just made, the count is 2 and the last in the list, the older one,
    // goes. The new copy stands first and is reached only by a limit below 1; the result is then
    // null.
    while (GlobalDeviceCopyCount > limit || GlobalDeviceCopyCount > 1) {
        auto* oldest = static_cast<CopyLink*>(DeviceCopies().Last());
        if (!oldest) break;
        oldest->owner->DropDeviceCopy();
    }
    return device_copy_.get();
}

// Does nothing without a copy, so the count falls exactly once for each copy made.
void CachedDeviceBitmap::DropDeviceCopy() {
    if (!device_copy_) return;
    device_copy_.reset();
    link_.Unlink();
    --GlobalDeviceCopyCount;
}

}  // namespace velka
