#pragma once

namespace velka {

class CssPropertyWinners;
class DocumentTree;
class MarkupElement;

// Offers every declaration that applies to an element to the winners table,
// in the cascade order the document gives its style sources: the STYLE
// attribute with weight 1000, then the matched rules of the browser's WML
// or content-type sheet, the document's author sheets, the user sheet and
// the default sheet, each with its specificity, the declarations of one list
// from the last to the first. Reports the pseudo-classes and pseudo-elements
// that the selectors involve in pseudo_bits. 0, or -2 when out of memory.
[[nodiscard]] int CollectStyleDeclarations(DocumentTree* document, MarkupElement* element,
                                           CssPropertyWinners& winners, int media_bits, int state_flags,
                                           int& pseudo_bits);

}  // namespace velka
