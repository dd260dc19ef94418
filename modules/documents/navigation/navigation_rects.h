#pragma once

#include "layout/rect.h"

namespace velka {

// Directions of navigation, as angles (y grows downward).
enum NavigationDirection : int {
    kNavigateRight = 0,
    kNavigateUp = 90,
    kNavigateLeft = 180,
    kNavigateDown = 270,
};

// Rectangle tests of navigation (x, y, width, height). Touching spans and
// rectangles overlap.
bool SpansOverlap(int a1, int a2, int b1, int b2);
bool RectsOverlap(const Rect& a, const Rect& b);
// a lies inside b and the two differ.
bool RectInside(const Rect& a, const Rect& b);
bool RectsTouchOrOverlap(const Rect& a, const Rect& b);
// Turns a rectangle so that the direction becomes "down" (+y).
Rect RotateRect(int direction, const Rect& rect);
Rect MoveRect(const Rect& rect, int dx, int dy);

}  // namespace velka
