/*
 * Builds style sheets from the text pieces of STYLE and LINK elements. ParseStyleElements walks a
 * subtree and calls BuildStyleSheet for each complete STYLE that has no sheet yet; BuildStyleSheet
 * makes the sheet, enters it in the tree, has ParsePieces fill it and records it on the element. A
 * sheet that cannot be kept is taken out of the tree again.
 */
#include <memory>
#include <new>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/style_sources.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/style_services.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

int CountPieces(const ContentPieceList& pieces) {
    int count = 0;
    for (const ListLink* link = pieces.First(); link; link = link->Next()) ++count;
    return count;
}

// The pieces of the text list handed to the style side's parser.
int ParsePieces(AuthorSheet* sheet, DocumentTree* tree, const ContentPieceList& list, int media_bits) {
    const int count = CountPieces(list);
    // The arrays only point at the text of the list's pieces, so the list must not change during
    // the parse.
    std::unique_ptr<const char16_t*[]> pieces(new (std::nothrow) const char16_t*[count]);
    std::unique_ptr<int[]> lengths(new (std::nothrow) int[count]);
    if (!pieces || !lengths) return kStatusOutOfMemory;
    int i = 0;
    for (const ListLink* link = list.First(); link; link = link->Next(), ++i) {
        pieces[i] = static_cast<const ContentPiece*>(link)->Text();
        lengths[i] = static_cast<const ContentPiece*>(link)->Length();
    }
    return GlobalStyleServices->ParseStyleSheetData(sheet, tree, pieces.get(), lengths.get(), count, media_bits);
}

}  // namespace

int MarkupElement::ParseStyleElements(DocumentTree* tree) {
    for (TreeNode* node = Next(); node && IsAncestorOf(static_cast<MarkupElement*>(node)); node = node->Next()) {
        auto* style = static_cast<MarkupElement*>(node);
        if (!style->IsHtmlType(kTagStyle) || !style->IsComplete() ||
            style->GetAttr(kAttrStyleSheet, kValueStyleSheet, 0, kNsHtml))
            continue;
        // Only running out of memory ends the walk; a STYLE without text answers kStatusFailed and
        // is passed over.
        if (style->BuildStyleSheet(tree, false) == kStatusOutOfMemory) return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int MarkupElement::BuildStyleSheet(DocumentTree* tree, bool mark_changed) {
    if (!tree || !(IsHtmlType(kTagStyle) || IsHtmlType(kTagLink))) return kStatusFailed;
    const ContentPieceList* text = ContentPieces();
    if (!text || text->IsEmpty() || !GlobalStyleServices) return kStatusFailed;
    // A LINK's sheet gets the URL in its HREF, a STYLE's the base URL of the document.
    const UrlHandle* url = IsHtmlType(kTagLink)
                               ? reinterpret_cast<const UrlHandle*>(GetAttr(kAttrHref, kValueUrl, 0, NamespaceIndex()))
                               : tree->BaseUrl();
    AuthorSheet* sheet = GlobalStyleServices->CreateStyleSheet(this, url, tree, mark_changed);
    if (!sheet) return kStatusOutOfMemory;
    DropGeneratedChildren(tree);
    // The element's former sheet goes before the new one is added, since the same call afterwards
    // would take out the new one.
    tree->RemoveStyleSheetOf(this, false);
    // Asked before the sheet is added. When author sheets do not apply, the sheet is still parsed,
    // then removed, and the answer is kStatusOk unless memory ran out.
    const bool applied = tree->AuthorSheetsApply();
    tree->AddAuthorSheet(sheet);
    const int media = static_cast<int>(GetAttr(kAttrMedia, kValueNumber, 0, NamespaceIndex()));
    const int status = ParsePieces(sheet, tree, *text, media);
    if (status == kStatusOutOfMemory || !applied) {
        tree->RemoveStyleSheetOf(this, false);
        return status == kStatusOutOfMemory ? status : kStatusOk;
    }
    // Once this attribute is set, ParseStyleElements skips the element.
    if (SetAttr(kAttrStyleSheet, kValueStyleSheet, reinterpret_cast<std::intptr_t>(sheet), false, kNsHtml, false) < 0) {
        tree->RemoveStyleSheetOf(this, false);
        return kStatusOutOfMemory;
    }
    if (sheet->IsEnabled() && tree->GetRootElement()) tree->GetRootElement()->MarkForRestyle(tree, 0);
    return kStatusOk;
}

}  // namespace velka
