#pragma once

#include <cstdint>

namespace velka {

class DrawingDevice;
class LayoutBox;
class LayoutDocument;
struct CascadedProps;

// The font size list markers are drawn for: the document's default size
// (two thirds of it in the two narrowest layout modes), or the item's own
// size when the document tree asks for element sizes or the document knows
// no default.
int MarkerFontSize(LayoutDocument* document, const CascadedProps& props);

// Draws a list item's marker left of its first line: x is where the
// marker starts (the line's start less the indent, moved as text-align
// moves the line's content), baseline the line's baseline, both from the
// line's top-left corner. A list-style image the document shows is drawn
// at its natural size, its top at the line's top moved down by five
// twelfths of what it is shorter than the font; until it has arrived, or
// when it fails, the list-style type is drawn. Bullets are
// a third of the marker font size, their top five twelfths of it above the
// baseline; the numbering types write the item's number with a full stop
// in the item's font on the baseline; none draws nothing.
void PaintListMarker(DrawingDevice* device, LayoutDocument* document, const CascadedProps& props, LayoutBox* item,
                     int x, int baseline, std::int32_t color);

}  // namespace velka
