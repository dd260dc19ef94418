#pragma once

namespace velka {

class CascadeEntry;
class DocumentTree;
class LayoutDocument;
class ListHead;
class MarkupElement;
struct LayoutContext;

// The dynamic pseudo-class state of an element as matcher flags: hover
// (0x8), focus (0x100) and active (0x4) from its flag bits 19 to 21.
int GetPseudoStateFlags(const MarkupElement* element);

// The layout step of an element during a rebuild: restyles it (unless it
// is a text, was restyled in this rebuild, or is an anonymous wrapper),
// pushes its level, makes its box and, with descend, lays out its
// children. 0 done, 1 the element's siblings must not follow, 2 the stop
// element was reached, 3 the element's box asks its container to lay its
// children out again (a first line ended), -2 out of memory (the tree's
// error flag set).
[[nodiscard]] int LayoutElement(MarkupElement* element, CascadeEntry* level, LayoutContext* context, bool descend,
                                bool siblings, int pass_flags);

// Restyles an element marked for rebuilding that has not taken its style
// again in this rebuild, as its layout step would, and records that it
// has (a run of table parts looks at siblings before their step). 0, or
// -2 out of memory.
[[nodiscard]] int RestyleMarkedElement(MarkupElement* element, const CascadeEntry* level,
                                       const LayoutContext* context);

// Builds the chain from the root down to the element in the (empty)
// chain: a first level without element reset from the document's view,
// then a level per element on the way, restyling elements marked for
// rebuild (every one when the root is marked; rebuilt is then set). A
// level whose element's linked element precedes the stop element is
// skipped. The element's level, or null when memory ran out.
CascadeEntry* BuildCascadeChain(MarkupElement* element, ListHead& chain, MarkupElement* stop, DocumentTree* tree,
                                LayoutDocument* document, bool& rebuilt);

}  // namespace velka
