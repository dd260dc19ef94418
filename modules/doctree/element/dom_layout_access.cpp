/*
 * Answers a script's questions about laid-out geometry and scrolls an element for it. The
 * measuring methods hide the visited state, then run pending layout, then read the boxes; hiding
 * has to come first so that this layout already matches links as unvisited. In DomGetOffsets and
 * DomGetScrollMetrics, 1 means the numbers were filled in, 0 that there is no answer, and a
 * negative status that layout failed.
 */
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/layout_box_queries.h"

namespace velka {

namespace {

// While a script measures the layout, links are matched as unvisited, so
// that the sizes it reads cannot tell which links were visited; the
// visited state comes back when the measuring ends.
class VisitedHidden {
public:
    // The tree is used unchecked here and in the destructor, so callers test it for null before
    // making one.
    VisitedHidden(DocumentTree* tree, MarkupElement* element) : tree_(tree), element_(element) {
        tree_->SetVisitedHidden(true, element_);
    }
    ~VisitedHidden() { tree_->SetVisitedHidden(false, element_); }
    VisitedHidden(const VisitedHidden&) = delete;
    VisitedHidden& operator=(const VisitedHidden&) = delete;

private:
    DocumentTree* tree_;
    MarkupElement* element_;
};

bool IsRootOf(const MarkupElement* element, const DocumentTree* tree) {
    return element == tree->GetRootElement() || element == tree->GetDocumentElement();
}

// The rectangle kind each offset kind of a script reads: the border box,
// the client area, the scrolled area.
BoxRectangleKind RectangleKindOf(int offsets_kind) {
    switch (offsets_kind) {
    case 0: return BoxRectangleKind::kBorder;
    case 1: return BoxRectangleKind::kClient;
    default: return BoxRectangleKind::kScrolled;
    }
}

}  // namespace

MarkupElement* MarkupElement::DomGetOffsetParent(DocumentTree* tree) {
    if (!tree || IsRootOf(this, tree) || IsHtmlType(kTagBody)) return nullptr;
    VisitedHidden hidden(tree, this);
    if (DomRunPendingLayout(tree, false) < 0 || !GlobalLayoutBoxQueries || !layout_box_) return nullptr;
    MarkupElement* parent = GlobalLayoutBoxQueries->FindOffsetParent(this);
    // A root found as offset parent is replaced by the body element, so scripts are never handed
    // the root itself.
    return parent && IsRootOf(parent, tree) ? tree->BodyElement() : parent;
}

int MarkupElement::DomGetLaidOutSize(DocumentTree* tree, bool width) {
    int left = 0;
    int top = 0;
    int box_width = 0;
    int box_height = 0;
    // A failure status and a missing box both end as size 0.
    if (DomGetOffsets(tree, 0, left, top, box_width, box_height) != 1) return 0;
    return width ? box_width : box_height;
}

int MarkupElement::DomGetOffsets(DocumentTree* tree, int kind, int& left, int& top, int& width, int& height) {
    if (!tree) return 0;
    VisitedHidden hidden(tree, this);
    VELKA_RETURN_IF_FAILED(DomRunPendingLayout(tree, false));
    ElementRectangle edges;
    if (!GetBoxRectangle(tree, RectangleKindOf(kind), edges)) return 0;
    left = edges.left;
    top = edges.top;
    // Edges become sizes: left 10 and right 110 give a width of 100.
    width = edges.right - edges.left;
    height = edges.bottom - edges.top;
    return 1;
}

// Gives the position relative to the positioning container, or to the body when there is none;
// found tells which. It can be true even when the result is 0, and x and y are written only when
// the result is 1.
int MarkupElement::DomGetScrollMetrics(DocumentTree* tree, int& x, int& y, bool& found) {
    found = false;
    if (!tree) return 0;
    VisitedHidden hidden(tree, this);
    VELKA_RETURN_IF_FAILED(DomRunPendingLayout(tree, false));
    if (!GlobalLayoutBoxQueries || !layout_box_) return 0;
    MarkupElement* container = GlobalLayoutBoxQueries->FindPositioningContainer(this);
    found = container != nullptr;
    if (!container) container = tree->BodyElement();
    ElementRectangle own;
    ElementRectangle outer;
    if (!container || !GetBoxRectangle(tree, BoxRectangleKind::kBounds, own) ||
        !container->GetBoxRectangle(tree, BoxRectangleKind::kBounds, outer))
        return 0;
    // Both rectangles are of the same kind, so their difference is the offset: own left 50 and
    // outer left 20 give 30.
    x = own.left - outer.left;
    y = own.top - outer.top;
    return 1;
}

int MarkupElement::DomSetScroll(DocumentTree* tree, int kind, int x, int y) {
    if (!tree) return 0;
    VELKA_RETURN_IF_FAILED(DomRunPendingLayout(tree, false));
    // Only kind 2, the scrolled area, can be scrolled; other kinds return 0, though pending layout
    // has run by then.
    if (kind != 2 || !GlobalLayoutBoxQueries || !layout_box_) return 0;
    return GlobalLayoutBoxQueries->ScrollTo(this, x, y);
}

}  // namespace velka
