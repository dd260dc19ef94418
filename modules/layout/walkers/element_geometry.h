#pragma once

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

// What lies under a point of the document (document coordinates); with
// text_hits also the word. False when nothing was hit (or the walk ran out
// of memory).
bool TestPoint(LayoutDocument* document, int x, int y, bool text_hits, PointHit& out);

}  // namespace velka
