/*
 * Produces a changed copy of a bitmap, row by row through 32-bit pixels, and leaves the source
 * untouched. The chosen effects run in a fixed order on each pixel and share one amount.
 */
#include "render/bitmap/bitmap_effect.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "platform/platform_factory.h"

namespace velka {

namespace {

// Adds amount to the 8-bit channel at shift, clamped so it cannot spill into its neighbours: 250
// plus 10 gives 255.
std::uint32_t Raise(std::uint32_t pixel, int shift, int amount) {
    const int channel = std::clamp(static_cast<int>(pixel >> shift & 0xFF) + amount, 0, 255);
    return (pixel & ~(0xFFU << shift)) | static_cast<std::uint32_t>(channel) << shift;
}

std::uint32_t ApplyToPixel(std::uint32_t pixel, int flags, int amount) {
    if (flags & kEffectHalveAlpha) pixel = (pixel & 0x00FFFFFF) | ((pixel >> 25) << 24);
    if (flags & kEffectBrighten) {
        // An amount of 60 adds 40 to the channels at shifts 16 and 8, but 60 / 32 = 1 to the
        // lowest.
        const int warm = 4 * amount / 6;
        pixel = Raise(Raise(Raise(pixel, 16, warm), 8, warm), 0, amount / 32);
    }
    if (flags & kEffectScaleAlpha) {
        // The amount is a percentage here: alpha 200 at 50 gives 100.
        const std::int64_t alpha = static_cast<std::int64_t>(pixel >> 24) * amount / 100;
        pixel = (pixel & 0x00FFFFFF) | static_cast<std::uint32_t>(std::clamp<std::int64_t>(alpha, 0, 255)) << 24;
    }
    return pixel;
}

}  // namespace

// Answers the source pointer itself when no effect is applied or a step fails, otherwise a new
// bitmap the caller owns. Compare the pointers before releasing both.
PlatformBitmap* ApplyBitmapEffect(PlatformBitmap* bitmap, int flags, int amount) {
    if (!bitmap || flags == 0 || !GlobalPlatformFactory) return bitmap;
    const int width = bitmap->Width();
    const int height = bitmap->Height();
    if (width <= 0 || height <= 0) return bitmap;
    PlatformBitmap* made = nullptr;
    int status = GlobalPlatformFactory->CreateBitmap(made, width, height, 0, 1, 0, 0, 0);
    std::unique_ptr<PlatformBitmap> result(made);
    if (status < 0 || !result || result->GetInitStatus() != 0) return bitmap;
    std::unique_ptr<std::uint32_t[]> row(new (std::nothrow) std::uint32_t[width]);
    if (!row) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        return bitmap;
    }
    for (int y = 0; y < height; ++y) {
        if (bitmap->ReadRow(row.get(), y) < 0) return bitmap;
        for (int x = 0; x < width; ++x) row[x] = ApplyToPixel(row[x], flags, amount);
        if (result->WriteRow(row.get(), y) < 0) return bitmap;
    }
    return result.release();
}

}  // namespace velka
