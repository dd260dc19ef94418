#pragma once

namespace velka {

// The rectangle value of the system, in document, view or screen
// coordinates alike: x, y, width, height. It is empty when its width or its
// height is not positive.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // Narrows the rectangle to its intersection with the other: an empty
    // other empties it to (0, 0, 0, 0); an empty rectangle stays as it is;
    // rectangles that do not overlap keep the size that is not positive.
    void IntersectWith(const Rect& other);
    // 1 when both are not empty and overlap; touching edges do not.
    int Intersects(const Rect& other) const;
    // 1 when the point lies in [x, x + width) x [y, y + height).
    int Contains(int px, int py) const;

    bool operator==(const Rect&) const = default;
};

// The visible inside of the scrolled box whose embedded objects are being
// moved; plug-in windows are clipped to it when they are placed.
inline Rect GlobalEmbeddedClipRect;

}  // namespace velka
