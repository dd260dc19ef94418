/*
 * Keeps the listeners of one node and turns an event that reaches the node into queued script
 * calls. A listener goes from Init or InitFromSource through AddListener into a target's list;
 * from then on the target owns it, and a listener outside a list matches nothing. FireListeners
 * picks those that match the event's type, name and phase, and Invoke hands their functions to the
 * request runner, compiling source text first where needed. The result comes back to a completion
 * object, which turns a handler's false into a prevented default action.
 */
#include "dom/events/dom_event_listener.h"

#include <new>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "dom/environment/document_scripting.h"
#include "dom/events/dom_event.h"
#include "dom/events/dom_event_thread.h"
#include "dom/node/dom_node.h"
#include "dom/node/dom_node_objects.h"
#include "dom/requests/script_request_runner.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/engine_collection.h"
#include "ecmascript/embedding/syntax_error_report.h"

namespace velka {

namespace {

// Hears how one listener call ended: a handler that answered false
// prevents the event's default action. Deletes itself once told.
class ListenerCompletion final : public ScriptRequestTarget {
public:
    ListenerCompletion(DomEvent* event, bool handler) : event_(event), handler_(handler) {}
    ~ListenerCompletion() override {
        if (protected_ && GlobalScriptEngineManager) GlobalScriptEngineManager->Unprotect(event_->EngineObject());
    }
    ListenerCompletion(const ListenerCompletion&) = delete;
    ListenerCompletion& operator=(const ListenerCompletion&) = delete;

    // Separate from the constructor because it can fail. protected_ records the outcome, so the
    // destructor releases the event only when it was really protected.
    bool Protect() {
        protected_ = GlobalScriptEngineManager && GlobalScriptEngineManager->Protect(event_->EngineObject());
        return protected_;
    }

    int OnRequestFinished(int, int outcome, const HostValue& value) override {
        // Only a real boolean false from a handler counts: undefined, 0 or a failed call leaves
        // the default action alone, and so does false from a listener that is not a handler.
        if (outcome == kRequestSucceeded && handler_ && value.type == kHostBoolean && !value.payload.boolean)
            event_->PreventDefault();
        // The destructor releases the event here; no member may be used after this line.
        delete this;
        return kStatusOk;
    }

private:
    DomEvent* event_;
    bool handler_;
    bool protected_ = false;
};

// Folds just A to Z by adding 32 ('A' is 65, 'a' is 97), so "MyEvent" equals "myevent", while
// letters outside ASCII must match exactly.
bool EqualsFolded(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t at = 0; at < a.size(); ++at) {
        char16_t x = a[at];
        char16_t y = b[at];
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// The FORM whose scope a handler of the element sees: the form it belongs
// to, else its nearest FORM ancestor.
MarkupElement* HandlerForm(MarkupElement* element) {
    if (!element) return nullptr;
    if (MarkupElement* form = element->FindFormElement()) return form;
    for (MarkupElement* walk = element->ParentActual(); walk; walk = walk->ParentActual()) {
        if (walk->IsHtmlType(kTagForm)) return walk;
    }
    return nullptr;
}

}  // namespace

int DomEventListener::Init(int type, const char16_t* name, bool use_capture, bool handler,
                           ScriptObject* this_object, ScriptObject* function) {
    type_ = type;
    use_capture_ = use_capture;
    handler_ = handler;
    this_object_ = this_object;
    function_ = function;
    // For other types the code alone identifies the event, so the given name is ignored and name_
    // stays empty.
    if (type == kEventTypeCustom) {
        try {
            name_.assign(name ? name : u"");
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
    }
    // Set last, so a listener whose name could not be stored stays uninitialised: Matches answers
    // false for it and Invoke does nothing.
    initialised_ = true;
    return kStatusOk;
}

// function_ stays null until Compile runs. The length counts char16_t units and must not be
// negative, since it is cast to an unsigned size.
int DomEventListener::InitFromSource(int type, const char16_t* text, int length, ScriptObject* this_object) {
    type_ = type;
    use_capture_ = false;
    handler_ = true;
    this_object_ = this_object;
    try {
        source_.assign(text, static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    has_source_ = true;
    initialised_ = true;
    return kStatusOk;
}

bool DomEventListener::Matches(int type, const std::u16string& name, int phase) const {
    if (!initialised_ || !Head() || type_ != type) return false;
    if (type == kEventTypeCustom && !EqualsFolded(name_, name)) return false;
    switch (phase) {
        case kAnyPhase:
            return true;
        case kCapturingPhase:
            return use_capture_;
        // Covers the target and the bubbling phase alike, so a capture listener is not heard at
        // the target itself.
        default:
            return !use_capture_;
    }
}

// Two handlers of a type are equal whatever their functions or source, so AddListener replaces the
// old handler with the new one. Custom names are compared exactly here although Matches folds
// case: "Foo" and "foo" are two registrations, and both hear either event.
bool DomEventListener::Equals(const DomEventListener& a, const DomEventListener& b) {
    if (!a.initialised_ || !b.initialised_ || a.type_ != b.type_ || a.handler_ != b.handler_) return false;
    if (a.type_ == kEventTypeCustom && a.name_ != b.name_) return false;
    return a.handler_ || a.function_ == b.function_;
}

int DomEventListener::Compile(DomNode* node) {
    if (!has_source_) return kStatusOk;
    ScriptGlobalContext* runtime = node ? node->Runtime() : nullptr;
    // Without a runtime nothing is compiled and the source is kept, so a later call can still try.
    if (!runtime) return kStatusOk;
    ScriptObject* scopes[2] = {};
    int32_t scope_count = 0;
    if (MarkupElement* form = HandlerForm(node->GetMarkupElement())) {
        DomNode* wrapper = nullptr;
        const int status = DomGetNodeObject(node->OwnerDocument(), form, wrapper);
        // Any other failure only leaves the form out of the scopes.
        if (status == kStatusOutOfMemory) return status;
        if (wrapper) scopes[scope_count++] = wrapper->EngineObject();
    }
    // The form, when there is one, comes before the node: a click handler in a form gets two
    // scopes, a load handler outside any form gets none.
    if (type_ != kDomEventLoad && type_ != kDomEventUnload) scopes[scope_count++] = node->EngineObject();
    static const char16_t* const kParameters[] = {u"event"};
    SyntaxErrorReport report;
    report.subject = "in event handler";
    ScriptObject* function = nullptr;
    const int status = runtime->CompileFunction(source_.data(), static_cast<int32_t>(source_.size()), 1,
                                                kParameters, &report, &function, scopes, scope_count);
    if (status == kStatusOutOfMemory) return status;
    // From here the attempt is final, with or without a function. Clearing the source means that a
    // text with a syntax error is reported once and not compiled again for each event.
    std::u16string().swap(source_);
    has_source_ = false;
    function_ = function;
    if (!function_) {
        if (DocumentScripting* environment = node->Environment())
            environment->ReportScriptError(report.text);
    }
    return kStatusOk;
}

int DomEventListener::Invoke(DomEvent* event, DomEventThread* thread) {
    if (!initialised_) return kStatusOk;
    if (!thread) thread = event->DispatchingThread();
    if (!function_ && has_source_) {
        DomObject* current = event->CurrentTarget();
        // Source text needs a node to supply its scopes; without one the listener is passed over
        // and keeps its source.
        if (!current || !current->IsOfType(kDomNode)) return kStatusOk;
        if (const int status = Compile(static_cast<DomNode*>(current)); status < 0) return status;
    }
    DocumentScripting* environment = thread ? thread->Environment() : nullptr;
    ScriptRequestRunner* runner = environment ? environment->GetRequestRunner() : nullptr;
    if (!function_ || !runner) return kStatusOk;
    auto* completion = new (std::nothrow) ListenerCompletion(event, handler_);
    if (!completion) return kStatusOutOfMemory;
    // The call runs later, so the event has to be protected before the request is queued.
    if (!completion->Protect()) {
        delete completion;
        return kStatusOutOfMemory;
    }
    const HostValue argument = HostValue::Object(event->EngineObject());
    int status = 0;
    if (DomIsFunctionObject(function_)) {
        ScriptObject* this_object = this_object_;
        // Without an object of its own, the listener runs with the event's current target as this.
        if (!this_object && event->CurrentTarget()) this_object = event->CurrentTarget()->EngineObject();
        status = runner->CallFunction(function_, this_object, 1, &argument, completion, thread);
    } else {
        // An object that is not a function is asked for its handleEvent member, with the event as
        // argument.
        status = runner->GetProperty(function_, u"handleEvent", 1, &argument, completion, thread);
    }
    // A request that was not accepted will not report back, so the completion is freed here; an
    // accepted one deletes itself in OnRequestFinished.
    if (status < 0) delete completion;
    // Other failures are dropped, so that one listener that cannot be called does not keep
    // FireListeners from reaching the next.
    return status == kStatusOutOfMemory ? status : kStatusOk;
}

// The listener holds plain pointers to both objects, so this marking is what keeps them through a
// collection.
void DomEventListener::GcTrace() {
    if (this_object_) (void)EsMarkObject(this_object_, true);
    if (function_) (void)EsMarkObject(function_, true);
}

// A registration that is repeated moves to the end: with A and B listed, adding an equal of A
// gives B, A. The listener must not be in this list yet, since the removal would delete it.
void DomEventTarget::AddListener(DomEventListener* listener, DocumentScripting* environment) {
    RemoveListener(listener, environment);
    listener->AppendTo(&listeners_);
    if (environment) environment->AddHandlerCount(listener->Type());
}

void DomEventTarget::Unregister(DomEventListener* listener, DocumentScripting* environment) {
    listener->Unlink();
    // The type is read from the listener, so the count has to be lowered before the delete.
    if (environment) environment->RemoveHandlerCount(listener->Type());
    delete listener;
}

void DomEventTarget::RemoveListener(DomEventListener* listener, DocumentScripting* environment) {
    if (listener->Head() == &listeners_) {
        Unregister(listener, environment);
        return;
    }
    for (ListLink* link = listeners_.First(); link; link = link->Next()) {
        auto* registered = static_cast<DomEventListener*>(link);
        if (DomEventListener::Equals(*registered, *listener)) {
            Unregister(registered, environment);
            // The link was just deleted, so the walk cannot go on to its Next.
            return;
        }
    }
}

bool DomEventTarget::HasListener(int type, const std::u16string& name, int phase) const {
    for (ListLink* link = listeners_.First(); link; link = link->Next()) {
        if (static_cast<DomEventListener*>(link)->Matches(type, name, phase)) return true;
    }
    return false;
}

int DomEventTarget::GetHandler(int type, DomNode* node, ScriptObject*& out) {
    out = nullptr;
    static const std::u16string kNoName;
    for (ListLink* link = listeners_.First(); link; link = link->Next()) {
        auto* listener = static_cast<DomEventListener*>(link);
        if (!listener->IsHandler() || !listener->Matches(type, kNoName, kAnyPhase)) continue;
        // Reading a handler can thus be its first use; Invoke later finds the function ready and
        // does not compile again.
        if (const int status = listener->Compile(node); status < 0) return status;
        out = listener->Function();
        return 3;
    }
    return 2;
}

void DomEventTarget::RemoveHandler(int type, DocumentScripting* environment) {
    static const std::u16string kNoName;
    for (ListLink* link = listeners_.First(); link; link = link->Next()) {
        auto* listener = static_cast<DomEventListener*>(link);
        if (listener->IsHandler() && listener->Matches(type, kNoName, kAnyPhase)) {
            Unregister(listener, environment);
            return;
        }
    }
}

// Stopped propagation is not asked about here: it keeps the event from further nodes, while the
// remaining listeners of this node still hear it.
int DomEventTarget::FireListeners(DomEvent* event, DomEventThread* thread) {
    for (ListLink* link = listeners_.First(); link;) {
        auto* listener = static_cast<DomEventListener*>(link);
        // The next link is read first, so the walk does not depend on the listener after its
        // Invoke.
        link = link->Next();
        if (!listener->Matches(event->Type(), event->CustomName(), event->Phase())) continue;
        if (const int status = listener->Invoke(event, thread); status < 0) return status;
    }
    return kStatusOk;
}

void DomEventTarget::GcTrace() {
    for (ListLink* link = listeners_.First(); link; link = link->Next())
        static_cast<DomEventListener*>(link)->GcTrace();
}

}  // namespace velka
