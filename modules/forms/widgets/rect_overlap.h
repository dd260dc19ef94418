#pragma once

#include <algorithm>

#include "platform/graphics/platform_rect.h"

namespace velka {

// The overlap of two rectangles; the zero rectangle when they do not meet.
inline PlatformRect IntersectRects(const PlatformRect& a, const PlatformRect& b) {
    int left = std::max(a.x, b.x);
    int top = std::max(a.y, b.y);
    int right = std::min(a.x + a.width, b.x + b.width);
    int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

}  // namespace velka
