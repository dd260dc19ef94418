/*
 * Implements the fragment node, which owns a detached container and answers child reads from it.
 * Create ties the container, the fragment and the owner document together, the destructor frees
 * what is left in the container, and GcTrace keeps the wrappers of the nodes inside marked.
 */
#include "dom/document/dom_document_fragment.h"

#include <new>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

DomDocumentFragment::~DomDocumentFragment() {
    MarkupElement* container = container_;
    container_ = nullptr;
    if (container) DomFreeDetachedTree(container);
}

int DomDocumentFragment::Create(DomNode* context, MarkupElement* container, DomDocumentFragment*& out) {
    out = nullptr;
    DomGlobalContext* runtime = context->GetDomRuntime();
    if (!runtime) {
        DeleteElementSubtree(container);
        return kStatusFailed;
    }
    if (!container && DomMakeContainer(context->Tree(), container) < 0) return kStatusOutOfMemory;
    auto* fragment = new (std::nothrow) DomDocumentFragment;
    ScriptObject* prototype = runtime->GetPrototype(kProtoNode);
    // The container is not yet attached to the fragment at this point, so deleting the fragment
    // does not free it, and the single explicit free below covers both a given and a newly made
    // container.
    if (!fragment || !prototype || fragment->Bind(runtime, prototype, "DocumentFragment", true) < 0) {
        if (fragment && !fragment->EngineObject()) delete fragment;
        DomFreeDetachedTree(container);
        return kStatusOutOfMemory;
    }
    // From here the fragment owns the container, and the link back lets the tree node lead to its
    // wrapper.
    fragment->container_ = container;
    container->SetScriptNode(fragment);
    fragment->SetOwnerDocument(context->OwnerDocument());
    fragment->SetKeepAlive();
    out = fragment;
    return kStatusOk;
}

int DomDocumentFragment::GetAtom(int atom, HostValue* out, ScriptObject* origin,
                                 ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomNodeName:
            DomSetReturnString(out, u"#document-fragment");
            return kGetFound;
        case kAtomFirstChild:
            return SetElementResult(out, container_ ? container_->FirstChildElement() : nullptr);
        case kAtomLastChild:
            return SetElementResult(out, container_ ? container_->LastChildElement() : nullptr);
        default:
            return DomNode::GetAtom(atom, out, origin, runtime);
    }
}

void DomDocumentFragment::GcTrace() {
    DomNode::GcTrace();
    // Ends a possible cycle: if marking the wrappers in the container traces this fragment again,
    // the nested call returns here instead of recursing without end.
    if (IsBeingTraced()) return;
    SetBeingTraced(true);
    DomMarkKeptWrappers(container_);
    SetBeingTraced(false);
}

}  // namespace velka
