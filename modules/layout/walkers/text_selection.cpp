#include "layout/walkers/text_selection.h"

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/walkers/run_walker.h"
#include "layout/walkers/selection_walker.h"
#include "style/context/layout_document.h"

namespace velka {

namespace {

bool HasTextBox(const MarkupElement* node) { return node->IsTextNode() && node->GetLayoutBox(); }

// The next (previous) node after (before) the node in document order, not
// leaving the subtree of root.
MarkupElement* Following(MarkupElement* node, const MarkupElement* root) {
    if (MarkupElement* child = node->FirstChildElement()) return child;
    for (MarkupElement* at = node; at && at != root; at = at->ParentElement())
        if (MarkupElement* next = at->NextSiblingElement()) return next;
    return nullptr;
}

MarkupElement* LastLeaf(MarkupElement* node) {
    while (MarkupElement* child = node->LastChildElement()) node = child;
    return node;
}

MarkupElement* Preceding(MarkupElement* node, const MarkupElement* root) {
    if (node == root) return nullptr;
    if (MarkupElement* previous = node->PrevSiblingElement()) return LastLeaf(previous);
    MarkupElement* parent = node->ParentElement();
    return parent == root ? nullptr : parent;
}

// A position at the beginning (end) of a text node's text.
SelectionPoint StartOf(MarkupElement* text) { return {text, text->Text(), 0, 0, 0, false}; }
SelectionPoint EndOf(MarkupElement* text) { return {text, text->Text() + text->TextLength(), 0, -1, 0, false}; }

MarkupElement* RootOf(LayoutDocument* document) {
    DocumentTree* tree = document ? document->GetDocumentTree() : nullptr;
    return tree ? tree->GetRootElement() : nullptr;
}

}  // namespace

int SelectionPoint::IsBefore(const SelectionPoint& other) const {
    if (!element || !other.element) return 0;
    if (element == other.element)
        return text < other.text || (text == other.text && offset < other.offset) ? 1 : 0;
    return element->Precedes(other.element) ? 1 : 0;
}

bool LayoutTextSelection::IsEmpty() const {
    return !start.text || (start.text == end.text && start.offset == end.offset && start.x == end.x);
}

void LayoutTextSelection::Forget() {
    start = SelectionPoint{};
    end = SelectionPoint{};
    active = false;
}

void LayoutTextSelection::SelectElement(LayoutDocument* document, MarkupElement* element) {
    MarkupElement* first = nullptr;
    if (HasTextBox(element)) {
        first = element;
    } else {
        for (MarkupElement* at = element; at && !first; at = Following(at, element))
            if (HasTextBox(at)) first = at;
    }
    MarkupElement* last = nullptr;
    for (MarkupElement* at = LastLeaf(element); at && !last; at = Preceding(at, element))
        if (HasTextBox(at)) last = at;
    if (!first || !last) return;
    start = StartOf(first);
    end = EndOf(last);
    SelectionPoint anchor = end;
    if (MarkupElement* root = RootOf(document)) {
        SelectionWalker walker(document, &start, &end, &anchor, true, false);
        RunWalker(root, &walker);
    }
    // The boxes of the element's text are selected whether or not the walk
    // reached them.
    for (MarkupElement* at = first; at; at = at == last ? nullptr : Following(at, element))
        if (HasTextBox(at)) at->GetLayoutBox()->SetSelected(true);
}

void LayoutTextSelection::Clear(LayoutDocument* document) {
    if (!IsEmpty()) {
        MarkupElement* root = RootOf(document);
        if (root) {
            SelectionWalker walker(document, &start, &end, nullptr, false, false);
            RunWalker(root, &walker);
        }
        for (MarkupElement* at = start.element; at; at = at == end.element ? nullptr : Following(at, root))
            if (HasTextBox(at)) at->GetLayoutBox()->SetSelected(false);
    }
    if (start.element && start.element->GetLayoutBox()) start.element->GetLayoutBox()->SetSelected(false);
    Forget();
}

void LayoutTextSelection::OnNodeRemoved(MarkupElement* node) {
    if (!node || (node != start.element && node != end.element)) return;
    if (start.element == end.element) {
        Forget();
        return;
    }
    if (node == start.element) {
        for (MarkupElement* at = Following(node, nullptr); at; at = Following(at, nullptr)) {
            if (at == end.element) {
                start = {at, at->GetDisplayText(), 0, 0, 0, false};
                return;
            }
            if (HasTextBox(at) && !node->IsAncestorOf(at)) {
                start = StartOf(at);
                return;
            }
        }
    } else {
        for (MarkupElement* at = Preceding(node, nullptr); at; at = Preceding(at, nullptr)) {
            if (at == start.element) {
                const char16_t* text = at->GetDisplayText();
                int length = at->IsTextNode() ? at->TextLength() : 0;
                end = {at, text ? text + (length > 0 ? length - 1 : 0) : nullptr, 0, -1, 0, false};
                return;
            }
            if (HasTextBox(at)) {
                end = EndOf(at);
                return;
            }
        }
    }
    Forget();
}

}  // namespace velka
