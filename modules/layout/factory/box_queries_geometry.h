#pragma once

namespace velka {

class BoxWalker;
class DocumentTree;
class ListHead;
class MarkupElement;
enum class BoxRectangleKind : int;
struct ElementHit;
struct ElementRectangle;

// Where the boxes of the document tree's elements lie, as the tree asks
// through its box queries. The layout document of a tree is its document:
// the document side's page is both.

// Appends to the (empty) list the cascade chain from the view's level down
// to the element, each level with its computed properties; 0, -9 for a
// missing or non-empty list, or -2 (the tree's error state set, the list
// left empty).
[[nodiscard]] int BuildElementAncestorCascade(MarkupElement* element, DocumentTree* tree, ListHead* levels,
                                              MarkupElement* stop);

// What lies under the point (document coordinates) within the element's
// box; mode 1 counts words as hits. 1 with the hit, else 0.
int TestElementPoint(MarkupElement* element, DocumentTree* tree, int x, int y, int mode, ElementHit& hit);

// The rectangle of a kind of the element's box: 1 when measured, 0 when
// the element has no box or the walk did not reach it.
int MeasureElementBox(MarkupElement* element, DocumentTree* tree, BoxRectangleKind kind, ElementRectangle& out);

// The size of the decoded image of the element's resource as the page
// knows it: false while it is not known as an image.
bool KnownImageSize(MarkupElement* element, DocumentTree* tree, int& width, int& height);

// The document's base font state from the element's properties, matched
// anew: 3, -2 (the tree's error state set), or -1 without a layout document.
int RecomputeBaseFont(MarkupElement* element, DocumentTree* tree);

// The width the laid-out page needs: the root's box and what overflows
// it, unscaled when the last pass drew the page at a narrow-fit scale; 0
// without a box.
int MeasurePageWidth(MarkupElement* root, DocumentTree* tree);

// The element the offsets of the element are measured against (see
// LayoutBoxQueries::FindOffsetParent), and the nearest ancestor whose box
// is positioned.
MarkupElement* FindOffsetParentElement(MarkupElement* element);
MarkupElement* FindPositionedAncestor(MarkupElement* element);

}  // namespace velka
