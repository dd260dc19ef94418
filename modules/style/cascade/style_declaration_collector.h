#pragma once

namespace velka {

class CssPropertyWinners;
class DocumentTree;
class MarkupElement;
struct StyleDocumentFacts;

// Offers every declaration that applies to an element to the winners table,
// in cascade order: the element's STYLE attribute with weight 1000 (all of
// it when the display mode allows author style; in a small-screen mode
// without author style only colours, float and backgrounds; else nothing),
// the declarations of one list from the last to the first. Reports the
// pseudo-classes and pseudo-elements that the matched selectors involve in
// pseudo_bits. 0, or -2 when out of memory.
[[nodiscard]] int CollectStyleDeclarations(DocumentTree* document, const StyleDocumentFacts& facts,
                                           MarkupElement* element, CssPropertyWinners& winners, int media_bits,
                                           int state_flags, int& pseudo_bits);

}  // namespace velka
