/*
 * Exchanges the page's document object for one a script made, in an order that matters. The shown
 * nodes are first detached through the old document's objects, then the environment is switched to
 * the given document, and last the given document's own nodes move from its former container into
 * the shown tree. The emptied container is freed at the end.
 */
#include "dom/window/window_document_replacement.h"

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "dom/document/dom_document.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_results.h"
#include "dom/window/dom_window.h"

namespace velka {

namespace {

// Moves every child of the container into the document, in order; 0 or a
// negative status (the children not moved stay in the container).
int MoveChildrenInto(MarkupElement* container, DomDocument* document) {
    // Inserting takes the child out of the container, so the next one becomes the first and the
    // order is kept.
    while (MarkupElement* child = container->FirstChildActual()) {
        DomNode* wrapper = nullptr;
        VELKA_RETURN_IF_FAILED(DomGetNodeObject(document, child, wrapper));
        VELKA_RETURN_IF_FAILED(document->InsertSubtree(wrapper, nullptr));
        // A child that stayed would be fetched again without end.
        if (child->Parent() == container) return kStatusFailed;
    }
    return kStatusOk;
}

}  // namespace

unsigned DomSetWindowDocument(DomWindow* window, HostValue* arguments, int32_t count, ScriptGlobalContext* runtime) {
    DocumentScripting* environment = window->Environment();
    if (!environment || !environment->IsScriptingEnabled()) return kCallValue;
    if (!window->SecurityCheck(runtime)) return kCallSecurityError;
    DomObject* object =
        count >= 1 && arguments[0].type == kHostObject ? DomHostObjectOf(arguments[0].payload.object) : nullptr;
    auto* current = static_cast<DomDocument*>(environment->GetDocumentObject());
    // Anything but another document of this window's runtime changes nothing and gives undefined.
    if (!DomIsOfType(object, kDomDocument) || object == current || object->Runtime() != window->Runtime())
        return kCallValue;
    auto* given = static_cast<DomDocument*>(object);
    MarkupElement* shown = current ? current->GetContainer() : nullptr;
    if (!shown) return kCallValue;
    // The page's nodes leave its tree; their objects stay the old
    // document's.
    while (MarkupElement* child = shown->FirstChildActual()) {
        DomNode* wrapper = nullptr;
        if (const int status = DomGetNodeObject(current, child, wrapper); status < 0)
            return DomStatusToCallFlags(status);
        if (const int status = wrapper->RemoveFromParent(); status < 0) return DomStatusToCallFlags(status);
        // The same guard against an endless loop: the removal must really have taken the child
        // out.
        if (child->Parent() == shown) return kCallValue;
    }
    if (environment->ReplaceDocumentObject(given) < 0) return kCallNoMemory;
    MarkupElement* former = given->TakeContainer();
    const int status = former ? MoveChildrenInto(former, given) : kStatusOk;
    if (former) {
        // The link to the script object is cut before the tree is freed.
        former->SetScriptNode(nullptr);
        DomFreeDetachedTree(former);
    }
    return status == kStatusOutOfMemory ? kCallNoMemory : kCallValue;
}

}  // namespace velka
