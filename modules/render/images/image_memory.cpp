/*
 * Estimates the bytes a bitmap will take and judges whether an image may take them. Small sizes
 * pass and sizes over the ceiling fail outright; only those between depend on the memory the
 * system reports.
 */
#include "render/images/image_memory.h"

#include "core/memory/memory_hooks.h"
#include "platform/graphics/dib_bitmap.h"
#include "platform/graphics/screen_info.h"
#include "render/bitmap/bitmap.h"

namespace velka {

namespace {

// Below this an image is taken without asking the system.
constexpr std::int64_t kAlwaysAffordable = std::int64_t{16} << 20;
// The most the bitmaps of one image may take.
constexpr std::int64_t kMostForOneImage = std::int64_t{256} << 20;

}  // namespace

std::int64_t EstimatePlatformBitmapMemory(int width, int height, int transparent, int alpha, int indexed_depth) {
    if (GlobalScreenInfo) return GlobalScreenInfo->GetBitmapMemorySize(width, height, transparent, alpha, indexed_depth);
    return DibBitmap::MemorySize(width, height, transparent, alpha, indexed_depth);
}

std::int64_t EstimateMemoryBitmapMemory(int width, int height, int indexed_depth) {
    return Bitmap::EstimateMemory(width, height, indexed_depth);
}

bool IsAffordableImageMemory(std::int64_t bytes) {
    if (bytes <= kAlwaysAffordable) return true;
    if (bytes > kMostForOneImage) return false;
    // Without a hook the size passes. With 300 MiB available, 150 MiB is accepted and one byte
    // more is refused.
    auto available = GetMemoryHooks().available_physical_memory;
    return !available || bytes <= static_cast<std::int64_t>(available() / 2);
}

}  // namespace velka
