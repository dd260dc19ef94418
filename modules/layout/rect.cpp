/*
 * Intersects rectangles and tests points, with x + width and y + height as the first column and
 * row outside.
 */
#include "layout/rect.h"

#include <algorithm>

namespace velka {

void Rect::IntersectWith(const Rect& other) {
    // Tested before the rectangle's own emptiness, so two empty ones also end up all zero.
    if (other.IsEmpty()) {
        *this = {};
        return;
    }
    if (IsEmpty()) return;
    int left = std::max(x, other.x);
    int top = std::max(y, other.y);
    // Without overlap, x 0 width 10 against x 15 width 5 gives left 15, right 10, width -5.
    int right = std::min(x + width, other.x + other.width);
    int bottom = std::min(y + height, other.y + other.height);
    *this = {left, top, right - left, bottom - top};
}

int Rect::Intersects(const Rect& other) const {
    if (IsEmpty() || other.IsEmpty()) return 0;
    if (x >= other.x + other.width || other.x >= x + width) return 0;
    return y < other.y + other.height && other.y < y + height ? 1 : 0;
}

int Rect::Contains(int px, int py) const {
    return !IsEmpty() && px >= x && px < x + width && py >= y && py < y + height ? 1 : 0;
}

}  // namespace velka
