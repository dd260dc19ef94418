#pragma once

#include "platform/graphics/platform_bitmap.h"

namespace velka {

// A copy of a small bitmap repeated to at least 64 x 64 pixels (the smallest
// whole multiples of its size), so that a background needs far fewer blits;
// null when the bitmap has 4096 pixels or more, is already that size, or no
// copy could be made (the caller then draws the bitmap itself). The caller
// owns the copy.
PlatformBitmap* MakeTileBitmap(PlatformBitmap* bitmap);

}  // namespace velka
