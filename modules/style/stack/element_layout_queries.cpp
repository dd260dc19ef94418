/*
 * Answers questions about which box surrounds an element, by climbing the tree from it, and takes
 * boxes away again. The container walk is the base: the table and row group searches repeat it,
 * each step starting from the element the last one returned. Ancestors without a box, or whose
 * linked element precedes the start, do not count in the container and containing block walks. The
 * layout parent walks differ in that they send a run-in to the block after it. Removal works on
 * the same tree links, so it reads an element's neighbours before the element leaves the tree.
 */
#include "style/stack/element_layout_queries.h"

#include "core/containers/tree_node.h"
#include "core/prefs/preference_store.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "style/context/layout_document.h"
#include "style/stack/layout_box_face.h"

namespace velka {

namespace {

// An ancestor that the walks from start pass over.
bool IsPassedOver(const MarkupElement* ancestor, const MarkupElement* start) {
    return !ancestor->GetLayoutBox() || LinkedElementPrecedes(ancestor, start);
}

bool ShowsInlineFramesAsReplaced() {
    // Without a preference store inline frames do not count as replaced.
    return GlobalPreferenceStore && GlobalPreferenceStore->IntegerPrefValue(kPrefIFrames) != 0;
}

}  // namespace

bool LinkedElementPrecedes(const MarkupElement* element, const MarkupElement* stop) {
    const MarkupElement* linked = element->LinkedElement();
    return linked && stop && linked->Precedes(stop);
}

bool IsReplacedElementType(int type) {
    switch (type) {
        case kTagImg: case kTagInput: case kTagEmbed: case kTagApplet:
        case kTagSelect: case kTagKeygen: case kTagTextarea:
            return true;
        case kTagIframe:
            return ShowsInlineFramesAsReplaced();
        default:
            return false;
    }
}

// Null for a run-in with no block after it, which ends the walks that climb through here.
MarkupElement* GetLayoutParent(const MarkupElement* element) {
    LayoutBoxFace* face = BoxFaceOf(element);
    if (!face || !face->IsRunInHolder()) return element->ParentElement();
    for (MarkupElement* next = element->NextSiblingElement(); next; next = next->NextSiblingElement()) {
        LayoutBoxFace* next_face = BoxFaceOf(next);
        if (!next_face || next_face->IsEmptyText()) continue;
        return next_face->IsBlockBox() ? next : nullptr;
    }
    return nullptr;
}

bool IsLayoutAncestor(const MarkupElement* a, const MarkupElement* e) {
    for (const MarkupElement* at = e; at; at = GetLayoutParent(at))
        if (at == a) return true;
    return false;
}

// Each match overwrites the one before, so the outermost wins: for a > TABLE > DIV > e, with a
// container in DIV, the answer is TABLE. Null also comes back when e is a, or when nothing between
// them qualifies.
MarkupElement* FindTopContainerBelow(const MarkupElement* a, const MarkupElement* e) {
    MarkupElement* found = nullptr;
    for (const MarkupElement* at = e == a ? e : GetLayoutParent(e); at; at = GetLayoutParent(at)) {
        if (at == a) return found;
        LayoutBoxFace* face = BoxFaceOf(at);
        if (face && (face->GetContainer() || face->GetTableContent())) found = const_cast<MarkupElement*>(at);
    }
    return nullptr;
}

MarkupElement* FindContainerElement(const MarkupElement* e, bool positioned, bool root_only, bool stop_at_table) {
    // Kept apart because e may be replaced during the walk, while the link test must stay with the
    // original element.
    const MarkupElement* start = e;
    for (MarkupElement* at = e->ParentElement(); at; at = at->ParentElement()) {
        if (IsPassedOver(at, start)) continue;
        LayoutBoxFace* box = BoxFaceOf(at);
        if (!box) continue;
        bool html = at->IsHtml();
        if (!positioned) {
            if (stop_at_table) {
                if (html && at->Type() == kTagTable) return at;
            } else if (box->IsTablePart()) {
                return at;
            }
        }
        if (html) {
            int type = at->Type();
            // These come before the root_only and positioned tests, so such an element answers in
            // those modes too.
            if ((type == kTagObject || type == kTagApplet || type == kTagIframe) && box->IsReplaced()) return at;
            if (type == kTagOption) return at;
            if (type == kTagSelect || type == kTagTextarea) {
                int kind = at->PseudoElementKind();
                if (!e->PseudoElementKind() && (kind == 0 || kind == 3)) return at;
                e = at;  // the walk goes on above them as if they were e
                continue;
            }
        }
        bool is_root = !at->ParentElement();
        if (root_only) {
            if (is_root) return at;
            continue;
        }
        if (box->GetContainer() && (!positioned || is_root || box->IsPositioned())) return at;
        // A positioned box answers even without a container of its own. For an element in a
        // positioned SPAN without a container, inside a plain DIV with one, positioned gives SPAN
        // and otherwise DIV.
        if (positioned && box->IsPositioned()) return at;
    }
    return nullptr;
}

MarkupElement* FindAncestorTableElement(const MarkupElement* e) {
    for (MarkupElement* at = FindContainerElement(e, false, false, false); at;
         at = FindContainerElement(at, false, false, false))
        if (BoxFaceOf(at)->GetTableContent()) return at;
    return nullptr;
}

TableContent* FindAncestorTableContent(const MarkupElement* e) {
    const MarkupElement* table = FindAncestorTableElement(e);
    return table ? BoxFaceOf(table)->GetTableContent() : nullptr;
}

// Tables and other containers met on the way do not stop the search.
LayoutBoxFace* FindAncestorBoxOfKind(const MarkupElement* e) {
    for (MarkupElement* at = FindContainerElement(e, false, false, false); at;
         at = FindContainerElement(at, false, false, false))
        if (LayoutBoxFace* box = BoxFaceOf(at); box->IsTableRowGroup()) return box;
    return nullptr;
}

// The document and the content let go while the box still exists, and the element's pointer is
// nulled right after the delete. The descent continues just through children that have a box.
void DeleteLayoutBox(MarkupElement* element, LayoutDocument* document, bool unregister) {
    if (LayoutBoxFace* box = BoxFaceOf(element)) {
        if (document) {
            document->ElementLayoutDropped(element, unregister);
            box->DetachContent(document);
            // A new box fits the object to its lines afresh.
            if (box->IsReplacedKind()) ClearLineFitHint(element);
        }
        delete box;
        element->SetLayoutBox(nullptr);
    }
    for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (child->GetLayoutBox()) DeleteLayoutBox(child, document, unregister);
}

void ClearLineFitHint(MarkupElement* element) {
    const int space = element->NamespaceIndex();
    // The hint is set to 0 rather than removed, and an element that never had one gets none.
    if (element->HasAttr(kAttrLineFit, space)) (void)element->SetAttr(kAttrLineFit, kValueNumber, 0, false, space, false);
}

// Select list, parent and sibling are dealt with first, because FixLinksOnRemove takes the element
// out of the tree and they could not be found afterwards.
void RemoveLayoutBox(MarkupElement* element, DocumentTree* tree) {
    if (element->IsHtmlType(kTagOption)) {
        for (MarkupElement* at = element->ParentElement(); at; at = at->ParentElement()) {
            // The nearest SELECT alone is told, and just when it has a box.
            if (!at->IsHtmlType(kTagSelect)) continue;
            if (LayoutBoxFace* select = BoxFaceOf(at)) select->RemoveOption(element);
            break;
        }
    }
    if (tree) {
        MarkupElement* parent = element->ParentElement();
        if (parent && parent->InsertedBy() == kInsertedByLayout) {
            parent->MarkForRestyle(tree, 0);
        } else if (MarkupElement* next = element->NextSiblingElement()) {
            // A maximum of 0 leaves the sibling unmarked; a maximum of 3 marks it with 2.
            if (int value = tree->GetMaxSheetValue()) next->MarkForRestyle(tree, value - 1);
        }
    }
    element->FixLinksOnRemove(tree, nullptr);
}

// Unlike the positioned container walk, this one does not fall back on the root: without an
// out-of-flow ancestor the answer is null.
MarkupElement* FindContainingBlockElement(const MarkupElement* e) {
    for (MarkupElement* at = e->ParentElement(); at; at = at->ParentElement()) {
        if (IsPassedOver(at, e)) continue;
        LayoutBoxFace* box = BoxFaceOf(at);
        if (box && box->IsOutOfFlow()) return at;
    }
    return nullptr;
}

}  // namespace velka
