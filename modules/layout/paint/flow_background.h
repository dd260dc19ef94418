#pragma once

namespace velka {

class DrawingDevice;
class LayoutBox;
class LayoutDocument;
struct BorderProperties;
struct CascadedProps;

// The element's border with an unset colour taken from its own colour.
BorderProperties ResolvedBorder(const CascadedProps& props);

// Paints the background and borders of one line fragment of an inline
// element: the fragment covers the inclusive corners (x1, y1) to (x2, y2);
// only the element's first fragment has a left border and only its last a
// right border; the background image is positioned against the whole inline
// box, so that it continues across the fragments (fragment_x: how far the
// fragment starts after the box's start).
void PaintInlineFragment(LayoutBox* box, const CascadedProps& props, LayoutDocument* document, DrawingDevice* device,
                         int x1, int y1, int x2, int y2, int fragment_x, bool first, bool last);

}  // namespace velka
