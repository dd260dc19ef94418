#pragma once

namespace velka {

class MarkupElement;
class StyleDeclaration;
class StyleObjectEnvironment;

// The style objects scripts read and change, in the document of the
// environment: over the element's STYLE attribute, and read only over its
// computed style (of the named pseudo-element, null for the element
// itself). 0 with the object (owned by the caller), -2, or -1 when no style
// side makes them.
[[nodiscard]] int CreateStyleDeclaration(StyleObjectEnvironment* environment, MarkupElement* element,
                                         StyleDeclaration*& out);
[[nodiscard]] int CreateComputedStyleDeclaration(StyleObjectEnvironment* environment, MarkupElement* element,
                                                 const char16_t* pseudo, StyleDeclaration*& out);

}  // namespace velka
