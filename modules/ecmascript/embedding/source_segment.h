#pragma once

namespace velka {

// One piece of script source: UTF-16 text, not necessarily terminated. A
// script may arrive as several segments; tokens may span their boundaries.
struct SourceSegment {
    const char16_t* text;
    int length;
};

}  // namespace velka
