#pragma once

namespace velka {

class ContainerContent;
class DocumentTree;
class LayoutBoxFace;
class LayoutDocument;
class MarkupElement;
class TableContent;

// Finding the boxes around an element. Every walk passes over ancestors
// without a layout box and ancestors whose linked element (mis-nested
// markup) precedes the starting element in document order.

// 1 when the element's linked element (the one mis-nested markup split it
// from) precedes the stop element in document order; 0 without either.
bool LinkedElementPrecedes(const MarkupElement* element, const MarkupElement* stop);

// 1 for IMG, INPUT, EMBED, APPLET, SELECT, KEYGEN and TEXTAREA, and for
// IFRAME when inline frames are shown as replaced content.
bool IsReplacedElementType(int type);

// The element whose box lays this one out: for the holder of a run-in
// element the next sibling with a box that is not empty text, when that box
// is a block (else null); otherwise the tree parent.
MarkupElement* GetLayoutParent(const MarkupElement* element);
// 1 when a is e or is reached from e through layout parents.
bool IsLayoutAncestor(const MarkupElement* a, const MarkupElement* e);
// Walking layout parents from e (from its layout parent unless e is a) up
// to a: the last element whose box has a container or a table content;
// null when the walk does not meet a.
MarkupElement* FindTopContainerBelow(const MarkupElement* a, const MarkupElement* e);
// The nearest ancestor that holds e's content: with positioned the nearest
// positioned one (or the root), with root_only the root element; table parts
// answer unless positioned (only an HTML TABLE with stop_at_table).
MarkupElement* FindContainerElement(const MarkupElement* e, bool positioned, bool root_only, bool stop_at_table);
// The nearest ancestor whose box is absolutely or fixed positioned.
MarkupElement* FindContainingBlockElement(const MarkupElement* e);
// Going outward through the containers of e: the first whose box has a
// table content, that table content, and the box of the first that is a
// table row group.
MarkupElement* FindAncestorTableElement(const MarkupElement* e);
TableContent* FindAncestorTableContent(const MarkupElement* e);
LayoutBoxFace* FindAncestorBoxOfKind(const MarkupElement* e);

// Drops the layout of the element and of every descendant that has a box:
// with a document, the document forgets the element and the content lets
// go of it (a replaced object its line-fit hint); then the box is deleted.
void DeleteLayoutBox(MarkupElement* element, LayoutDocument* document, bool unregister);
// The element forgets the line-fit hint its lines wrote for it on a small
// screen, when it has one.
void ClearLineFitHint(MarkupElement* element);
// Before an element leaves the tree: an OPTION leaves its SELECT's list;
// the element's layout wrapper, else its next sibling, is marked for
// restyle (with the tree); the links into the element are re-pointed and
// it leaves the tree.
void RemoveLayoutBox(MarkupElement* element, DocumentTree* tree);

}  // namespace velka
