#pragma once

#include "platform/graphics/platform_bitmap.h"

namespace velka {

// Effect flags of ApplyBitmapEffect, applied to each pixel in this order.
inline constexpr int kEffectHalveAlpha = 4;
inline constexpr int kEffectBrighten = 1;
inline constexpr int kEffectScaleAlpha = 8;

// A new 32-bit bitmap with alpha holding the bitmap with the effects of the
// flags: halve the alpha; brighten red and green by 4 x amount / 6 and blue
// by amount / 32 (each kept within 0 .. 255); scale the alpha by amount
// percent. The bitmap itself when the flags are 0 or no new bitmap can be
// made (memory running out is reported to the memory manager); the caller
// then owns both.
PlatformBitmap* ApplyBitmapEffect(PlatformBitmap* bitmap, int flags, int amount);

}  // namespace velka
