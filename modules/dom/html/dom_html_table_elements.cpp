/*
 * Answers scripts' questions about HTML tables and changes their structure: the caption, head and
 * foot, the rows and cells and their indexes. Reads and assignments arrive through the GetAtom and
 * PutAtom overrides, which handle their own atoms and pass the rest to DomHtmlElement. Parts,
 * counts and positions are worked out from the markup tree at the time of the call, so they follow
 * earlier changes. New elements go through MakeChildElement, which, like the removals, calls
 * DomCountChange on the owner once the tree has been touched. Insertions by index take their
 * container from an existing item, so a new row lands in that item's section.
 */
#include "dom/html/dom_html_table_elements.h"

#include <initializer_list>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "dom/collections/dom_collection_filters.h"
#include "dom/html/html_item_walk.h"
#include "dom/html/html_part_replacement.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// The nearest actual ancestor of one of the HTML types, stopping (null)
// at an HTML TABLE that is not itself wanted.
MarkupElement* EnclosingOf(const MarkupElement* element, int first, int second, int third) {
    // The wanted types are tested before the stop at TABLE, so asking for kTagTable finds the
    // nearest table, while asking for a section or a TR never climbs out of the table around the
    // element. A caller that wants one type passes it three times.
    for (MarkupElement* up = element ? element->ParentActual() : nullptr; up; up = up->ParentActual()) {
        if (!up->IsHtml()) continue;
        const int type = up->Type();
        if (type == first || type == second || type == third) return up;
        if (type == kTagTable) return nullptr;
    }
    return nullptr;
}

int IndexAnswer(HostValue* out, int index) {
    DomSetReturnNumber(out, index);
    return kGetFound;
}

// Makes an HTML element of the tag and inserts it; 0, -1 without tree,
// -2.
int MakeChildElement(DomNode* owner, MarkupElement* container, const char16_t* tag, MarkupElement* before,
                     MarkupElement*& out) {
    // Cleared first, so that a failed return leaves the caller with null and not with an old
    // pointer.
    out = nullptr;
    DocumentTree* tree = owner->Tree();
    if (!tree || !container) return kStatusFailed;
    MarkupElement* made = nullptr;
    VELKA_RETURN_IF_FAILED(MarkupElement::DomCreateElement(tree, tag, container->NamespaceIndex(), made));
    const int status = container->DomInsertChild(tree, made, before);
    DomCountChange(owner);
    // An element that failed to get a parent belongs to nobody and is freed here. One that did get
    // a parent stays in the tree and is handed out together with the failed status, so callers
    // look at both the status and the pointer.
    if (status < 0 && !made->Parent()) {
        DeleteElementSubtree(made);
        return status;
    }
    out = made;
    return status;
}

}  // namespace

unsigned DomInsertNewElement(DomNode* owner, MarkupElement* container, const char16_t* tag, MarkupElement* before,
                             HostValue* result) {
    MarkupElement* made = nullptr;
    const int status = MakeChildElement(owner, container, tag, before, made);
    // Lack of memory is reported even when the element did get into the tree; after other failures
    // an element that was placed is still the answer.
    if (status == kStatusOutOfMemory) return kCallNoMemory;
    if (!made) return kCallValue;
    return DomGetResultToCallFlags(owner->SetElementResult(result, made));
}

unsigned DomInsertItem(DomHtmlElement* owner, int kind, const char16_t* tag, int index, HostValue* result) {
    MarkupElement* root = owner->GetMarkupElement();
    if (!root) return kCallValue;
    const int count = DomCountItems(root, kind);
    // With three items, -1 becomes 3 and appends, 1 goes before the second item, and 4 or -2
    // throws. With no items, -1 and 0 both append to the root.
    if (index == -1) index = count;
    if (index < 0 || index > count) return DomThrowExceptionForCall(owner, DomExceptionCode::kIndexSize, result);
    MarkupElement* before = index < count ? DomItemAt(root, kind, index) : nullptr;
    // The item found need not be a direct child of the root, so the new element goes under that
    // item's own parent; the root serves only for appending.
    return DomInsertNewElement(owner, before ? before->ParentActual() : root, tag, before, result);
}

unsigned DomDeleteItem(DomHtmlElement* owner, int kind, int index, HostValue* result) {
    MarkupElement* root = owner->GetMarkupElement();
    DocumentTree* tree = owner->Tree();
    if (!root || !tree) return kCallValue;
    const int count = DomCountItems(root, kind);
    // In an empty root -1 stays -1, finds no item and throws, whereas the same index is accepted
    // for an insertion.
    if (index == -1) index = count - 1;
    MarkupElement* item = index >= 0 && index < count ? DomItemAt(root, kind, index) : nullptr;
    if (!item) return DomThrowExceptionForCall(owner, DomExceptionCode::kIndexSize, result);
    const int status = DomRemoveTreeNode(item, tree);
    DomCountChange(owner);
    return DomStatusToCallFlags(status);
}

MarkupElement* DomHtmlTableElement::FindPart(int type) const {
    MarkupElement* table = GetMarkupElement();
    // Looks at direct children only, so the parts of a table nested in a cell are not found. Of
    // several parts of one type the first counts.
    for (MarkupElement* child = table ? table->FirstChildActual() : nullptr; child;
         child = child->NextSiblingActual())
        if (child->IsHtmlType(type)) return child;
    return nullptr;
}

MarkupElement* DomHtmlTableElement::PlaceOfPart(int type) const {
    // A caption goes before the head, the foot or the first body, the head
    // before the foot or the first body, the foot before the first body; a
    // body made for rows before the foot.
    auto first_of = [this](std::initializer_list<int> types) -> MarkupElement* {
        // The types are tried in the order given and the first one the table has decides the
        // place. With a foot and a body, a new caption goes before the foot; with none of them,
        // null puts it at the end.
        for (const int wanted : types)
            if (MarkupElement* part = FindPart(wanted)) return part;
        return nullptr;
    };
    switch (type) {
        case kTagCaption:
            return first_of({kTagThead, kTagTfoot, kTagTbody});
        case kTagThead:
            return first_of({kTagTfoot, kTagTbody});
        case kTagTfoot:
            return first_of({kTagTbody});
        default:
            return first_of({kTagTfoot});
    }
}

unsigned DomHtmlTableElement::CreatePart(int type, HostValue* result) {
    // An existing part is returned as it is and the tree stays unchanged. The type must be
    // CAPTION, THEAD or TFOOT, since the tag choice below turns anything else into a tfoot.
    if (MarkupElement* part = FindPart(type)) return DomGetResultToCallFlags(SetElementResult(result, part));
    const char16_t* tag = type == kTagCaption ? u"caption" : type == kTagThead ? u"thead" : u"tfoot";
    return DomInsertNewElement(this, GetMarkupElement(), tag, PlaceOfPart(type), result);
}

unsigned DomHtmlTableElement::DeletePart(int type) {
    MarkupElement* part = FindPart(type);
    DocumentTree* tree = Tree();
    // A missing part is no error for the script: the call ends without an exception, unlike a row
    // index out of range.
    if (!part || !tree) return kCallValue;
    const int status = DomRemoveTreeNode(part, tree);
    DomCountChange(this);
    return DomStatusToCallFlags(status);
}

unsigned DomHtmlTableElement::InsertRow(int index, HostValue* result) {
    MarkupElement* table = GetMarkupElement();
    if (!table) return kCallValue;
    const int count = DomCountItems(table, kClassRows);
    if (index < -1 || index > count) return DomThrowExceptionForCall(this, DomExceptionCode::kIndexSize, result);
    if (count > 0) {
        // Appending uses the parent of the last row, where DomInsertItem would put the row
        // directly under the table. With three rows, both -1 and 3 place the new one at the end of
        // the parent of row 2.
        if (index == -1 || index == count) {
            MarkupElement* last = DomItemAt(table, kClassRows, count - 1);
            return DomInsertNewElement(this, last->ParentActual(), u"tr", nullptr, result);
        }
        MarkupElement* before = DomItemAt(table, kClassRows, index);
        return DomInsertNewElement(this, before->ParentActual(), u"tr", before, result);
    }
    // A table without rows gets them in its first body, made when missing.
    MarkupElement* body = FindPart(kTagTbody);
    // Only -1 and 0 get this far when there are no rows. If the body can't be made for a reason
    // other than memory, it stays null, and DomInsertNewElement then ends with kCallValue.
    if (!body && MakeChildElement(this, table, u"tbody", PlaceOfPart(kTagTbody), body) == kStatusOutOfMemory)
        return kCallNoMemory;
    return DomInsertNewElement(this, body, u"tr", nullptr, result);
}

int DomHtmlTableElement::PutPart(int type, HostValue* value) {
    // The place comes from the same PlaceOfPart that CreatePart uses, so both follow one order of
    // parts.
    return DomReplacePart(this, OwnerDocument(), GetMarkupElement(), type, FindPart(type), PlaceOfPart(type), value);
}

int DomHtmlTableElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomCaption:
            return SetElementResult(out, FindPart(kTagCaption));
        case kAtomTHead:
            return SetElementResult(out, FindPart(kTagThead));
        case kAtomTFoot:
            return SetElementResult(out, FindPart(kTagTfoot));
        case kAtomRows:
            // Rows and bodies are kept under separate indexes of the engine object, so that one
            // collection is not returned for the other.
            return GetCachedCollection(kCachedRows, kClassRows, "HTMLCollection", out);
        case kAtomTBodies:
            return GetCachedCollection(kCachedBodies, kClassBodies, "HTMLCollection", out);
        default:
            return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    }
}

int DomHtmlTableElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomCaption:
            return PutPart(kTagCaption, value);
        case kAtomTHead:
            return PutPart(kTagThead, value);
        case kAtomTFoot:
            return PutPart(kTagTfoot, value);
        case kAtomRows:
        // Caught here so that an assignment doesn't reach the general handling in DomHtmlElement.
        case kAtomTBodies:
            return DomRefuseReadOnlyPut(this, value);
        default:
            return DomHtmlElement::PutAtom(atom, value, origin, runtime);
    }
}

int DomHtmlTableSectionElement::GetAtom(int atom, HostValue* out, ScriptObject* origin,
                                        ScriptGlobalContext* runtime) {
    if (atom == kAtomRows) return GetCachedCollection(kCachedRows, kClassRows, "HTMLCollection", out);
    return DomHtmlElement::GetAtom(atom, out, origin, runtime);
}

int DomHtmlTableSectionElement::PutAtom(int atom, HostValue* value, ScriptObject* origin,
                                        ScriptGlobalContext* runtime) {
    if (atom == kAtomRows) return DomRefuseReadOnlyPut(this, value);
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

int DomHtmlTableRowElement::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    MarkupElement* row = GetMarkupElement();
    switch (atom) {
        case kAtomCells:
            return GetCachedCollection(kCachedCells, kClassCells, "HTMLCollection", out);
        case kAtomRowIndex:
            return IndexAnswer(out, DomIndexOfItem(EnclosingOf(row, kTagTable, kTagTable, kTagTable), kClassRows, row));
        case kAtomSectionRowIndex: {
            // A row directly under its table has no section and is counted among the table's rows.
            // The search stops at that table, so a section of an outer table is not taken by
            // mistake. A row that is third in its table and first in its TBODY answers 2 for
            // rowIndex and 0 here.
            MarkupElement* section = EnclosingOf(row, kTagTbody, kTagThead, kTagTfoot);
            if (!section) section = EnclosingOf(row, kTagTable, kTagTable, kTagTable);
            return IndexAnswer(out, DomIndexOfItem(section, kClassRows, row));
        }
        default:
            return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    }
}

int DomHtmlTableRowElement::PutAtom(int atom, HostValue* value, ScriptObject* origin, ScriptGlobalContext* runtime) {
    if (atom == kAtomCells || atom == kAtomRowIndex || atom == kAtomSectionRowIndex)
        return DomRefuseReadOnlyPut(this, value);
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

int DomHtmlTableCellElement::GetAtom(int atom, HostValue* out, ScriptObject* origin,
                                     ScriptGlobalContext* runtime) {
    if (atom != kAtomCellIndex) return DomHtmlElement::GetAtom(atom, out, origin, runtime);
    MarkupElement* cell = GetMarkupElement();
    // The search for the TR ends at the nearest table, so a cell outside a row doesn't count
    // itself in the row of an outer table.
    return IndexAnswer(out, DomIndexOfItem(EnclosingOf(cell, kTagTr, kTagTr, kTagTr), kClassCells, cell));
}

int DomHtmlTableCellElement::PutAtom(int atom, HostValue* value, ScriptObject* origin,
                                     ScriptGlobalContext* runtime) {
    if (atom == kAtomCellIndex) return DomRefuseReadOnlyPut(this, value);
    return DomHtmlElement::PutAtom(atom, value, origin, runtime);
}

}  // namespace velka
