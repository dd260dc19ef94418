/*
 * Gives platform bitmaps their default answers and a printer drawing path built on the virtual
 * methods. The defaults refuse: access queries answer 0, pixels and painters are null, and reading
 * or writing rows fails, so a kind overrides what it serves. BlitAt forwards to Blit at the
 * bitmap's own size, while PrinterBlit collects the pixels through ReadRow and draws them itself.
 */
#include "platform/graphics/platform_bitmap.h"

#include <memory>
#include <vector>

#include "core/status.h"
#include "platform/host/bitmap.h"
#include "platform/host/device_context.h"

namespace velka {

int PlatformBitmap::SupportsAccess(int) {
    return 0;
}

PlatformBitmap* PlatformBitmap::CreateTiledCopy(int, int) {
    return nullptr;
}

PlatformBitmap* PlatformBitmap::GetTiledForRepeat(int, int) {
    return this;
}

std::uint8_t* PlatformBitmap::GetPixels() {
    return nullptr;
}

Painter* PlatformBitmap::AcquirePainter() {
    return nullptr;
}

void PlatformBitmap::ReleasePainter() {}

int PlatformBitmap::GetRowStride() {
    return 0;
}

int PlatformBitmap::WriteRow(const std::uint32_t*, int) {
    return kStatusFailed;
}

int PlatformBitmap::ClearToTransparent(int, const PlatformRect*) {
    return 0;
}

int PlatformBitmap::ReadRow(std::uint32_t*, int) {
    return kStatusFailed;
}

bool PlatformBitmap::HasAlpha() {
    return false;
}

bool PlatformBitmap::HasTransparentIndex() {
    return false;
}

int PlatformBitmap::GetTransparentIndex() {
    return 0;
}

void PlatformBitmap::MarkAlphaSeen() {}

void PlatformBitmap::BlitAt(host::DeviceContext* context, int x, int y) {
    Blit(context, {0, 0, Width(), Height()}, {x, y, Width(), Height()});
}

void PlatformBitmap::PrinterBlit(host::DeviceContext* context, const PlatformRect& source,
                                 const PlatformRect& destination) {
    int width = Width();
    int height = Height();
    std::unique_ptr<host::Bitmap> image = host::Bitmap::Create(width, height, 32);
    if (!context || !image) return;
    // The first row that fails ends the call before anything is drawn, so a kind that keeps the
    // default ReadRow prints nothing.
    for (int row = 0; row < height; ++row)
        if (ReadRow(reinterpret_cast<std::uint32_t*>(image->Pixels() + row * image->Stride()), row) < 0) return;
    host::Rect to{destination.x, destination.y, destination.x + destination.width,
                  destination.y + destination.height};
    host::Rect from{source.x, source.y, source.x + source.width, source.y + source.height};
    bool masked = false;
    if (HasAlpha() || HasTransparentIndex()) {
        // The mask must be built before the loop below strips the alpha bytes it is derived from.
        std::unique_ptr<host::Bitmap> mask = host::Bitmap::Create(width, height, 32);
        if (!mask) return;
        for (int row = 0; row < height; ++row) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(image->Pixels() + row * image->Stride());
            auto* out = reinterpret_cast<std::uint32_t*>(mask->Pixels() + row * mask->Stride());
            // With AND, white keeps the destination and black clears it for the colours. Only
            // alpha 0 counts as clear: 0x80FF0000 gets a black mask pixel and is later drawn as
            // full 0xFF0000, without blending.
            for (int x = 0; x < width; ++x) out[x] = (pixels[x] >> 24) == 0 ? 0xFFFFFF : 0;
        }
        masked = context->StretchBlt(to, mask->GetSurface(), from, host::kSrcAnd);
    }
    for (int row = 0; row < height; ++row) {
        auto* pixels = reinterpret_cast<std::uint32_t*>(image->Pixels() + row * image->Stride());
        for (int x = 0; x < width; ++x) {
            bool clear = (pixels[x] >> 24) == 0;
            // After a mask, clear pixels must be black so that OR leaves the destination alone.
            // When no mask was drawn, including when its blit failed, the image is copied whole
            // and clear pixels come out white.
            pixels[x] = clear ? (masked ? 0 : 0xFFFFFF) : pixels[x] & 0xFFFFFF;
        }
    }
    context->StretchBlt(to, image->GetSurface(), from, masked ? host::kSrcPaint : host::kSrcCopy);
}

bool PlatformBitmap::HasMask() {
    return false;
}

int PlatformBitmap::WriteIndexedRow(const std::uint8_t*, int) {
    return kStatusFailed;
}

int PlatformBitmap::SetPalette(const std::uint8_t*, int) {
    return 0;
}

int PlatformBitmap::GetIndexedBits() {
    return 0;
}

}  // namespace velka
