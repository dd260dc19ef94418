/*
 * Counts and finds the elements below a root that a collection filter of the given kind accepts.
 * All three functions run the same walk and differ only in the visitor, so counts and indexes
 * agree. Nothing is cached: every call walks again.
 */
#include "dom/html/html_item_walk.h"

#include "doctree/element/markup_element.h"
#include "dom/collections/dom_collection_filters.h"

namespace velka {

namespace {

// Visits the included nodes in order until the visitor answers true; the
// node it stopped at, or null.
template <typename Visit>
MarkupElement* Walk(const MarkupElement* root, int kind, Visit visit) {
    if (!root) return nullptr;
    const DomElementClassFilter filter(kind);
    // First node past the root's subtree; null when nothing follows, and then the null test ends
    // the loop.
    const MarkupElement* end = root->NextSiblingOrAncestorSibling();
    for (MarkupElement* node = root->NextActual(); node && node != end;) {
        bool include = false;
        bool descend = true;
        filter.Test(node, include, descend);
        if (include && visit(node)) return node;
        node = descend ? node->NextActual() : node->NextSiblingOrAncestorSibling();
    }
    return nullptr;
}

}  // namespace

int DomCountItems(const MarkupElement* root, int kind) {
    int count = 0;
    Walk(root, kind, [&count](MarkupElement*) {
        ++count;
        return false;
    });
    return count;
}

MarkupElement* DomItemAt(const MarkupElement* root, int kind, int index) {
    if (index < 0) return nullptr;
    // Index 2 counts down 2, 1, 0 and stops at the third item.
    return Walk(root, kind, [&index](MarkupElement*) { return index-- == 0; });
}

int DomIndexOfItem(const MarkupElement* root, int kind, const MarkupElement* item) {
    int index = 0;
    const MarkupElement* found = Walk(root, kind, [&index, item](MarkupElement* node) {
        if (node == item) return true;
        ++index;
        return false;
    });
    return found ? index : -1;
}

}  // namespace velka
