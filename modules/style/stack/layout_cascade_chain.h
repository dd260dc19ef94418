#pragma once

namespace velka {

class CascadeEntry;
class DocumentTree;
class MarkupElement;

// The chain for a layout that starts inside the tree: the levels from the
// root level (a level without element) down to the element, built by
// recursion to the root element and reusing the levels already below the
// root level that hold the same element in the same skip state (the
// deeper ones are cleared where the chain differs). A level is skipped
// when its element's linked element precedes the stop element, unless its
// box is an inline block or an inline holder with a table content: then
// such a link fails the build. With reuse a level is skipped only when it
// was skipped before.
//
// x_offset adds up the horizontal offset of the element's content from the
// root: an out-of-flow box its left (when set), left border and left margin
// and, with add, its left padding; with add, a block box its left border,
// padding and margin and its left when positioned, and a table cell the
// start of its column less the table's left padding. An out-of-flow box at
// its horizontal static position passes no add on to its ancestors.
// Answers the element's level, or null on failure (out of memory, or a
// link that cannot be skipped).
CascadeEntry* BuildLayoutCascadeChain(MarkupElement* element, DocumentTree* tree, CascadeEntry* root_level,
                                      MarkupElement* stop, int& x_offset, bool add, bool reuse);

}  // namespace velka
