#pragma once

#include <vector>

#include "platform/host/host_types.h"

namespace host {

// An area of the screen or of a window as a set of rectangles that do not
// overlap: update regions, visible regions and what a scroll uncovers.
class Region {
public:
    Region() = default;
    explicit Region(const Rect& rect) { Add(rect); }

    bool IsEmpty() const { return rects_.empty(); }
    const std::vector<Rect>& Rects() const { return rects_; }
    // The smallest rectangle holding the whole region; empty for none.
    Rect Bounds() const;
    // The number of pixels covered.
    long long Area() const;
    bool Contains(int x, int y) const;
    // Whether any pixel of the rectangle lies in the region.
    bool Intersects(const Rect& rect) const;

    void Clear() { rects_.clear(); }
    void Add(const Rect& rect);
    void Add(const Region& other);
    void Subtract(const Rect& rect);
    void Subtract(const Region& other);
    void IntersectWith(const Rect& rect);
    void IntersectWith(const Region& other);
    void Offset(int dx, int dy);

private:
    std::vector<Rect> rects_;
};

// The overlap of two rectangles; empty when they do not meet.
Rect IntersectRects(const Rect& a, const Rect& b);
Rect OffsetRect(const Rect& rect, int dx, int dy);

}  // namespace host
