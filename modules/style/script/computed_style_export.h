#pragma once

#include <cstdint>

namespace velka {

class CssDeclaration;
class DocumentTree;
class MarkupElement;

// The computed style of an element as scripts read it: one property of the
// element's computed properties turned back into a declaration, which the
// caller owns. Pseudo is 0 for the element itself, or the pseudo-element
// bit of first-line (0x10), first-letter (0x20), after (0x40) or before
// (0x80). Visited links compute as unvisited ones. Sizes and automatic
// offsets come from the element's laid-out box, so the document's pending
// layout runs first. Null when the property has no computed answer (the
// shorthands among them), when the element or its pseudo-element has no
// style, or when memory runs out.
CssDeclaration* ExportComputedStyle(MarkupElement* element, int property, int pseudo, DocumentTree* tree);

// The computed declaration of a colour property: no colour is a long 0 for
// COLOR and "transparent" for the others, "transparent" and "invert" stay
// keywords, named and system colours are resolved to their red, green and
// blue. Null when memory runs out.
CssDeclaration* MakeColorDecl(int property, std::int32_t color);

// Whole pixels of a number declaration of the element (0 for any other
// kind): em, ex and plain numbers against the parent's font size, a
// percentage against the width (horizontal) or height of the box of the
// element's container, absolute units at the view's resolution.
int ResolveLengthToPixels(MarkupElement* element, const CssDeclaration& declaration, DocumentTree* tree,
                          bool horizontal);

}  // namespace velka
