/*
 * Finds the element that the focus moves to within a root's subtree. Next first lets Pass walk in
 * a circle from the current element, looking for a stop with the same index and otherwise the
 * nearest index in the direction of travel. If that finds nothing, a second Pass scans once from
 * the beginning for the fallback index. IsStop filters the elements on both walks.
 */
#include "documents/document/tab_order.h"

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/values/attr_keywords.h"

namespace velka {

namespace {

// Starting value for the lowest index sought going forward: one above kHighestIndex, so a stop
// with that index can still replace it.
constexpr int kAboveEveryIndex = 0x8000;
constexpr int kHighestIndex = 0x7FFF;

// The walk stays inside the root's subtree (the current card of a deck).
MarkupElement* Step(MarkupElement* root, MarkupElement* element, bool forward) {
    TreeNode* node = forward ? element->Next() : element->Prev();
    // Going back, the walk ends on reaching the root; going forward, at the first node behind the
    // root's subtree.
    if (node == root || (forward && node && node == root->NextSkipChildren())) return nullptr;
    return static_cast<MarkupElement*>(node);
}

MarkupElement* First(MarkupElement* root, bool forward) {
    TreeNode* node = forward ? root->Next() : root->LastLeaf();
    return node == root ? nullptr : static_cast<MarkupElement*>(node);
}

}  // namespace

int TabOrder::IndexOf(const MarkupElement* element) {
    return element ? static_cast<int>(element->GetAttr(kAttrTabindex, kValueNumber, 0, element->NamespaceIndex()))
                   : 0;
}

bool TabOrder::IsStop(const MarkupElement* element) const {
    if (!element->IsHtml()) return false;
    const int ns = element->NamespaceIndex();
    switch (element->Type()) {
        case kTagA:
            return element->HasAttr(kAttrTabindex, ns) && shown_(element);
        case kTagArea:
            return element->HasAttr(kAttrTabindex, ns);
        case kTagInput: {
            const int type = element->GetInputType();
            if (type == kInputHidden || element->HasAttr(kAttrDisabled, ns)) return false;
            if (type == kInputRadio && !element->IsSubmittable(tree_)) return false;
            // An image input is a stop without asking shown_.
            return type == kInputImage || shown_(element);
        }
        case kTagSelect:
        case kTagKeygen:
        case kTagButton:
        case kTagTextarea:
            return !element->HasAttr(kAttrDisabled, ns) && shown_(element);
        default:
            return false;
    }
}

MarkupElement* TabOrder::Pass(MarkupElement* root, MarkupElement* start, int current_index, bool forward,
                              bool wrap) const {
    MarkupElement* best = nullptr;
    int best_index = forward ? kAboveEveryIndex : -1;
    // A pass without wrap counts as already wrapped, so it stops at the first end it reaches.
    bool wrapped = !wrap;
    // Settles ties for the first stop met after the wrap. With indexes 2, 1, 2 in page order and
    // the focus on the 1, going forward finds the last element, then replaces it with the first,
    // which comes earlier on the page.
    bool first_after_wrap = false;
    for (MarkupElement* element = wrap ? Step(root, start, forward) : First(root, forward);;) {
        if (!element) {
            if (wrapped) break;
            // The end of the page: once more from its beginning.
            wrapped = first_after_wrap = true;
            element = First(root, forward);
            continue;
        }
        if (wrap && element == start) break;
        if (IsStop(element)) {
            const int index = IndexOf(element);
            if (index == current_index) {
                // After the wrap, stops with the current index lie on the side already passed, so
                // they are skipped in favour of another index.
                if (!wrapped || !wrap) return element;
            } else if (forward ? index > current_index && (index < best_index || (index == best_index && first_after_wrap))
                               : index < current_index && (index > best_index || (index == best_index && first_after_wrap))) {
                best = element;
                best_index = index;
            }
            first_after_wrap = false;
        }
        element = Step(root, element, forward);
    }
    return best;
}

// Going forward, stops with index 1 and up come first and those with 0 last. From the last stop of
// index 2, with none higher, the second pass takes the first stop of index 0, or the lowest index
// when there is none, so the order goes round.
MarkupElement* TabOrder::Next(MarkupElement* root, MarkupElement* current, bool forward) const {
    if (!root) return nullptr;
    if (MarkupElement* found = Pass(root, current ? current : root, current ? IndexOf(current) : 1, forward, true))
        return found;
    // Nothing after the current index: the first stop without a TABINDEX
    // (backward: the stop with the highest index).
    return Pass(root, root, forward ? 0 : kHighestIndex, forward, false);
}

}  // namespace velka
