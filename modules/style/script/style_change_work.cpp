#include <cstdint>

#include "core/containers/list_head.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/layout_box_queries.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/match_and_apply_style.h"
#include "style/cascade/style_document_facts.h"
#include "style/context/layout_document.h"
#include "style/script/style_declaration.h"
#include "style/sheets/css_rule.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/layout_box_face.h"
#include "style/stack/layout_element.h"
#include "style/vocabulary/css_vocabulary.h"

// The least work a changed property of a script's style object needs:
// fonts reflow the subtree, the box structure rebuilds the box, colours and
// other properties that leave the layout alone only repaint, and the rest
// relayout the element.

namespace velka {

namespace {

bool IsFontProperty(int property) {
    switch (property) {
    case kCssPropertyFont:
    case kCssPropertySize:
    case kCssPropertyFontSize:
    case kCssPropertyFontStyle:
    case kCssPropertyFontFamily:
    case kCssPropertyFontWeight:
    case kCssPropertyFontVariant:
    case kCssPropertyWordSpacing:
    case kCssPropertyFontStretch:
    case kCssPropertyTextTransform:
    case kCssPropertyFontSizeAdjust: return true;
    default: return false;
    }
}

// The properties that decide which box the element gets. A width decides
// it for the boxes that shrink to fit their content.
bool IsBoxStructureProperty(int property, LayoutBoxFace* box) {
    switch (property) {
    case kCssPropertyFloat:
    case kCssPropertyDisplay:
    case kCssPropertyZIndex:
    case kCssPropertyOverflow:
    case kCssPropertyPosition:
    case kCssPropertyBorderCollapse: return true;
    case kCssPropertyWidth: return box && (box->IsInlineBlock() || box->IsFloat() || box->IsOutOfFlow());
    default: return false;
    }
}

// The properties whose change moves an element into or out of a table's
// structure.
bool ChangesTableStructure(int property) {
    return property == kCssPropertyFloat || property == kCssPropertyDisplay || property == kCssPropertyPosition;
}

bool IsBorderColorOrStyle(int property) {
    switch (property) {
    case kCssPropertyBorderColor:
    case kCssPropertyBorderStyle:
    case kCssPropertyBorderTopColor:
    case kCssPropertyBorderTopStyle:
    case kCssPropertyBorderLeftColor:
    case kCssPropertyBorderLeftStyle:
    case kCssPropertyBorderRightColor:
    case kCssPropertyBorderRightStyle:
    case kCssPropertyBorderBottomColor:
    case kCssPropertyBorderBottomStyle: return true;
    default: return false;
    }
}

// The properties after which the element's own box must be laid out again,
// not only its place among its neighbours.
bool NeedsOwnLayout(int property) {
    return property == kCssPropertyClip || property == kCssPropertyBorderWidth ||
           property == kCssPropertyBorderLeftWidth || property == kCssPropertyBorderRightWidth;
}

bool IsTablePartOtherThanCaption(LayoutBoxFace* box) {
    return box && box->IsTablePart() && !box->IsTableCaption();
}

// A row, cell, row group or column that changes its float, display or
// position changes its table's structure; so does an element laid out in
// a cell that layout made for it, and one that a table, row group or row
// holds directly (it may be becoming a part again). The table is rebuilt.
void RebuildEnclosingTable(MarkupElement* element, LayoutBoxFace* box, DocumentTree* tree) {
    MarkupElement* parent = element->ParentElement();
    LayoutBoxFace* parent_box = BoxFaceOf(parent);
    const bool in_made_cell = parent && parent->IsHtmlType(kTagTd) && parent->InsertedBy() == kInsertedByLayout;
    const bool table_part = IsTablePartOtherThanCaption(box) && !box->GetTableContent();
    const bool in_structure = parent_box && (parent_box->GetTableContent() || parent_box->IsTableRowGroup() ||
                                             parent_box->IsTableRow());
    if (!box || !(table_part || in_made_cell || in_structure) || !GlobalLayoutBoxQueries) return;
    MarkupElement* table = FindAncestorTableElement(element);
    if (!table) return;
    GlobalLayoutBoxQueries->RecomputeColumnWidths(table->GetLayoutBox());
    table->MarkDirty(tree, true, false);
}

bool IsAnonymousWrapper(const MarkupElement* element) {
    return element && element->InsertedBy() == kInsertedByLayout && !element->PseudoElementKind();
}

// The anonymous table wrappers that layout made around the element and
// around its children fitted its old box: they are dissolved when it is
// rebuilt, so that the element and its children find their places afresh
// (a row that was a block comes back as a row of its table, with its cells).
void DissolveWrappersOnRebuild(MarkupElement* element, DocumentTree* tree) {
    for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (IsAnonymousWrapper(child)) child->MarkForRestyle(tree, 0);
    }
    MarkupElement* outermost = nullptr;
    for (MarkupElement* above = element->ParentElement(); IsAnonymousWrapper(above); above = above->ParentElement())
        outermost = above;
    if (outermost) outermost->MarkForRestyle(tree, 0);
}

// Whether the element's style now lets it be seen: 1 visible, 0 hidden,
// -2 when its cascade cannot be built.
int IsVisible(MarkupElement* element, DocumentTree* tree) {
    ListHead chain;
    bool rebuilt = false;
    const CascadeEntry* level = BuildCascadeChain(element, chain, nullptr, tree, LayoutDocumentOfTree(tree), rebuilt);
    const int visible = level ? (level->properties.visibility == kCssKeywordVisible ? 1 : 0) : kStatusOutOfMemory;
    chain.DeleteAll();
    return visible;
}

bool IsReflowPending(const DocumentTree* tree) {
    const MarkupElement* root = tree->GetRootElement();
    return root && (root->Flags() & (MarkupElement::kReflowDirtyFlag | MarkupElement::kRebuildFlag));
}

}  // namespace

void StyleDeclaration::Repaint(DocumentTree* tree) {
    DocumentHooks* document = tree->Document();
    if (!document) return;
    // BODY's and HTML's colours and backgrounds are the page's.
    if (!tree->IsXml() && (element_->IsHtmlType(kTagBody) || element_->IsHtmlType(kTagHtml))) {
        document->InvalidateView();
        return;
    }
    ElementRectangle area;
    if (element_->GetBoxRectangle(tree, BoxRectangleKind::kBounds, area))
        document->InvalidateArea(area.left, area.top, area.right, area.bottom);
}

int StyleDeclaration::NotifyStyleChange(int property) {
    DocumentTree* tree = LiveTree();
    if (!tree) return kStatusOk;
    LayoutDocument* layout = LayoutDocumentOfTree(tree);
    DocumentHooks* document = tree->Document();
    StyleDocumentFacts plain;
    const int error_before = tree->ErrorState();
    (void)MatchAndApplyStyle(element_, tree, layout ? layout->GetStyleFacts() : plain,  // answers no mask here
                             document ? document->StyleMediaType() : kScreenMediaBit, 0, false);
    if (!error_before && tree->ErrorState()) return kStatusOutOfMemory;
    LayoutBoxFace* box = BoxFaceOf(element_);
    if (IsFontProperty(property)) {
        element_->MarkSubtreeForReflow(tree);
        element_->MarkDirty(tree, true, false);
    } else if (IsBoxStructureProperty(property, box)) {
        element_->MarkForRestyle(tree, 0);
        if (ChangesTableStructure(property)) {
            DissolveWrappersOnRebuild(element_, tree);
            RebuildEnclosingTable(element_, box, tree);
            // The content after the element flows around it, or no longer
            // does: it is laid out again.
            for (MarkupElement* next = element_->NextSiblingElement(); next; next = next->NextSiblingElement())
                next->MarkForRestyle(tree, 0);
        }
    } else if (IsLinkSafeProperty(property)) {
        // Borders of table parts are shared with their neighbours (collapsed
        // borders): the table part is laid out again, and painted at once.
        const bool table_border = IsBorderColorOrStyle(property) && IsTablePartOtherThanCaption(box);
        if (table_border) element_->MarkDirty(tree, false, false);
        if (!IsReflowPending(tree) || table_border || (box && box->IsTableCell()))
            Repaint(tree);
        else
            element_->MarkDirty(tree, false, false);
    } else {
        element_->MarkDirty(tree, NeedsOwnLayout(property), false);
    }
    if (property == kCssPropertyVisibility) {
        // The boxes that show views of their own (inline frames) show or
        // hide them now; what the boxes paint follows with the repaint.
        const int visible = IsVisible(element_, tree);
        if (visible < 0) return visible;
        const BoxNotification shown = visible ? BoxNotification::kShown : BoxNotification::kHidden;
        element_->NotifyLayoutBoxes(static_cast<int>(shown), reinterpret_cast<std::intptr_t>(tree));
    }
    return kStatusOk;
}

}  // namespace velka
