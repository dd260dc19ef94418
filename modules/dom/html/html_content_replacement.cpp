#include "dom/html/html_content_replacement.h"

#include <algorithm>
#include <string>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "dom/element/dom_element.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// Text nodes made from a script's text hold at most this many units each.
constexpr int kTextPiece = 32000;

bool SameWithoutCase(const char16_t* text, const char* name) {
    for (; *name; ++text, ++name) {
        char16_t c = *text;
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<char16_t>(*name)) return false;
    }
    return *text == 0;
}

bool NeedsParent(DomAdjacentPlace place) {
    return place == DomAdjacentPlace::kBeforeBegin || place == DomAdjacentPlace::kAfterEnd ||
           place == DomAdjacentPlace::kWhole;
}

// A detached holder of the new nodes: for markup an element of the
// context's kind (so that the markup is read as it would be there), for
// text a container. The markup's holder lies in an APPLET, where the parser
// starts no script: the scripts of the markup start when they are inserted
// into the document, and the parse reads the whole text.
int MakeHolder(DocumentTree* tree, const MarkupElement* context, bool markup, MarkupElement*& out) {
    out = nullptr;
    if (!markup) return DomMakeContainer(tree, out);
    MarkupElement* inert = nullptr;
    VELKA_RETURN_IF_FAILED(MarkupElement::DomCreateElement(tree, u"applet", kNsHtml, inert));
    const char16_t* name = context->Type() == kElementRoot ? nullptr : context->GetTagName();
    const int status = MarkupElement::DomCreateElement(tree, name ? name : u"div",
                                                       name ? context->NamespaceIndex() : kNsHtml, out);
    if (status < 0) {
        DomFreeDetachedTree(inert);
        out = nullptr;
        return status;
    }
    out->AppendTo(inert);
    return kStatusOk;
}

int FillHolder(DocumentTree* tree, MarkupElement* holder, const char16_t* text, bool markup) {
    const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    if (markup) return holder->ParseMarkupInto(tree, text, length);
    for (int at = 0; at < length; at += kTextPiece) {
        const std::u16string piece(text + at, static_cast<std::size_t>(std::min(kTextPiece, length - at)));
        MarkupElement* node = nullptr;
        VELKA_RETURN_IF_FAILED(MarkupElement::DomCreateTextOrComment(tree, piece.c_str(), false, false, node));
        node->AppendTo(holder);
    }
    return kStatusOk;
}

// The wrappers of a moved subtree take the in-document state of their new
// place.
void MarkWrappers(MarkupElement* top, bool in_document) {
    const TreeNode* end = top->NextSkipChildren();
    for (TreeNode* walk = top; walk && walk != end; walk = walk->Next())
        if (DomNode* wrapper = static_cast<MarkupElement*>(walk)->ScriptNode())
            wrapper->SetInDocument(in_document, false);
}

// Whether the page's parser still inserts into the subtree that goes.
bool HoldsParser(DocumentTree* tree, const MarkupElement* element, DomAdjacentPlace place) {
    const MarkupElement* insertion = tree->InsertionElement();
    if (!insertion) return false;
    if (place == DomAdjacentPlace::kWhole) return element->IsAncestorOf(insertion);
    return place == DomAdjacentPlace::kContent && insertion != element && element->IsAncestorOf(insertion);
}

}  // namespace

bool DomAdjacentPlaceOf(const char16_t* where, DomAdjacentPlace& out) {
    if (!where) return false;
    static constexpr struct {
        const char* name;
        DomAdjacentPlace place;
    } kPlaces[] = {{"BEFOREBEGIN", DomAdjacentPlace::kBeforeBegin},
                   {"AFTERBEGIN", DomAdjacentPlace::kAfterBegin},
                   {"BEFOREEND", DomAdjacentPlace::kBeforeEnd},
                   {"AFTEREND", DomAdjacentPlace::kAfterEnd}};
    for (const auto& entry : kPlaces) {
        if (SameWithoutCase(where, entry.name)) {
            out = entry.place;
            return true;
        }
    }
    return false;
}

int DomInsertAdjacent(DomElement* object, DomAdjacentPlace place, const char16_t* text, bool markup) {
    MarkupElement* element = object->GetMarkupElement();
    DocumentTree* tree = object->Tree();
    if (!element || !tree || !text) return kStatusOk;
    MarkupElement* parent = element->ParentActual();
    if (NeedsParent(place)) {
        if (!parent) return kStatusOk;
        if (parent == tree->GetRootElement()) return static_cast<int>(DomExceptionCode::kHierarchyRequest);
    }
    if (HoldsParser(tree, element, place)) return kStatusOk;
    MarkupElement* holder = nullptr;
    VELKA_RETURN_IF_FAILED(MakeHolder(tree, NeedsParent(place) ? parent : element, markup, holder));
    int status = FillHolder(tree, holder, text, markup);
    if (status == kStatusOutOfMemory) {
        DomFreeDetachedTree(DomTreeTop(holder));
        return status;
    }
    // The place the new nodes go: a container and the node they go before.
    MarkupElement* container = NeedsParent(place) ? parent : element;
    MarkupElement* before = nullptr;
    switch (place) {
        case DomAdjacentPlace::kBeforeBegin:
            before = element;
            break;
        case DomAdjacentPlace::kAfterBegin:
            before = element->FirstChildActual();
            break;
        case DomAdjacentPlace::kAfterEnd:
        case DomAdjacentPlace::kWhole:
            before = element->NextSiblingActual();
            break;
        default:
            break;
    }
    status = kStatusOk;
    if (place == DomAdjacentPlace::kContent) {
        while (MarkupElement* child = element->FirstChildActual()) {
            if ((status = DomRemoveTreeNode(child, tree)) < 0) break;
        }
    } else if (place == DomAdjacentPlace::kWhole) {
        status = object->RemoveFromParent();
    }
    DocumentScripting* environment = object->Environment();
    const bool in_document = tree->GetRootElement() && tree->GetRootElement()->IsAncestorOf(container);
    while (MarkupElement* node = status >= 0 ? holder->FirstChildElement() : nullptr) {
        status = container->DomInsertChild(tree, node, before && before->Parent() == container ? before : nullptr);
        if (environment) environment->CountChange();
        MarkWrappers(node, in_document);
    }
    DomFreeDetachedTree(DomTreeTop(holder));
    return status == kStatusOutOfMemory ? status : kStatusOk;
}

}  // namespace velka
