/*
 * Implements the document node over one of two trees: a container the object owns when a script
 * made it, or the environment's parsed tree when it is the page's own document. GetContainer
 * chooses between them, and the search for the document element and the garbage-collection marking
 * both go through it. Create binds a script-made document to the runtime before giving it a
 * container. The page's doctype object is made only when first asked for, and properties not
 * handled here pass to DomNode.
 */
#include "dom/document/dom_document.h"

#include <new>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "documents/document/top_level_document.h"
#include "dom/document/dom_document_type.h"
#include "dom/document/dom_html_document.h"
#include "dom/document/dom_implementation.h"
#include "dom/environment/document_scripting.h"
#include "dom/node/dom_node_objects.h"
#include "dom/object/dom_atoms.h"
#include "dom/object/dom_global_context.h"
#include "dom/object/dom_results.h"

namespace velka {

namespace {

// The root and the types from kElementText up to, but not including, kElementUnknown are not
// elements; kElementUnknown itself counts as one.
bool IsElementNode(const MarkupElement* node) {
    const int type = node->Type();
    return type != kElementRoot && (type < kElementText || type >= kElementUnknown);
}

}  // namespace

// Internally a document is its own owner, although GetAtom answers null when a script reads
// ownerDocument.
DomDocument::DomDocument() : DomNode(kDocumentNode) {
    SetOwnerDocument(this);
    SetInDocument(true, false);
}

DomDocument::~DomDocument() {
    MarkupElement* container = container_;
    // Cleared before the tree is freed, so a call back into this object during the freeing finds
    // no container.
    container_ = nullptr;
    if (container) DomFreeDetachedTree(container);
}

int DomDocument::Create(DomImplementation* implementation, bool html, DomDocument*& out) {
    out = nullptr;
    DomGlobalContext* runtime = implementation->GetDomRuntime();
    if (!runtime) return kStatusFailed;
    DomDocument* document = html ? new (std::nothrow) DomHtmlDocument : new (std::nothrow) DomDocument;
    if (!document) return kStatusOutOfMemory;
    ScriptObject* prototype = runtime->GetPrototype(html ? kProtoHtmlDocument : kProtoDocument);
    if (!prototype || document->Bind(runtime, prototype, html ? "HTMLDocument" : "Document", true) < 0) {
        if (!document->EngineObject()) delete document;
        return kStatusOutOfMemory;
    }
    document->implementation_ = implementation;
    DocumentScripting* environment = runtime->GetEnvironment();
    // The document has its engine object by now, so a failure from here on returns without
    // deleting it.
    if (DomMakeContainer(environment ? environment->GetDocumentTree() : nullptr, document->container_) < 0)
        return kStatusOutOfMemory;
    document->container_->SetScriptNode(document);
    out = document;
    return kStatusOk;
}

// An owned container comes first. After TakeContainer the page's document falls through to the
// parsed tree, while any other document has no container and gets null.
MarkupElement* DomDocument::GetContainer() const {
    if (container_) return container_;
    if (!IsEnvironmentDocument()) return nullptr;
    DocumentTree* tree = Tree();
    return tree ? tree->GetRootElement() : nullptr;
}

MarkupElement* DomDocument::TakeContainer() {
    MarkupElement* container = container_;
    container_ = nullptr;
    return container;
}

bool DomDocument::IsEnvironmentDocument() const {
    DocumentScripting* environment = Environment();
    return environment && environment->GetDocumentObject() == this;
}

MarkupElement* DomDocument::DocumentElement() const {
    MarkupElement* container = GetContainer();
    // Nodes before the root element, such as text, are passed over; an empty container gives null.
    for (MarkupElement* child = container ? container->FirstChildActual() : nullptr; child;
         child = child->NextSiblingActual())
        if (IsElementNode(child)) return child;
    return nullptr;
}

// The first doctype stays: once one is set, a later given one is ignored. For a page without a
// declared name nothing is stored, so the next call looks at the tree again.
int DomDocument::EnsureDoctype(DomDocumentType* given) {
    if (doctype_) return kStatusOk;
    if (!given && IsEnvironmentDocument()) {
        DocumentTree* tree = Tree();
        if (!tree || !tree->DoctypeName()) return kStatusOk;
        if (const int status = DomDocumentType::Create(
                Runtime(), tree->DoctypeName(), tree->DoctypePublicId(), tree->DoctypeSystemId(), given);
            status < 0)
            return status;
    }
    if (!given) return kStatusOk;
    doctype_ = given;
    given->SetOwnerDocument(this);
    return kStatusOk;
}

int DomDocument::GetAtom(int atom, HostValue* out, ScriptObject* origin, ScriptGlobalContext* runtime) {
    switch (atom) {
        case kAtomNodeName:
            DomSetReturnString(out, u"#document");
            return kGetFound;
        case kAtomDocumentElement:
            return SetElementResult(out, DocumentElement());
        case kAtomDoctype:
            // Only out of memory fails the read; after any other failure the script sees a null
            // doctype.
            if (EnsureDoctype(nullptr) == kStatusOutOfMemory) return kGetNoMemory;
            DomSetReturnObject(out, doctype_);
            return kGetFound;
        case kAtomImplementation:
            DomSetReturnObject(out, implementation_);
            return kGetFound;
        case kAtomDefaultView:
        case kAtomParentWindow: {
            DocumentScripting* environment = Environment();
            // The environment needs no null check here, since IsEnvironmentDocument is true only
            // when there is one. A script-made document has a null window.
            DomSetReturnObject(out, IsEnvironmentDocument() ? environment->GetWindow() : nullptr);
            return kGetFound;
        }
        case kAtomReadyState: {
            DocumentScripting* environment = Environment();
            TopLevelDocument* document = IsEnvironmentDocument() ? environment->GetDocument() : nullptr;
            // A script-made document has no loading page behind it and so reads "complete" at
            // once.
            DomSetReturnString(out, document && !document->IsLoaded(1) ? u"interactive" : u"complete");
            return kGetFound;
        }
        case kAtomOwnerDocument:
        case kAtomParentNode:
            if (out) *out = HostValue::Null();
            return kGetFound;
        case kAtomChildNodes:
            return GetChildNodes(out, true);
        default:
            return DomNode::GetAtom(atom, out, origin, runtime);
    }
}

// The doctype and implementation are held by plain pointers, so they must be marked here, or the
// collector could free objects this document still points to.
void DomDocument::GcTrace() {
    DomNode::GcTrace();
    DomMarkKeptWrappers(GetContainer());
    if (doctype_) (void)doctype_->MarkEngineObject();
    if (implementation_) (void)implementation_->MarkEngineObject();
}

}  // namespace velka
