#pragma once

#include <cstdint>
#include <memory>

#include "doctree/services/scripting_hooks.h"
#include "dom/collections/dom_name_index.h"
#include "doctree/services/style_object_environment.h"
#include "documents/document/script_environment.h"

namespace velka {

class DocumentTree;
class DomEvent;
class DomGlobalContext;
class DomNode;
class DomImplementation;
class ScriptGlobalContext;
class DomObject;
class ScriptRequestRunner;
class ScriptScheduler;
class ScriptThread;
class TopLevelDocument;
class UrlHandle;

// The scripting environment of one document: its DOM runtime with the
// window and document objects, its scheduler and request runner. Made on
// the document's first script need; after Shutdown it waits for the
// collector, which deletes it with the runtime. While the document lives
// its tree tells the environment of its changes.
class ContentDocument;

class DocumentScripting final : public ScriptEnvironment, public ScriptingHooks, public StyleObjectEnvironment {
public:
    DocumentScripting() = default;
    // The scheduler and the request runner go; the objects bound to the
    // runtime go with their engine objects.
    ~DocumentScripting() override;
    DocumentScripting(const DocumentScripting&) = delete;
    DocumentScripting& operator=(const DocumentScripting&) = delete;

    // The runtime is ready, the document attached and scripting on.
    bool IsScriptingEnabled() override;
    // Cancels every thread, forgets the document and closes the runtime.
    void Shutdown() override;

    // Events (document_scripting_events.cpp). A document event becomes an
    // event object dispatched to the target when it or an ancestor listens
    // (else to the document object when that listens and the event may be
    // offered to it).
    int HandleEvent(const DomEventInfo& info) override;
    bool HasEventHandler(MarkupElement* element, int type) override;
    // The page's unload event, dispatched ahead of the waiting thread when
    // the page's body (a frameset's FRAMESET) or the document listens:
    // kScriptEventQueued, kScriptEventNotHandled or a negative status. A
    // page hears it once.
    [[nodiscard]] int FireUnloadEvent(ScriptThread* waiting);
    // The page is left: its pending scripts and timers are cancelled and
    // its unload handlers run now, for one run of its scheduler at most,
    // unless the page heard its unload already or another script runs. 0
    // or -2.
    [[nodiscard]] int RunUnloadHandlers() override;
    // Queues the dispatch of the event ahead of the interrupted thread:
    // kThreadQueued, kThreadRefused or a negative status.
    [[nodiscard]] int DispatchEvent(DomEvent* event, ScriptThread* interrupted);
    // Counts of listeners of the pointer-movement types (mouseover,
    // mousemove, mouseout); other types are not counted.
    void AddHandlerCount(int type);
    void RemoveHandlerCount(int type);
    [[nodiscard]] bool MayHaveHandlers(int type) const;
    // Shows a script error of the page with the document's address.
    void ReportScriptError(const char16_t* message);
    // Set while a script sets an attribute: a handler attribute then
    // replaces the handler the node has.
    void SetAttributeSetByScript(bool on) { attribute_set_by_script_ = on; }

    DomGlobalContext* GetRuntime() const { return runtime_; }
    ScriptScheduler* GetScheduler() const { return scheduler_.get(); }
    ScriptRequestRunner* GetRequestRunner() const { return request_runner_.get(); }
    DomObject* GetWindow() const { return window_; }
    DomObject* GetDocumentObject() const { return document_object_; }
    // A document object of this runtime stands for the page from now on
    // (window.setDocument); 0 or -2.
    [[nodiscard]] int ReplaceDocumentObject(DomObject* document);
    TopLevelDocument* GetDocument() const { return document_; }
    // The tree of the document, null once the document went.
    DocumentTree* GetDocumentTree() const;
    // What the style objects of scripts ask.
    bool IsDocumentAlive() override { return document_ || tree_; }
    DocumentTree* GetDocumentTree() override { return static_cast<const DocumentScripting*>(this)->GetDocumentTree(); }
    DomImplementation* GetImplementation() const { return implementation_; }
    // Advanced by every change of the tree, the DOM's own and the
    // parser's.
    uint64_t GetChangeCount() const { return change_count_; }
    void CountChange() { ++change_count_; }
    // The names the elements of the tree carry, for named lookups.
    DomNameIndex& GetNameIndex() { return name_index_; }

    // What the document tree tells its scripts.
    int RegisterEventHandler(MarkupElement* element, int event_type, const char16_t* text,
                             int length) override;
    int NodeInserted(MarkupElement* node, bool provisional) override;
    int DocumentElementSet(MarkupElement* element) override;
    int NamedElementChanged(MarkupElement* element) override;
    // Whether the document's address and the other have the same origin.
    bool IsSameOrigin(const UrlHandle& url) const override;
    // javascript: URLs (document_scripting_urls.cpp).
    [[nodiscard]] int RunJavascriptUrl(const UrlHandle& url) override;

private:
    // Whether the node or, as the event's path sees them, its ancestors or
    // the document object listen for the type.
    [[nodiscard]] bool NodeListens(MarkupElement* element, int type);
    // Makes the event object of the document event and queues its
    // dispatch, ahead of the interrupted thread when there is one.
    [[nodiscard]] int QueueEvent(const DomEventInfo& info, ScriptThread* interrupted);
    // An event object for the document event, targeted at the node; 0 or
    // -2.
    [[nodiscard]] int MakeEvent(const DomEventInfo& info, DomNode* target, DomNode* related, DomEvent*& out);

    friend int CreateDocumentScripting(TopLevelDocument* document, DocumentScripting*& out);
    friend int CreateTreeScripting(DocumentTree* tree, DocumentScripting*& out);
    // The environment of the document, or of the tree without document;
    // 0 or -2 (nothing is left made).
    [[nodiscard]] static int Make(TopLevelDocument* document, DocumentTree* tree, DocumentScripting*& out);
    // The runtime, its objects, scheduler and request runner; 0 or -2.
    [[nodiscard]] int Build(TopLevelDocument* document, DocumentTree* tree);
    // A page a script wrote into the window with an opaque origin keeps
    // it; 0 or -2.
    [[nodiscard]] int TakeWrittenOrigin();

    DomGlobalContext* runtime_ = nullptr;
    std::unique_ptr<ScriptScheduler> scheduler_;
    std::unique_ptr<ScriptRequestRunner> request_runner_;
    DomObject* window_ = nullptr;
    DomObject* document_object_ = nullptr;
    DomImplementation* implementation_ = nullptr;
    TopLevelDocument* document_ = nullptr;
    // The tree of an environment without document.
    DocumentTree* tree_ = nullptr;
    uint64_t change_count_ = 0;
    DomNameIndex name_index_;
    // Listener counts of mouseover, mousemove and mouseout.
    uint16_t movement_handlers_[3] = {};
    bool attribute_set_by_script_ = false;
    bool unload_fired_ = false;
};

// The environment of a document: 0, -1 when the "Scripting" preference is
// off, -2 when out of memory (nothing is left made).
[[nodiscard]] int CreateDocumentScripting(TopLevelDocument* document, DocumentScripting*& out);

// The environment of a tree parsed apart from any document (the tree
// outlives it: Shutdown before the tree goes), whose scripts the caller
// runs in its runtime: 0, -1 without tree, -2.
[[nodiscard]] int CreateTreeScripting(DocumentTree* tree, DocumentScripting*& out);

// The content document that shows the environment's page; null when none.
[[nodiscard]] ContentDocument* DomContentDocument(DocumentScripting* environment);

// The thread the runtime's document's scheduler runs now, or null.
[[nodiscard]] ScriptThread* DomGetRunningThread(ScriptGlobalContext* runtime);

// Registers the DOM as the documents layer's script side, and takes it
// back (closing the runtime the window proxies share).
void RegisterDocumentScripting();
void UnregisterDocumentScripting();

}  // namespace velka
