#pragma once

namespace velka {

class CascadeEntry;
class MarkupElement;
struct LayoutContext;

// The pseudo kind of the element that shows the first letter of a block.
inline constexpr int kFirstLetterElement = 4;

// The number of characters at the start of a text node that the
// ::first-letter element just before it shows: the text's own box lays out
// only what follows them. 0 when no such element stands before the text.
int FirstLetterLength(const MarkupElement* text);

// A text layout made for a ::first-letter element that no longer stands in
// one (the element was taken apart): it gets no box, and the text after it
// takes its first letter again.
bool IsStrayFirstLetter(const MarkupElement* text);

// Before a text node gets its box: when the container it is laid out in
// asks for a first letter and nothing stands on its first line yet, the
// text's first letter (with the white space and punctuation marks before
// it and the punctuation marks after it) moves into a ::first-letter
// element of the block's type, styled with the ::first-letter rules and
// laid out before the text; the text's box then starts after it. level is
// the text's level and becomes the text's level again afterwards (it may
// be another entry). 1 done (split or not), 0 when memory ran out.
[[nodiscard]] int SplitFirstLetter(MarkupElement* text, CascadeEntry*& level, LayoutContext* context);

}  // namespace velka
