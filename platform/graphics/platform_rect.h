#pragma once

namespace velka {

// Rectangles of the platform layer's interfaces: x, y, width, height.
struct PlatformRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PlatformRect&) const = default;
};

struct PlatformPoint {
    int x = 0;
    int y = 0;

    bool operator==(const PlatformPoint&) const = default;
};

}  // namespace velka
