#pragma once

#include <array>
#include <cstdint>

namespace velka {

// One side of a box border: width in pixels, style keyword (0 not set) and
// colour (-1 not set).
struct BorderSide {
    std::int16_t width = 0;
    std::int16_t style = 0;
    std::int32_t color = -1;
};

// The four sides in the order top, left, right, bottom.
struct BorderProperties {
    BorderSide top;
    BorderSide left;
    BorderSide right;
    BorderSide bottom;

    std::array<BorderSide*, 4> Sides() { return {&top, &left, &right, &bottom}; }

    // Every side width -1, style 0 and colour -1 (not set); answers -1.
    int Reset();
};

// The collapsed-border rule of table layout: the winner side is updated in
// place against the other side (hidden wins, then the wider side, then the
// style rank).
void ResolveBorderConflict(BorderSide& winner, const BorderSide& other);

// A box background: image URL text (not owned) or null, colour (-1 none),
// positions with their percentage flags, repeat and attachment keywords.
struct BackgroundProperties {
    const char16_t* image = nullptr;
    std::int32_t color = -1;
    std::int32_t vertical_position = 0;
    std::int16_t horizontal_position = 0;
    std::int16_t repeat = 140;
    std::int32_t horizontal_is_percentage = 0;
    std::int32_t vertical_is_percentage = 0;
    std::int16_t attachment = 2;

    void Reset() { *this = BackgroundProperties(); }
};

}  // namespace velka
