/*
 * Finds the words where a selection begins and ends, and keeps both ends on nodes that show text.
 * SelectElement and Clear work in two steps: a SelectionWalker run from the root flags boxes and
 * repaints words, then a loop over the nodes in document order sets the flags the walk didn't. The
 * tree helpers supply that order in both directions. OnNodeRemoved steps away from the leaving
 * node through its own links, so it must be called while these are still in place.
 */
#include "layout/walkers/text_selection.h"

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/boxes/text_box.h"
#include "layout/walkers/element_geometry.h"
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
    // Without a child, the next node is the next sibling of the node or of its nearest ancestor
    // that has one. The climb ends at root, or at the top of the tree when root is null.
    for (MarkupElement* at = node; at && at != root; at = at->ParentElement())
        if (MarkupElement* next = at->NextSiblingElement()) return next;
    return nullptr;
}

MarkupElement* LastLeaf(MarkupElement* node) {
    while (MarkupElement* child = node->LastChildElement()) node = child;
    return node;
}

// A parent comes before its children, so the node before is the deepest last one under the
// previous sibling, or else the parent. If root holds A (with children a1 and a2) and then B,
// going back from B gives a2, a1, A and then null: root itself is not returned.
MarkupElement* Preceding(MarkupElement* node, const MarkupElement* root) {
    if (node == root) return nullptr;
    if (MarkupElement* previous = node->PrevSiblingElement()) return LastLeaf(previous);
    MarkupElement* parent = node->ParentElement();
    return parent == root ? nullptr : parent;
}

TextBox* TextBoxOf(MarkupElement* node) {
    LayoutBox* box = node->IsTextNode() ? node->GetLayoutBox() : nullptr;
    return box && box->IsTextBox() ? static_cast<TextBox*>(box) : nullptr;
}

// The node's first (last) selectable point: false when it shows no words.
bool StartOf(MarkupElement* node, SelectionPoint& point) {
    TextBox* box = TextBoxOf(node);
    return box && GetTextStartPoint(box, point);
}
bool EndOf(MarkupElement* node, SelectionPoint& point) {
    TextBox* box = TextBoxOf(node);
    return box && GetTextEndPoint(box, point);
}

// The width shares one integer with the word's flag bits, so it has to be masked out.
int WordWidth(const WordInfo& word) { return static_cast<int>(word.flags & TextWordBits::kWidthMask); }

}  // namespace

bool GetTextStartPoint(TextBox* box, SelectionPoint& point) {
    return GetTextStartPoint(box->GetElement(), box->GetWords(), box->WordCount(), point);
}

bool GetTextEndPoint(TextBox* box, SelectionPoint& point) {
    return GetTextEndPoint(box->GetElement(), box->GetWords(), box->WordCount(), point);
}

bool GetTextStartPoint(MarkupElement* node, const WordInfo* words, int count, SelectionPoint& point) {
    const char16_t* text = node ? node->GetDisplayText() : nullptr;
    if (!text || !words || count == 0) return false;
    // Empty words at the front are skipped, but the index stops at the last word and so stays
    // valid: lengths 0, 0, 4 and lengths 0, 0, 0 both give index 2.
    int index = 0;
    while (index < count - 1 && words[index].length == 0) ++index;
    point = {node, text + words[index].start, 0, 0, 0, false};
    return true;
}

bool GetTextEndPoint(MarkupElement* node, const WordInfo* words, int count, SelectionPoint& point) {
    const char16_t* text = node ? node->GetDisplayText() : nullptr;
    if (!text || !words || count == 0) return false;
    int run = 0;
    // The sum includes the last word: widths of 30, 40 and 20 give an x of 20 and a running width
    // of 90.
    for (int index = 0; index < count; ++index) run += WordWidth(words[index]);
    const WordInfo& last = words[count - 1];
    point = {node, text + last.start, last.length, WordWidth(last), run, false};
    return true;
}

// Words of one node point into the same display text, so pointer order is text order, and the
// offset decides within a word. If either end has no element the answer is false both ways round.
bool SelectionPoint::IsBefore(const SelectionPoint& other) const {
    if (!element || !other.element) return false;
    if (element == other.element)
        return text < other.text || (text == other.text && offset < other.offset);
    return element->Precedes(other.element);
}

bool LayoutTextSelection::IsEmpty() const {
    // The x counts too, so two ends at one offset but with different x values are not empty.
    return !start.text || (start.text == end.text && start.offset == end.offset && start.x == end.x);
}

void LayoutTextSelection::Forget() {
    start = SelectionPoint{};
    end = SelectionPoint{};
    active = false;
}

void LayoutTextSelection::SelectElement(LayoutDocument* document, MarkupElement* element) {
    SelectionPoint first_point;
    SelectionPoint last_point;
    MarkupElement* first = nullptr;
    for (MarkupElement* at = element; at && !first; at = Following(at, element))
        if (StartOf(at, first_point)) first = at;
    MarkupElement* last = nullptr;
    for (MarkupElement* at = LastLeaf(element); at && !last; at = Preceding(at, element))
        if (EndOf(at, last_point)) last = at;
    // An element that shows no words leaves the present selection as it was.
    if (!first || !last) return;
    // The ends are words the walk meets: it stops at the last one.
    start = first_point;
    end = last_point;
    // The walker flips its toggle only at an anchor outside the end element. As a copy of the end
    // the anchor never is, so the toggle stays true throughout.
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
        // The walk doesn't clear a box that holds both ends, so the nodes from start to end are
        // gone over again here.
        for (MarkupElement* at = start.element; at; at = at == end.element ? nullptr : Following(at, root))
            if (HasTextBox(at)) at->GetLayoutBox()->SetSelected(false);
    }
    // An empty selection skips the block above, yet the box of its start may still be flagged.
    if (start.element && start.element->GetLayoutBox()) start.element->GetLayoutBox()->SetSelected(false);
    Forget();
}

void LayoutTextSelection::OnNodeRemoved(MarkupElement* node) {
    if (!node || (node != start.element && node != end.element)) return;
    // With both ends in the leaving node nothing of the selection remains.
    if (start.element == end.element) {
        Forget();
        return;
    }
    if (node == start.element) {
        for (MarkupElement* at = Following(node, nullptr); at; at = Following(at, nullptr)) {
            if (at == end.element) {
                // The search has reached the end without finding words, so the selection shrinks
                // to that node, at the beginning of its text.
                if (!StartOf(at, start)) start = {at, at->GetDisplayText(), 0, 0, 0, false};
                return;
            }
            // Nodes below the leaving one go with it, so they are passed over as a new start.
            if (!node->IsAncestorOf(at) && StartOf(at, start)) return;
        }
    } else {
        // Going backwards from the node never meets its own descendants, so no ancestor test is
        // needed here.
        for (MarkupElement* at = Preceding(node, nullptr); at; at = Preceding(at, nullptr)) {
            if (at == start.element) {
                if (EndOf(at, end)) return;
                const char16_t* text = at->GetDisplayText();
                int length = at->IsTextNode() ? at->TextLength() : 0;
                // The start node shows no words, so the end is put on its last character,
                // unmeasured: a text of 6 gives text + 5, an empty text its beginning.
                end = {at, text ? text + (length > 0 ? length - 1 : 0) : nullptr, 0, -1, 0, false};
                return;
            }
            if (EndOf(at, end)) return;
        }
    }
    // The search ran out of nodes before meeting the other end or any words.
    Forget();
}

}  // namespace velka
