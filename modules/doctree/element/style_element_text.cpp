/*
 * Keeps the text pieces stored on an element in step with its text children, and removes children
 * that carry the parser flag together with what hangs below them.
 */
#include "core/status.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/layout_box_queries.h"

namespace velka {

ContentPieceList* MarkupElement::ContentPieces() const {
    return reinterpret_cast<ContentPieceList*>(GetAttr(kAttrContentPieces, kValueContentPieces, 0, kNsHtml));
}

int MarkupElement::RefreshStyleText() {
    ContentPieceList* pieces = ContentPieces();
    if (!pieces) return kStatusOk;
    // Emptied first, so a repeated call does not double the text; running out of memory leaves the
    // pieces added so far.
    pieces->DeleteAll();
    for (const MarkupElement* child = FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (!child->IsTextNode() || !child->Text()) continue;
        ContentPiece* piece = ContentPiece::Create(child->Text(), child->TextLength());
        if (!piece) return kStatusOutOfMemory;
        piece->AppendTo(pieces);
    }
    return kStatusOk;
}

void MarkupElement::DropGeneratedChildren(DocumentTree* tree) {
    for (MarkupElement* child = FirstChildElement(); child;) {
        // Read before the child may be deleted. Children without the flag stay, and their own
        // children are not searched.
        MarkupElement* next = child->NextSiblingElement();
        if (GlobalLayoutBoxQueries) GlobalLayoutBoxQueries->DropCounterEntries(child, tree);
        if (child->GetAttr(kAttrParserFlag, kValueBoolean, 0, kNsHtml)) {
            child->DropGeneratedChildren(tree);
            DeleteElementSubtree(child);
        }
        child = next;
    }
}

}  // namespace velka
