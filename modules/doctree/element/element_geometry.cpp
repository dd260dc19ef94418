/*
 * Passes layout questions about an element on to the global layout box service, and answers with a
 * failure status or 0 when that service is absent or, except for the ancestor cascade, when the
 * element has no layout box.
 */
#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/layout_box_queries.h"

namespace velka {

int MarkupElement::BuildAncestorCascade(DocumentTree* tree, ListHead* levels, MarkupElement* stop) {
    return GlobalLayoutBoxQueries ? GlobalLayoutBoxQueries->BuildAncestorCascade(this, tree, levels, stop)
                                : kStatusFailed;
}

int MarkupElement::RunWalker(BoxWalker* walker) {
    return GlobalLayoutBoxQueries && layout_box_ ? GlobalLayoutBoxQueries->RunWalker(this, walker) : 0;
}

int MarkupElement::TestPoint(DocumentTree* tree, int x, int y, int mode, ElementHit& hit) {
    return GlobalLayoutBoxQueries && layout_box_ ? GlobalLayoutBoxQueries->TestPoint(this, tree, x, y, mode, hit) : 0;
}

int MarkupElement::GetBoxRectangle(DocumentTree* tree, BoxRectangleKind kind, ElementRectangle& out) {
    if (!GlobalLayoutBoxQueries || !layout_box_) return 0;
    // Measured into a local first, so out keeps its old contents when the query fails.
    ElementRectangle measured;
    if (!GlobalLayoutBoxQueries->GetBoxRectangle(this, tree, kind, measured)) return 0;
    out = measured;
    return 1;
}

}  // namespace velka
