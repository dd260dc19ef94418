#pragma once

namespace velka {

class CascadeEntry;
class MarkupElement;
struct LayoutContext;

// Makes the generated content of an element as nodes of the element tree
// and lays them out. With as_pseudo a pseudo-element of the element's type
// is made first (before the first child for before, as the last child for
// after) and laid out with the before or after pseudo-class; it is removed
// again when its display gives it no level. The content value of the
// target's level (its content, else its replace value) becomes text nodes
// and IMG elements appended to the target: strings, quotes by the pass's
// quote depth, attribute values of the element and images. 1, or 0 when
// memory ran out or a step failed (the nodes made so far stay).
[[nodiscard]] int CreateGeneratedContent(MarkupElement* element, CascadeEntry* level, bool before, bool as_pseudo,
                           LayoutContext* context);

// At the start of a fresh pass over an element's children: an element with
// before rules and no before pseudo-element yet gets one, laid out as it is
// made. The children's layout then resumes at the child after it (resume;
// null with done set when the pseudo-element is the last child). 1, or 0
// when the content could not be made.
[[nodiscard]] int MakeBeforeContent(MarkupElement* element, CascadeEntry* level, LayoutContext* context, MarkupElement*& resume,
                      bool& done);

}  // namespace velka
