/*
 * Integer tests and moves on rectangles for a search in four directions. The turn maps each
 * direction onto growing y, so a comparison written for moving down serves them all; nothing here
 * keeps state.
 */
#include "documents/navigation/navigation_rects.h"

#include <utility>

namespace velka {

bool SpansOverlap(int a1, int a2, int b1, int b2) {
    // The ends of a span may come in either order.
    if (a1 > a2) std::swap(a1, a2);
    if (b1 > b2) std::swap(b1, b2);
    return a2 >= b1 && b2 >= a1;
}

bool RectsOverlap(const Rect& a, const Rect& b) {
    return SpansOverlap(a.x, a.x + a.width, b.x, b.x + b.width) &&
           SpansOverlap(a.y, a.y + a.height, b.y, b.y + b.height);
}

bool RectInside(const Rect& a, const Rect& b) {
    const bool inside =
        a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
    const bool same = a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    return inside && !same;
}

bool RectsTouchOrOverlap(const Rect& a, const Rect& b) {
    return a.x + a.width >= b.x && b.x + b.width >= a.x && a.y + a.height >= b.y && b.y + b.height >= a.y;
}

// Width and height swap for the horizontal directions. Right turns {10, 20, 30, 5} into {-25, 10,
// 5, 30}: the left edge 10 becomes the top, so what lies further right lies lower.
Rect RotateRect(int direction, const Rect& r) {
    switch (direction) {
        case kNavigateRight: return {-(r.y + r.height), r.x, r.height, r.width};
        case kNavigateUp: return {-(r.x + r.width), -(r.y + r.height), r.width, r.height};
        case kNavigateLeft: return {r.y, -(r.x + r.width), r.height, r.width};
        default: return r;
    }
}

Rect MoveRect(const Rect& rect, int dx, int dy) { return {rect.x + dx, rect.y + dy, rect.width, rect.height}; }

}  // namespace velka
