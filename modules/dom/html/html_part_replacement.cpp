/*
 * Puts a script-supplied element into a container as its part of a given type, replacing the
 * current one if there is one. All checks come before the first change to the tree, so a rejected
 * value leaves it untouched.
 */
#include "dom/html/html_part_replacement.h"

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node.h"
#include "dom/object/dom_results.h"

namespace velka {

void DomCountChange(DomNode* node) {
    if (DocumentScripting* environment = node->Environment()) environment->CountChange();
}

int DomReplacePart(DomNode* self, DomDocument* owner, MarkupElement* container, int type, MarkupElement* existing,
                   MarkupElement* place, HostValue* value) {
    DomNode* node = DomNodeOf(*value);
    MarkupElement* element = node ? node->GetMarkupElement() : nullptr;
    DocumentTree* tree = self->Tree();
    if (!element || !node->IsOfType(kDomHtmlElement) || !element->IsHtmlType(type) || !container ||
        element->IsAncestorOf(container))
        return DomThrowExceptionForPut(self, DomExceptionCode::kHierarchyRequest, value);
    if (node->OwnerDocument() != owner) return DomThrowExceptionForPut(self, DomExceptionCode::kWrongDocument, value);
    // Assigning the part already in place succeeds without moving it.
    if (existing == element || !tree) return kPutDone;
    if (element->Parent()) {
        if (const int status = node->RemoveFromParent(); status == kStatusOutOfMemory) return kPutNoMemory;
    }
    // The old part is removed only after this, because it marks the position for the new one.
    int status = container->DomInsertChild(tree, element, existing ? existing : place);
    DomCountChange(self);
    const MarkupElement* root = tree->GetRootElement();
    // The container may itself be outside the document, so the flag depends on whether the root is
    // or encloses it.
    node->SetInDocument(root && (root == container || root->IsAncestorOf(container)), true);
    if (status >= 0 && existing) status = DomRemoveTreeNode(existing, tree);
    DomCountChange(self);
    return status == kStatusOutOfMemory ? kPutNoMemory : kPutDone;
}

}  // namespace velka
