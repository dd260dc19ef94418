/*
 * Keeps an area as a list of rectangles that do not overlap and does set arithmetic on it. Adding
 * and subtracting both rest on AppendDifference, which cuts a rectangle into the pieces outside
 * another; intersecting collects the pairwise overlaps. Because no pixel is covered twice, Area
 * can simply sum the rectangles. Right and bottom edges are exclusive throughout.
 */
#include "platform/host/region.h"

#include <algorithm>

namespace host {

namespace {

// The parts of a that lie outside b, appended to out: at most four bands.
void AppendDifference(const Rect& a, const Rect& b, std::vector<Rect>& out) {
    Rect overlap = IntersectRects(a, b);
    if (overlap.IsEmpty()) {
        out.push_back(a);
        return;
    }
    // The bands above and below take the full width, and those at the sides only the height of the
    // overlap, so no two share a pixel. Cutting {2, 3, 6, 7} out of {0, 0, 10, 10} leaves pieces
    // of 30, 30, 8 and 16 pixels, 84 in all.
    if (a.top < overlap.top) out.push_back({a.left, a.top, a.right, overlap.top});
    if (overlap.bottom < a.bottom) out.push_back({a.left, overlap.bottom, a.right, a.bottom});
    if (a.left < overlap.left) out.push_back({a.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < a.right) out.push_back({overlap.right, overlap.top, a.right, overlap.bottom});
}

}  // namespace

Rect IntersectRects(const Rect& a, const Rect& b) {
    Rect result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Rectangles that merely touch, such as 0 to 10 and 10 to 20, have no overlap; every empty
    // result becomes the same zero rectangle.
    return result.IsEmpty() ? Rect{} : result;
}

Rect OffsetRect(const Rect& rect, int dx, int dy) {
    return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

Rect Region::Bounds() const {
    if (rects_.empty()) return {};
    Rect bounds = rects_.front();
    for (const Rect& rect : rects_) {
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    return bounds;
}

long long Region::Area() const {
    long long area = 0;
    for (const Rect& rect : rects_)
        area += static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
    return area;
}

bool Region::Contains(int x, int y) const {
    // A point is tested as the one-pixel rectangle it covers.
    return Intersects({x, y, x + 1, y + 1});
}

bool Region::Intersects(const Rect& rect) const {
    for (const Rect& own : rects_)
        if (!IntersectRects(own, rect).IsEmpty()) return true;
    return false;
}

void Region::Add(const Rect& rect) {
    if (rect.IsEmpty()) return;
    // Only the parts not yet covered are added, so the rectangles never
    // overlap.
    std::vector<Rect> pieces{rect};
    // Each rectangle already held trims what is left of the new one; once nothing is left, the
    // region stays as it was.
    for (const Rect& own : rects_) {
        std::vector<Rect> rest;
        for (const Rect& piece : pieces) AppendDifference(piece, own, rest);
        pieces.swap(rest);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& other) {
    for (const Rect& rect : other.rects_) Add(rect);
}

void Region::Subtract(const Rect& rect) {
    if (rect.IsEmpty()) return;
    std::vector<Rect> rest;
    for (const Rect& own : rects_) AppendDifference(own, rect, rest);
    rects_.swap(rest);
}

void Region::Subtract(const Region& other) {
    for (const Rect& rect : other.rects_) Subtract(rect);
}

void Region::IntersectWith(const Rect& rect) {
    std::vector<Rect> kept;
    for (const Rect& own : rects_) {
        Rect overlap = IntersectRects(own, rect);
        if (!overlap.IsEmpty()) kept.push_back(overlap);
    }
    rects_.swap(kept);
}

// Both lists are free of overlaps, so the pairwise overlaps are too and can be kept without going
// through Add.
void Region::IntersectWith(const Region& other) {
    std::vector<Rect> kept;
    for (const Rect& own : rects_)
        for (const Rect& rect : other.rects_) {
            Rect overlap = IntersectRects(own, rect);
            if (!overlap.IsEmpty()) kept.push_back(overlap);
        }
    rects_.swap(kept);
}

void Region::Offset(int dx, int dy) {
    for (Rect& rect : rects_) rect = OffsetRect(rect, dx, dy);
}

}  // namespace host
