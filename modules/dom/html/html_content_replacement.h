#pragma once

namespace velka {

class DomElement;

// Where replacement text goes: before the element, before its first child,
// after its last child, after the element (the insertAdjacent places), in
// place of its children (innerHTML, innerText) or in place of the element
// (outerHTML, outerText).
enum class DomAdjacentPlace : int {
    kBeforeBegin,
    kAfterBegin,
    kBeforeEnd,
    kAfterEnd,
    kContent,
    kWhole,
};

// The place an insertAdjacent "where" names (compared without case);
// false for other texts.
[[nodiscard]] bool DomAdjacentPlaceOf(const char16_t* where, DomAdjacentPlace& out);

// Inserts the text at the place: parsed as markup in the context of the
// element (of its parent for the places outside it), or as text nodes. The
// page's own parsing is never cut off: a replacement of what still holds
// the parser's insertion point does nothing, as does a place outside an
// element without parent. 0 (done or nothing to do), -2, or a positive
// DOMException code (HIERARCHY_REQUEST_ERR beside the document element).
[[nodiscard]] int DomInsertAdjacent(DomElement* element, DomAdjacentPlace place, const char16_t* text,
                                    bool markup);

}  // namespace velka
