#pragma once

#include "platform/graphics/platform_bitmap.h"

namespace velka {

// A new bitmap of width x height (whole multiples of the bitmap's size)
// filled by repeating the bitmap from its top-left corner, made by the
// platform factory with the bitmap's transparency and alpha flags; the
// bitmap itself when the new one cannot be made. The caller owns a new one.
PlatformBitmap* CreateTiledBitmap(PlatformBitmap* bitmap, int width, int height);

}  // namespace velka
