/*
 * Moves around the element tree as if certain inserted elements were not there. An element counts
 * when its inserted-by kind is no higher than a limit, and the two families of methods differ only
 * in that limit. Uncounted elements are transparent: their counted children appear as children of
 * the nearest counted ancestor. The shared helpers work out parent, child and sibling under that
 * rule, and the public methods pass in the limit.
 */
#include "doctree/element/markup_element.h"

namespace velka {

namespace {

// The highest inserted-by kind each navigation family counts.
constexpr int kActualKinds = kInsertedByScript;
// The comparison is by number, so both limits depend on the order in which the inserted-by kinds
// are declared.
constexpr int kNonAnonymousKinds = kInsertedWhileScriptPending;

// Passes null through, so the searches can hand over a failed result directly. Counts, in
// contrast, needs a real node.
MarkupElement* AsElement(const TreeNode* node) { return static_cast<MarkupElement*>(const_cast<TreeNode*>(node)); }

bool Counts(const TreeNode* node, int max_kind) { return AsElement(node)->InsertedBy() <= max_kind; }

MarkupElement* CountedParent(const TreeNode* node, int max_kind) {
    const TreeNode* parent = node->Parent();
    while (parent && !Counts(parent, max_kind)) parent = parent->Parent();
    return AsElement(parent);
}

// The first (last) counted element among a node's children, looking
// through uncounted children at any depth.
MarkupElement* FirstCountedIn(const TreeNode* node, int max_kind) {
    for (const TreeNode* child = node->FirstChild(); child; child = child->NextSibling()) {
        // A counted child is returned before its own children are looked at, so the recursion only
        // enters uncounted ones.
        if (Counts(child, max_kind)) return AsElement(child);
        if (MarkupElement* inner = FirstCountedIn(child, max_kind)) return inner;
    }
    return nullptr;
}

MarkupElement* LastCountedIn(const TreeNode* node, int max_kind) {
    for (const TreeNode* child = node->LastChild(); child; child = child->PrevSibling()) {
        if (Counts(child, max_kind)) return AsElement(child);
        if (MarkupElement* inner = LastCountedIn(child, max_kind)) return inner;
    }
    return nullptr;
}

// The first counted node after the node's subtree and inside its counted
// parent's subtree.
MarkupElement* NextCountedSibling(const TreeNode* node, int max_kind) {
    // If P holds an uncounted X with child A, followed by B, the counted parent of A is P and the
    // next sibling of A is B, although the two have different tree parents.
    const MarkupElement* parent = CountedParent(node, max_kind);
    const TreeNode* end = parent ? parent->NextSkipChildren() : nullptr;
    // Document order meets an element before its descendants, so the first counted node found
    // cannot lie inside another counted sibling. With no counted parent the end is null and the
    // search runs to the end of the tree.
    for (const TreeNode* next = node->NextSkipChildren(); next && next != end; next = next->Next())
        if (Counts(next, max_kind)) return AsElement(next);
    return nullptr;
}

// Back over the previous siblings of the node and of its uncounted
// ancestors up to the counted parent: a counted sibling, or the last
// counted element inside an uncounted one.
MarkupElement* PrevCountedSibling(const TreeNode* node, int max_kind) {
    const MarkupElement* parent = CountedParent(node, max_kind);
    // Each level climbed is an uncounted ancestor, whose earlier siblings stand beside the node in
    // the counted view. In the example of P, X, A and B, going back from B meets X and returns A
    // from inside it.
    for (const TreeNode* level = node; level && level != parent; level = level->Parent()) {
        for (const TreeNode* sibling = level->PrevSibling(); sibling; sibling = sibling->PrevSibling()) {
            if (Counts(sibling, max_kind)) return AsElement(sibling);
            if (MarkupElement* inner = LastCountedIn(sibling, max_kind)) return inner;
        }
    }
    return nullptr;
}

}  // namespace

MarkupElement* MarkupElement::ParentActual() const { return CountedParent(this, kActualKinds); }
MarkupElement* MarkupElement::FirstChildActual() const { return FirstCountedIn(this, kActualKinds); }
MarkupElement* MarkupElement::LastChildActual() const { return LastCountedIn(this, kActualKinds); }
MarkupElement* MarkupElement::NextSiblingActual() const { return NextCountedSibling(this, kActualKinds); }
MarkupElement* MarkupElement::PrevSiblingActual() const { return PrevCountedSibling(this, kActualKinds); }

// Steps in document order through the whole tree, with no subtree as its bound, and returns null
// at the end.
MarkupElement* MarkupElement::NextActual() const {
    const TreeNode* next = Next();
    while (next && !Counts(next, kActualKinds)) next = next->Next();
    return AsElement(next);
}

MarkupElement* MarkupElement::PrevActual() const {
    const TreeNode* previous = Prev();
    while (previous && !Counts(previous, kActualKinds)) previous = previous->Prev();
    return AsElement(previous);
}

MarkupElement* MarkupElement::NextSiblingOrAncestorSibling() const {
    // Climbs by counted parents until one has a next sibling, which gives the next counted element
    // outside this subtree. Null means that nothing counted follows.
    for (const MarkupElement* element = this; element; element = element->ParentActual())
        if (MarkupElement* next = element->NextSiblingActual()) return next;
    return nullptr;
}

MarkupElement* MarkupElement::ParentNonAnonymous() const { return CountedParent(this, kNonAnonymousKinds); }
MarkupElement* MarkupElement::FirstChildNonAnonymous() const { return FirstCountedIn(this, kNonAnonymousKinds); }
MarkupElement* MarkupElement::LastChildNonAnonymous() const { return LastCountedIn(this, kNonAnonymousKinds); }
MarkupElement* MarkupElement::NextSiblingNonAnonymous() const { return NextCountedSibling(this, kNonAnonymousKinds); }
MarkupElement* MarkupElement::PrevSiblingNonAnonymous() const { return PrevCountedSibling(this, kNonAnonymousKinds); }

}  // namespace velka
