/*
 * Answers geometry questions about a laid-out document by running a walker over it from the root
 * element. The rectangle and point queries each build a walker, run it and read its result; the
 * line holder query builds on the rectangle query. Outputs are written only on success, so callers
 * must check the returned bool first.
 */
#include "layout/walkers/element_geometry.h"

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/rect.h"
#include "layout/walkers/box_rectangle_walker.h"
#include "layout/walkers/point_test_walker.h"
#include "layout/walkers/run_walker.h"
#include "style/context/layout_document.h"

namespace velka {

MarkupElement* RootOf(LayoutDocument* document) {
    DocumentTree* tree = document ? document->GetDocumentTree() : nullptr;
    return tree ? tree->GetRootElement() : nullptr;
}

bool GetBoxRectangle(LayoutDocument* document, MarkupElement* element, bool content, Rect& out) {
    MarkupElement* root = RootOf(document);
    // RootOf gives null for a null document, so this check also covers the uses of document below.
    if (!root || !element || !element->GetLayoutBox()) return false;
    BoxRectangleWalker walker(document, document->GetDrawingDevice(), element,
                              content ? BoxRectangleWalker::kContentBox : BoxRectangleWalker::kBorderBox);
    RunWalker(root, &walker);
    if (!walker.Reached() || walker.failed) return false;
    out = walker.GetRect();
    return true;
}

bool GetPlaceFromLineHolder(LayoutDocument* document, const MarkupElement* element, OffsetOrigin origin, int& x,
                            int& y, AncestorOffsetReach& reach) {
    auto* holder = const_cast<MarkupElement*>(element);
    // The climb starts at the element itself, so an inline holder is its own holder.
    while (holder && !(holder->GetLayoutBox() && holder->GetLayoutBox()->IsInlineHolder()))
        holder = holder->ParentElement();
    Rect rect;
    if (!holder || !document || !GetBoxRectangle(document, holder, false, rect)) return false;
    // The holder's corner must be in x and y before the call below, which receives them together
    // with the holder.
    x = rect.x;
    y = rect.y;
    reach = GetOffsetInAncestor(element, x, y, holder, origin);
    return true;
}

bool TestPoint(LayoutDocument* document, int x, int y, bool text_hits, PointHit& out) {
    MarkupElement* root = RootOf(document);
    if (!root) return false;
    PointTestWalker walker(document, document->GetDrawingDevice(), x, y, text_hits);
    RunWalker(root, &walker);
    // A failed walk is refused even if it had already recorded a hit.
    if (walker.failed || !walker.Hit()) return false;
    out = {walker.Hit(), walker.HitOffsetX(), walker.HitOffsetY(), walker.Word()};
    return true;
}

}  // namespace velka
