/*
 * Checks Rect's in-place intersection, overlap and emptiness tests against a table of pairs, then
 * point containment at the edges of one rectangle.
 */
#include <gtest/gtest.h>

#include "layout/rect.h"

namespace velka {
namespace {

TEST(RectTest, Intersections) {
    struct Case {
        Rect a;
        Rect b;
        // Not clamped when the two lie apart: the second case spans from max(0, 20) = 20 to
        // min(10, 25) = 10, so its width is -10.
        Rect intersection;
        int intersects;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, 1},
        {{0, 0, 10, 10}, {20, 0, 5, 5}, {20, 0, -10, 5}, 0},
        {{0, 0, 10, 10}, {3, 3, 0, 4}, {0, 0, 0, 0}, 0},      // an empty other empties
        {{4, 4, -1, 3}, {0, 0, 10, 10}, {4, 4, -1, 3}, 0},    // an empty receiver stays
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, 0},    // touching at the right edge
        {{0, 0, 10, 10}, {0, 10, 5, 5}, {0, 10, 5, 0}, 0},    // touching at the bottom edge
        {{0, 0, 10, 10}, {-5, -5, 6, 6}, {0, 0, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        // IntersectWith changes its receiver, and c.a is needed unchanged below.
        Rect r = c.a;
        r.IntersectWith(c.b);
        EXPECT_EQ(r, c.intersection) << c.b.x << "," << c.b.y;
        EXPECT_EQ(c.a.Intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.Intersects(c.a), c.intersects);
    }
    EXPECT_TRUE((Rect{20, 0, -10, 5}).IsEmpty());
}

TEST(RectTest, ContainsTheHalfOpenArea) {
    Rect r{2, 3, 4, 5};
    EXPECT_EQ(r.Contains(2, 3), 1);
    // The last point inside: 2 + 4 - 1 = 5 and 3 + 5 - 1 = 7.
    EXPECT_EQ(r.Contains(5, 7), 1);
    EXPECT_EQ(r.Contains(6, 3), 0) << "the right edge is outside";
    EXPECT_EQ(r.Contains(2, 8), 0);
    EXPECT_EQ((Rect{0, 0, 0, 5}).Contains(0, 0), 0);
}

}  // namespace
}  // namespace velka
