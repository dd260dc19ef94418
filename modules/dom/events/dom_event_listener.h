#pragma once

#include <cstdint>
#include <string>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

class DocumentScripting;
class DomEvent;
class DomEventThread;
class DomNode;
class ScriptObject;

// One registration of a listener with a node: addEventListener, attachEvent,
// an on<type> property or a handler attribute. A handler given as source
// text is compiled on first use. Owned by the event target whose list holds
// it.
class DomEventListener : public ListLink {
public:
    DomEventListener() = default;
    ~DomEventListener() override { Unlink(); }

    // A listener of a function or of an object with handleEvent (type and,
    // for a custom type, its name); 0 or -2.
    [[nodiscard]] int Init(int type, const char16_t* name, bool use_capture, bool handler,
                           ScriptObject* this_object, ScriptObject* function);
    // A handler of source text, compiled later; 0 or -2.
    [[nodiscard]] int InitFromSource(int type, const char16_t* text, int length, ScriptObject* this_object);

    // Whether the listener is registered and hears the type in the phase
    // (kAnyPhase: any; capture listeners hear the capturing phase only).
    [[nodiscard]] bool Matches(int type, const std::u16string& name, int phase) const;
    // The same registration: type (and name, exactly), handler flag, and
    // for listeners that are not handlers the same function object.
    [[nodiscard]] static bool Equals(const DomEventListener& a, const DomEventListener& b);

    // Compiles a handler's source text as a function of one parameter
    // "event" with the node's form and (but for load and unload) the node
    // as scopes. 0 (a syntax error is reported and leaves the listener
    // without function) or -2 (the source stays for a later attempt).
    [[nodiscard]] int Compile(DomNode* node);
    // Queues the call of the listener with the event ahead of the thread;
    // a handler whose call answers false prevents the default action. 0
    // or a negative status.
    [[nodiscard]] int Invoke(DomEvent* event, DomEventThread* thread);

    // Marks the this object and the function.
    void GcTrace();

    int Type() const { return type_; }
    bool IsHandler() const { return handler_; }
    bool UsesCapture() const { return use_capture_; }
    ScriptObject* Function() const { return function_; }
    bool HasSource() const { return has_source_; }

private:
    bool initialised_ = false;
    int type_ = 0;
    std::u16string name_;
    bool use_capture_ = false;
    bool handler_ = false;
    bool has_source_ = false;
    ScriptObject* this_object_ = nullptr;
    ScriptObject* function_ = nullptr;
    std::u16string source_;
};

// The listeners of one node in registration order. The environment (null
// once gone) counts the listeners of the pointer-movement types.
class DomEventTarget {
public:
    DomEventTarget() = default;
    // Every listener is deleted; the environment, which may be gone with
    // the collection that takes the node, is not told.
    ~DomEventTarget() { listeners_.DeleteAll(); }
    DomEventTarget(const DomEventTarget&) = delete;
    DomEventTarget& operator=(const DomEventTarget&) = delete;

    // Removes an equal listener first, then takes the listener over.
    void AddListener(DomEventListener* listener, DocumentScripting* environment);
    // Removes and deletes the listener (when it is in this list) or the
    // first listener equal to it; the given one stays the caller's when
    // it is not in the list.
    void RemoveListener(DomEventListener* listener, DocumentScripting* environment);
    [[nodiscard]] bool HasListener(int type, const std::u16string& name, int phase) const;
    // The function of the handler listener of the type, compiled first
    // when needed: 3 with a handler (the function may still be null when it
    // did not compile), 2 without one, or -2.
    [[nodiscard]] int GetHandler(int type, DomNode* node, ScriptObject*& out);
    // Removes the handler listener of the type, when there is one.
    void RemoveHandler(int type, DocumentScripting* environment);
    // Invokes every listener that hears the event in its current phase, in
    // order; 0 or the first negative status.
    [[nodiscard]] int FireListeners(DomEvent* event, DomEventThread* thread);

    void GcTrace();

private:
    static void Unregister(DomEventListener* listener, DocumentScripting* environment);

    ListHead listeners_;
};

}  // namespace velka
