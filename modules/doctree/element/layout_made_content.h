#pragma once

// Content that layout makes from the page's elements (the before and
// after pseudo-elements, the ::first-letter element) and that a script's
// change leaves stale: it is taken away, and what it came from is made
// anew when it is laid out next.

namespace velka {

class DocumentTree;
class MarkupElement;

// The pseudo-element kinds of the elements layout makes.
inline constexpr int kBeforePseudoKind = 1;
inline constexpr int kAfterPseudoKind = 2;
inline constexpr int kFirstLetterKind = 4;

// After an attribute of the element changed (generated content may read
// it with attr(), and pseudo-element rules select on it): takes away its
// before and after pseudo-elements and the ::first-letter element split
// off its first text. The element is marked for rebuilding already.
void DropGeneratedContent(MarkupElement* element, DocumentTree* tree);

// After the text changed: takes away the ::first-letter element that holds
// a copy of its first characters, and marks the text to be split again.
void DropFirstLetterOfText(MarkupElement* text, DocumentTree* tree);

}  // namespace velka
