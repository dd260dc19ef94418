#pragma once

namespace velka {

class BoxWalker;
class MarkupElement;

// Walks the box of an element and what lies inside it with the walker:
// a scratch cascade chain is built down to the element's parent, from
// which the element's box takes its properties. 1 when the walk went to
// its end, 0 when the walker stopped it or failed (its failed flag says
// which) or the element has no box.
int RunWalker(MarkupElement* element, BoxWalker* walker);

}  // namespace velka
