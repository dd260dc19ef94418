#pragma once

namespace velka {

class MarkupElement;
class StyleDeclaration;

// The style objects scripts read and change: over the element's STYLE
// attribute, and read only over its computed style (of the named
// pseudo-element, null for the element itself). 0 with the object (owned by
// the caller), -2, or -1 when no style side makes them.
[[nodiscard]] int CreateStyleDeclaration(MarkupElement* element, StyleDeclaration*& out);
[[nodiscard]] int CreateComputedStyleDeclaration(MarkupElement* element, const char16_t* pseudo,
                                                 StyleDeclaration*& out);

}  // namespace velka
