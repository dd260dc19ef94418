#pragma once

#include <cstdint>

namespace velka {

// The memory a bitmap made by the platform factory would take.
std::int64_t EstimatePlatformBitmapMemory(int width, int height, int transparent, int alpha, int indexed_depth);
// The memory an in-memory bitmap would take.
std::int64_t EstimateMemoryBitmapMemory(int width, int height, int indexed_depth);

// Whether an image may take that many more bytes of bitmaps: a size a
// header can claim (up to 65535 x 65535 pixels, a frame each) is refused as
// out of memory before anything is allocated when it passes the ceiling of
// one image or half the memory the system has available.
bool IsAffordableImageMemory(std::int64_t bytes);

}  // namespace velka
