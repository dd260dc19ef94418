#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_value.h"

namespace velka {

class PropertyCallListener;
class ScriptGlobalContext;
class ScriptObject;
class ScriptScheduler;
class ScriptThread;
struct SourceSegment;

// What was asked (ScriptRequestTarget::OnRequestFinished).
enum ScriptRequestKind : int {
    kRequestSource = 0,
    kRequestFunctionCall = 1,
    kRequestMethodCall = 2,
};

// How a request ended.
enum ScriptRequestOutcome : int {
    kRequestSucceeded = 0,  // the completion value (undefined without one)
    kRequestFailed = 1,     // an error or uncaught exception (reported by the engine)
    kRequestNoMemory = 3,
    kRequestCancelled = 4,
};

// Hears the one outcome of each queued request. The runner never deletes a
// target.
class ScriptRequestTarget {
public:
    virtual ~ScriptRequestTarget() = default;
    // -2 for out of memory, else 0. The value is borrowed for the call.
    [[nodiscard]] virtual int OnRequestFinished(int kind, int outcome, const HostValue& value) = 0;
};

// Lets host code run source text, call a function or call a method of an
// object as script threads of a document's scheduler; each queued request
// reports exactly one outcome to its target. A request that answers a
// negative status queued nothing and reports nothing.
class ScriptRequestRunner {
public:
    ScriptRequestRunner(ScriptGlobalContext* runtime, ScriptScheduler* scheduler)
        : runtime_(runtime), scheduler_(scheduler) {}
    ~ScriptRequestRunner();
    ScriptRequestRunner(const ScriptRequestRunner&) = delete;
    ScriptRequestRunner& operator=(const ScriptRequestRunner&) = delete;

    // Source text (NUL-terminated) in the global scope with the scope
    // objects inside it: 0 queued; -1 no runtime or scheduler, a runtime
    // that is not ready, a compile error (reported to the window) or a
    // refusal; -2 out of memory.
    [[nodiscard]] int RunSource(const char16_t* text, ScriptObject* const* scopes, int32_t scope_count,
                                ScriptRequestTarget* target, ScriptThread* interrupted);
    [[nodiscard]] int RunProgram(const SourceSegment* pieces, int32_t piece_count,
                                 ScriptObject* const* scopes, int32_t scope_count,
                                 ScriptRequestTarget* target, ScriptThread* interrupted);
    // function.call(this_object or the global object, arguments...).
    [[nodiscard]] int CallFunction(ScriptObject* function, ScriptObject* this_object, int32_t count,
                                   const HostValue* arguments, ScriptRequestTarget* target,
                                   ScriptThread* interrupted);
    // object[name](arguments...) with the object as this: the member is read
    // by one thread and called by a second one queued ahead of what the
    // first interrupted; only the thread that ends the request reports.
    [[nodiscard]] int GetProperty(ScriptObject* object, const char16_t* name, int32_t count,
                                  const HostValue* arguments, ScriptRequestTarget* target,
                                  ScriptThread* interrupted);

private:
    void DropPendingListener();

    ScriptGlobalContext* runtime_;
    ScriptScheduler* scheduler_;
    // Left by GetProperty for the thread RunProgram makes next.
    PropertyCallListener* pending_listener_ = nullptr;
};

}  // namespace velka
