#include "layout/factory/box_queries_geometry.h"

#include <algorithm>

#include "core/containers/list_head.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/layout_box_queries.h"
#include "layout/boxes/layout_box.h"
#include "layout/rect.h"
#include "render/device/drawing_device.h"
#include "layout/walkers/element_area_walker.h"
#include "layout/walkers/element_geometry.h"
#include "layout/walkers/offset_in_ancestor.h"
#include "layout/walkers/point_test_walker.h"
#include "layout/walkers/run_walker.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_element.h"

namespace velka {

namespace {

// RecomputeBaseFont's answer when the state was computed.
constexpr int kBaseFontUpdated = 3;

// The widest page width measured (the largest width a box keeps).
constexpr long long kMaxPageWidth = 0x7fffffff;

// The page that holds the tree lays it out: the document side's document
// is both the tree's document and the layout document.
LayoutDocument* LayoutDocumentOf(DocumentTree* tree) {
    return tree ? dynamic_cast<LayoutDocument*>(tree->Document()) : nullptr;
}

// The edges between the element's border box and its content box.
struct BoxInsets {
    int border_left = 0;
    int border_top = 0;
    int border_right = 0;
    int border_bottom = 0;
    int padding_left = 0;
    int padding_top = 0;
    int padding_right = 0;
    int padding_bottom = 0;
};

bool ReadInsets(MarkupElement* element, DocumentTree* tree, BoxInsets& out) {
    ListHead chain;
    bool rebuilt = false;
    CascadeEntry* level = BuildCascadeChain(element, chain, nullptr, tree, LayoutDocumentOf(tree), rebuilt);
    if (level) {
        const CascadedProps& props = level->properties;
        out = {UsedBorderWidth(props.border.left), UsedBorderWidth(props.border.top),
               UsedBorderWidth(props.border.right), UsedBorderWidth(props.border.bottom),
               props.padding_left, props.padding_top, props.padding_right, props.padding_bottom};
    }
    chain.DeleteAll();
    return level != nullptr;
}

// Boxes whose own position and size answer the rectangle questions; the
// others (inline elements) are measured by their pieces on the lines.
bool IsBlockLike(LayoutBox* box) { return box->IsBlockBox() || box->IsTableCell() || box->IsTableCaption(); }

ElementRectangle EdgesOf(const Rect& rect) { return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height}; }

// The corner of the element's border box in document coordinates, from the
// places its boxes keep; a box fixed on an axis counts from the view's
// scroll position there. A box inside an inline block or another box on a
// line is found by a walk of the document, as the place of a line's item
// is not kept (or, where that walk does not reach it, from the holder's
// place).
bool OffsetInDocument(MarkupElement* element, DocumentTree* tree, int& x, int& y) {
    x = 0;
    y = 0;
    AncestorOffsetReach reach = GetOffsetInAncestor(element, x, y, nullptr);
    LayoutDocument* document = LayoutDocumentOf(tree);
    if (reach.on_line) {
        Rect rect;
        if (document && GetBoxRectangle(document, element, false, rect)) {
            x = rect.x;
            y = rect.y;
            return true;
        }
        // An absolute box placed from a line after its last item is not
        // reached there: it counts from the holder.
        if (!GetPlaceFromLineHolder(document, element, OffsetOrigin::kBorderBox, x, y, reach)) return false;
    }
    DrawingDevice* device = document ? document->GetDrawingDevice() : nullptr;
    if (device && reach.fixed_x) x += device->GetScrollX();
    if (device && reach.fixed_y) y += device->GetScrollY();
    return true;
}

// The area inside the borders in the box's own coordinates. No scrollbars
// are shown yet, so none is taken off.
bool MeasureClientArea(MarkupElement* element, DocumentTree* tree, ElementRectangle& out) {
    BoxInsets insets;
    if (!ReadInsets(element, tree, insets)) return false;
    LayoutBox* box = element->GetLayoutBox();
    out = {insets.border_left, insets.border_top, box->GetWidth() - insets.border_right,
           box->GetHeight() - insets.border_bottom};
    return true;
}

// Kinds 1, 3 and 4 of a block: its border box, the bounds it reports or its
// content box, moved to document coordinates.
bool MeasureBlock(MarkupElement* element, LayoutBox* block, DocumentTree* tree, BoxRectangleKind kind,
                  ElementRectangle& out) {
    int x = 0;
    int y = 0;
    if (!OffsetInDocument(element, tree, x, y)) return false;
    Rect rect{x, y, block->GetWidth(), block->GetHeight()};
    if (kind == BoxRectangleKind::kBounds) {
        const Rect extent = BoxExtent(block);
        rect = {x + extent.x, y + extent.y, extent.width, extent.height};
    } else if (kind == BoxRectangleKind::kContent) {
        BoxInsets insets;
        if (!ReadInsets(element, tree, insets)) return false;
        const int left = insets.border_left + insets.padding_left;
        const int top = insets.border_top + insets.padding_top;
        rect = {x + left, y + top, rect.width - left - insets.border_right - insets.padding_right,
                rect.height - top - insets.border_bottom - insets.padding_bottom};
    }
    out = EdgesOf(rect);
    return true;
}

// An inline element: the union of its pieces on the lines of its block,
// found by a walk of the document.
bool MeasureInline(MarkupElement* element, DocumentTree* tree, BoxRectangleKind kind, ElementRectangle& out) {
    LayoutDocument* document = LayoutDocumentOf(tree);
    Rect rect;
    if (!document || !GetBoxRectangle(document, element, kind == BoxRectangleKind::kContent, rect)) return false;
    out = EdgesOf(rect);
    return true;
}

}  // namespace

int BuildElementAncestorCascade(MarkupElement* element, DocumentTree* tree, ListHead* levels, MarkupElement* stop) {
    if (!element || !levels || !levels->IsEmpty()) return kStatusWrongState;
    bool rebuilt = false;
    if (BuildCascadeChain(element, *levels, stop, tree, LayoutDocumentOf(tree), rebuilt)) return kStatusOk;
    levels->DeleteAll();
    return ReportBuildFailure(tree);
}

int TestElementPoint(MarkupElement* element, DocumentTree* tree, int x, int y, int mode, ElementHit& hit) {
    LayoutDocument* document = LayoutDocumentOf(tree);
    PointTestWalker walker(document, document ? document->GetDrawingDevice() : nullptr, x, y, mode == 1);
    (void)RunWalker(element, &walker);
    if (walker.failed || !walker.Hit()) return 0;
    hit = {walker.Hit(), walker.HitOffsetX(), walker.HitOffsetY()};
    return 1;
}

int MeasureElementBox(MarkupElement* element, DocumentTree* tree, BoxRectangleKind kind, ElementRectangle& out) {
    LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
    if (!box) return 0;
    const bool block = IsBlockLike(box);
    switch (kind) {
    case BoxRectangleKind::kClient:
        return MeasureClientArea(element, tree, out) ? 1 : 0;
    case BoxRectangleKind::kScrolled:
        // Nothing is scrolled yet: the visible part of a scroll container
        // starts at its origin.
        if (box->GetScrollableContainer()) return MeasureClientArea(element, tree, out) ? 1 : 0;
        if (block) {
            out = {0, 0, box->GetWidth(), box->GetContentHeight()};
            return 1;
        }
        kind = BoxRectangleKind::kBorder;
        break;
    default: break;
    }
    if (block) return MeasureBlock(element, box, tree, kind, out) ? 1 : 0;
    return MeasureInline(element, tree, kind, out) ? 1 : 0;
}

bool KnownImageSize(MarkupElement* element, DocumentTree* tree, int& width, int& height) {
    LayoutDocument* document = LayoutDocumentOf(tree);
    return document && document->GetKnownImageSize(element, width, height);
}

int RecomputeBaseFont(MarkupElement* element, DocumentTree* tree) {
    LayoutDocument* document = LayoutDocumentOf(tree);
    if (!document || !element) return kStatusFailed;
    // The BODY's properties write the base font size and text colour as
    // they are computed.
    StyleDocumentFacts& facts = document->GetStyleFacts();
    facts.base_font_size = -1;
    facts.text_color = -1;
    (void)MatchAndApplyStyle(element, tree, facts, document->GetMediaType(), 0, false);  // answers a change mask
    if (tree->ErrorState()) return kStatusOutOfMemory;
    ListHead chain;
    bool rebuilt = false;
    const CascadeEntry* level = BuildCascadeChain(element, chain, nullptr, tree, document, rebuilt);
    chain.DeleteAll();
    return level ? kBaseFontUpdated : ReportBuildFailure(tree);
}

int MeasurePageWidth(MarkupElement* root, DocumentTree* tree) {
    LayoutBox* box = root ? root->GetLayoutBox() : nullptr;
    if (!box) return 0;
    const Rect extent = BoxExtent(box);
    long long width = std::max(box->GetWidth(), extent.x + extent.width);
    // Under narrow fit the page was laid out at numerator / denominator of
    // its size: the need is measured as if it were not, or fitting it
    // would make it look as if it needed no fitting on the next pass.
    if (LayoutDocument* document = LayoutDocumentOf(tree)) {
        const StyleDocumentFacts& facts = document->GetStyleFacts();
        if (facts.narrow_fit_numerator > 0 && facts.narrow_fit_denominator > facts.narrow_fit_numerator)
            width = width * facts.narrow_fit_denominator / facts.narrow_fit_numerator;
    }
    return static_cast<int>(std::min<long long>(width, kMaxPageWidth));
}

MarkupElement* FindOffsetParentElement(MarkupElement* element) {
    LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
    if (!box) return nullptr;
    if (box->IsPositioned()) return FindContainerElement(element, true, false, false);
    for (MarkupElement* at = FindContainerElement(element, false, false, false); at;
         at = FindContainerElement(at, false, false, false)) {
        LayoutBox* container = at->GetLayoutBox();
        if (!at->ParentElement() || container->IsPositioned() || container->IsTableCell() ||
            at->IsHtmlType(kTagTable))
            return at;
    }
    return nullptr;
}

MarkupElement* FindPositionedAncestor(MarkupElement* element) {
    MarkupElement* at = element ? FindContainerElement(element, true, false, false) : nullptr;
    // The root's box holds everything: it is no positioned container.
    return at && at->ParentElement() && at->GetLayoutBox() && at->GetLayoutBox()->IsPositioned() ? at : nullptr;
}

}  // namespace velka
