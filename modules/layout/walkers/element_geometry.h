#pragma once

#include "layout/walkers/offset_in_ancestor.h"

namespace velka {

class LayoutDocument;
class MarkupElement;
struct Rect;

// The hit of a point test: the element under the point, the point's
// offsets inside its content edges, and the word under it.
struct PointHit {
    MarkupElement* element = nullptr;
    int offset_x = 0;
    int offset_y = 0;
    const char16_t* word = nullptr;
};

// The root element of the document's tree; null without a tree.
[[nodiscard]] MarkupElement* RootOf(LayoutDocument* document);

// The rectangle of an element's box in document coordinates, found by a
// walk of the document from its root: the border box, or with content the
// box without its borders and paddings. False when the element has no box
// or the walk did not reach it.
bool GetBoxRectangle(LayoutDocument* document, MarkupElement* element, bool content, Rect& out);

// Where the element's box (its border box, or with kContent the origin its
// content is laid out from) stands in document coordinates, counted from
// the nearest box on a line that holds it (an inline block, a replaced
// element; the element's own box when it is one): that box's place on its
// line is not kept, so a walk of the document finds it. reach tells what
// the climb from the holder met (fixed boxes: the view's scroll position
// is not in the answer). False without such a holder or when the walk
// cannot reach it.
bool GetPlaceFromLineHolder(LayoutDocument* document, const MarkupElement* element, OffsetOrigin origin, int& x,
                            int& y, AncestorOffsetReach& reach);

// What lies under a point of the document (document coordinates); with
// text_hits also the word. False when nothing was hit (or the walk ran out
// of memory).
bool TestPoint(LayoutDocument* document, int x, int y, bool text_hits, PointHit& out);

}  // namespace velka
