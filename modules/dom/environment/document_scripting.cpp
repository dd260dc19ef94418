/*
 * Builds and closes the scripting environment of a document, or of a tree that has none, and
 * connects it to the documents layer. Make creates the environment, and Build fills it in order:
 * runtime and window, document or tree, origin, scheduler, request runner, then the document
 * object. From then on the tree reports its changes through the hooks, which advance the change
 * count and keep the name index current. Shutdown cuts the links to tree and document before it
 * closes the runtime, whose collection later deletes the environment.
 */
#include "dom/environment/document_scripting.h"

#include <new>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "dom/document/dom_html_document.h"
#include "dom/document/dom_implementation.h"
#include "dom/object/dom_global_context.h"
#include "dom/requests/script_request_runner.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/tracker/document_script_tracker.h"
#include "dom/window/dom_window.h"
#include "dom/window/dom_window_proxy.h"

namespace velka {

namespace {

// Without a preference store scripting counts as on; with one, only the value 0 turns it off.
bool ScriptingPreferenceOn() {
    return !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(kPrefScripting) != 0;
}

// The DOM as the documents layer's script side.
class DomScriptingPort final : public DocumentScriptingPort {
public:
    ScriptLoadTracker* CreateLoadTracker(TopLevelDocument* document, DocumentTree* tree) override {
        return new (std::nothrow) DocumentScriptTracker(document, tree);
    }
    int CreateEnvironment(TopLevelDocument* document, ScriptEnvironment*& out) override {
        // A reference to a base class pointer cannot take the derived pointer directly, so a local
        // receives it. It stays null on failure, and so does out.
        DocumentScripting* made = nullptr;
        const int status = CreateDocumentScripting(document, made);
        out = made;
        return status;
    }
    int CreateWindowProxyHandle(DocumentHolder* holder, WindowProxyHandle*& out) override {
        out = nullptr;
        if (!ScriptingPreferenceOn()) return kStatusFailed;
        DomWindowProxy* made = nullptr;
        const int status = DomWindowProxy::Create(holder, made);
        out = made;
        return status;
    }
};

DomScriptingPort GlobalDomScriptingPort;

}  // namespace

DocumentScripting::~DocumentScripting() {
    // The runner was given a bare pointer to the scheduler in Build, so it has to go first.
    request_runner_.reset();
    scheduler_.reset();
}

bool DocumentScripting::IsScriptingEnabled() {
    // An environment made for a bare tree has no document and therefore answers false, as does one
    // that was shut down.
    return runtime_ && runtime_->ready && document_ && ScriptingPreferenceOn();
}

void DocumentScripting::Shutdown() {
    // Threads are stopped while document and runtime are still attached.
    if (scheduler_) scheduler_->Stop(true, true);
    // The tree is found through document_, so this must precede the line that clears it. The hook
    // is removed only if the tree still points here, which leaves a successor's hook alone.
    if (DocumentTree* tree = GetDocumentTree(); tree && tree->Scripting() == this)
        tree->SetScripting(nullptr);
    document_ = nullptr;
    if (runtime_) {
        runtime_->document = nullptr;
        // Closing comes last, after the runtime has lost its pointer to the document.
        runtime_->Close();
    }
}

bool DocumentScripting::IsSameOrigin(const UrlHandle& url) const {
    return document_ && DomSameOriginUrls(document_->Url(), url);
}

DocumentTree* DocumentScripting::GetDocumentTree() const {
    // With a document the tree is asked for anew through its parser driver, and is null while
    // there is no driver. After Shutdown tree_ is null too, unless the environment was made for a
    // bare tree.
    if (!document_) return tree_;
    ParserDriver* driver = document_->GetParserDriver();
    return driver ? driver->GetDocumentTree() : nullptr;
}

int DocumentScripting::NodeInserted(MarkupElement* node, bool) {
    CountChange();
    name_index_.AddSubtree(node);
    // A wrapper made while its node was built (for the node's handler
    // attributes) learns that the node is in the document now.
    DomNode* wrapper = node ? node->ScriptNode() : nullptr;
    auto* document = static_cast<DomDocument*>(document_object_);
    MarkupElement* container = document ? document->GetContainer() : nullptr;
    // A node inserted into a part that does not hang below the document's container is not marked.
    if (wrapper && container && container->IsAncestorOf(node)) wrapper->SetInDocument(true, true);
    return kStatusOk;
}

int DocumentScripting::DocumentElementSet(MarkupElement*) {
    CountChange();
    // The index was gathered under the previous root, so it is dropped as a whole.
    name_index_.Drop();
    return kStatusOk;
}

int DocumentScripting::NamedElementChanged(MarkupElement* element) {
    CountChange();
    name_index_.AddElement(element);
    return kStatusOk;
}

int DocumentScripting::ReplaceDocumentObject(DomObject* document) {
    // The runtime must hold the new object before document_object_ points to it, or the collector
    // could take it.
    if (!runtime_ || runtime_->KeepAlive(document) < 0) return kStatusOutOfMemory;
    document_object_ = document;
    // The window's own "document" property names the new one.
    if (static_cast<DomWindow*>(window_)->DefineProperties(document) < 0) return kStatusOutOfMemory;
    CountChange();
    return kStatusOk;
}

int DocumentScripting::TakeWrittenOrigin() {
    // Only an opaque origin is not that of the address.
    DomOrigin origin = runtime_->GetOrigin();
    // An opaque value of 0 marks an ordinary origin, which needs no replacement.
    if (!document_ || origin.opaque == 0) return kStatusOk;
    DocumentHolder* holder = static_cast<DocumentBase*>(document_)->Holder();
    DomWindowProxy* proxy = holder ? WindowProxyOfHolder(holder) : nullptr;
    const unsigned written =
        proxy && !document_->Url().IsEmpty() ? proxy->TakeWrittenOrigin(document_->Url().Record()) : 0;
    // Zero means that no written origin was noted for this address, and the origin set from the
    // document stands.
    if (written == 0) return kStatusOk;
    origin.opaque = written;
    return runtime_->SetOrigin(origin);
}

int DocumentScripting::Build(TopLevelDocument* document, DocumentTree* tree) {
    auto* window = new (std::nothrow) DomWindow;
    runtime_ = new (std::nothrow) DomGlobalContext;
    // Either allocation may have failed alone, so both pointers are deleted; deleting null does
    // nothing.
    if (!window || !runtime_) {
        delete window;
        delete runtime_;
        runtime_ = nullptr;
        return kStatusOutOfMemory;
    }
    if (runtime_->Create(this, window, "Window") < 0) {
        // Bound or not, the window goes with what was made.
        if (!window->EngineObject()) delete window;
        // A runtime that has its keep_alive is closed and left to the collector, while one that
        // did not get so far is deleted directly.
        if (runtime_->keep_alive) {
            runtime_->Close();
        } else {
            delete runtime_;
        }
        // Null tells Make that no runtime will delete the environment.
        runtime_ = nullptr;
        return kStatusOutOfMemory;
    }
    window_ = window;
    runtime_->document = document;
    document_ = document;
    // The tree is kept only when there is no document. Both fields must be set before
    // GetDocumentTree is called on the next line.
    tree_ = document ? nullptr : tree;
    if (DocumentTree* own_tree = GetDocumentTree()) own_tree->SetScripting(this);
    // TakeWrittenOrigin amends the origin that the first call sets, so the order of the two
    // matters.
    if (runtime_->SetOriginFromDocument(document) < 0 || TakeWrittenOrigin() < 0) return kStatusOutOfMemory;
    scheduler_.reset(CreateScriptScheduler(runtime_, false));
    if (!scheduler_) return kStatusOutOfMemory;
    request_runner_.reset(new (std::nothrow) ScriptRequestRunner(runtime_, scheduler_.get()));
    if (!request_runner_) return kStatusOutOfMemory;
    DomImplementation* implementation = nullptr;
    if (DomImplementation::Create(runtime_, implementation) < 0 || runtime_->KeepAlive(implementation) < 0)
        return kStatusOutOfMemory;
    implementation_ = implementation;
    auto* document_object = new (std::nothrow) DomHtmlDocument;
    if (!document_object) return kStatusOutOfMemory;
    ScriptObject* prototype = runtime_->GetPrototype(kProtoHtmlDocument);
    if (!prototype || document_object->Bind(runtime_, prototype, "HTMLDocument", false) < 0) {
        delete document_object;
        return kStatusOutOfMemory;
    }
    document_object->SetImplementation(implementation);
    document_object_ = document_object;
    // The window's properties are defined last because they refer to the document object, which
    // must be held and initialised by then.
    if (runtime_->KeepAlive(document_object_) < 0 || document_object_->EnsureInit() < 0 ||
        window->EnsureInit() < 0 || window->DefineProperties(document_object_) < 0)
        return kStatusOutOfMemory;
    return kStatusOk;
}

int CreateDocumentScripting(TopLevelDocument* document, DocumentScripting*& out) {
    out = nullptr;
    if (!ScriptingPreferenceOn()) return kStatusFailed;
    return DocumentScripting::Make(document, nullptr, out);
}

int CreateTreeScripting(DocumentTree* tree, DocumentScripting*& out) {
    out = nullptr;
    // The scripting preference is not asked here, unlike for a document.
    return tree ? DocumentScripting::Make(nullptr, tree, out) : kStatusFailed;
}

int DocumentScripting::Make(TopLevelDocument* document, DocumentTree* tree, DocumentScripting*& out) {
    auto* environment = new (std::nothrow) DocumentScripting;
    if (!environment) return kStatusOutOfMemory;
    if (environment->Build(document, tree) < 0) {
        // A runtime that was made deletes the environment (and the engine
        // the objects bound to it) once collected.
        const bool owned_by_runtime = environment->runtime_ != nullptr;
        environment->Shutdown();
        if (!owned_by_runtime) delete environment;
        return kStatusOutOfMemory;
    }
    out = environment;
    return kStatusOk;
}

ContentDocument* DomContentDocument(DocumentScripting* environment) {
    TopLevelDocument* document = environment ? environment->GetDocument() : nullptr;
    DocumentBase* content = document ? document->GetContentDocument() : nullptr;
    // The kind is checked first because the downcast has no check of its own.
    return content && content->GetKind() == DocumentBase::kKindContent ? static_cast<ContentDocument*>(content)
                                                                       : nullptr;
}

ScriptThread* DomGetRunningThread(ScriptGlobalContext* runtime) {
    DomGlobalContext* dom_runtime = AsDomRuntime(runtime);
    // Each step may yield null, for instance for a runtime that is not a DOM one, and the answer
    // is then null.
    DocumentScripting* environment = dom_runtime ? dom_runtime->GetEnvironment() : nullptr;
    ScriptScheduler* scheduler = environment ? environment->GetScheduler() : nullptr;
    return scheduler ? scheduler->GetRunningThread() : nullptr;
}

void RegisterDocumentScripting() {
    GlobalDocumentScriptingPort = &GlobalDomScriptingPort;
}

void UnregisterDocumentScripting() {
    // The port is cleared only if it is still this one, but the runtime shared by the window
    // proxies is closed in either case.
    if (GlobalDocumentScriptingPort == &GlobalDomScriptingPort) GlobalDocumentScriptingPort = nullptr;
    DomWindowProxy::CloseSharedRuntime();
}

}  // namespace velka
