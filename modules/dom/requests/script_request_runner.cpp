/*
 * Starts script work for a host request as threads of the scheduler: source text, a function call,
 * or a call of a named member. Each path makes an execution context, wraps it in a ScriptThread,
 * attaches a listener for the target, prepares the call and queues the thread. GetProperty takes
 * two stages: it runs a small source that reads the member, and its PropertyCallListener then
 * queues the call itself. That listener waits in pending_listener_ until RunProgram attaches it to
 * the reading thread.
 */
#include "dom/requests/script_request_runner.h"

#include <memory>
#include <new>
#include <string>

#include "core/status.h"
#include "dom/host/host_object.h"
#include "dom/requests/request_listeners.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/runtime/script_global_context.h"
#include "dom/scheduler/host_value_copy.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/scheduler/script_thread.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/property_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"

namespace velka {

namespace {

// What reads the member of a method call: x is the object, y the name.
constexpr char16_t kMemberReadSource[] = u"x[y]";

// The scheduler's answer for a queued thread as the request's answer.
int QueueAnswer(int added) {
    // A zero answer means only that the thread was queued; how it ended comes later through a
    // listener.
    if (added == kThreadQueued) return 0;
    return added == kThreadRefused ? kStatusFailed : added;
}

// A plain object of the runtime with the properties x (the object) and y
// (the member name), the scope of the member read. The engine deletes the
// host object with its engine object. 0, -2 or the status of a failed
// store.
int MakeRequestHolder(ScriptGlobalContext* runtime, ScriptObject* object, const char16_t* name,
                      ScriptObject** holder_out) {
    auto* holder = new (std::nothrow) HostObject;
    if (!holder) return kStatusOutOfMemory;
    if (holder->Bind(runtime, EsGetStandardPrototype(runtime->global_object, kObjectPrototype), "Object",
                     false) < 0) {
        // Only an unbound holder is deleted here. Once bound, it goes with its engine object, so
        // the failed stores below just return.
        delete holder;
        return kStatusOutOfMemory;
    }
    if (int status = holder->PutEngineProperty(u"x", HostValue::Object(object), 0); status < 0) return status;
    if (int status = holder->PutEngineProperty(u"y", HostValue::String(name), 0); status < 0) return status;
    *holder_out = holder->EngineObject();
    return 0;
}

}  // namespace

ScriptRequestRunner::~ScriptRequestRunner() {
    DropPendingListener();
}

void ScriptRequestRunner::DropPendingListener() {
    // Deleting null does nothing, so this may be called whether or not a listener waits. The reset
    // keeps the destructor or a later request from deleting it again.
    delete pending_listener_;
    pending_listener_ = nullptr;
}

int ScriptRequestRunner::RunSource(const char16_t* text, ScriptObject* const* scopes, int32_t scope_count,
                                   ScriptRequestTarget* target, ScriptThread* interrupted) {
    if (!runtime_ || !scheduler_ || !runtime_->ready) {
        // Each failing return in RunSource and RunProgram drops the waiting listener; left behind,
        // it would be attached to the next source run without a target and would answer for the
        // wrong request.
        DropPendingListener();
        return kStatusFailed;
    }
    SourceSegment piece{text, static_cast<int>(std::char_traits<char16_t>::length(text))};
    return RunProgram(&piece, 1, scopes, scope_count, target, interrupted);
}

int ScriptRequestRunner::RunProgram(const SourceSegment* pieces, int32_t piece_count,
                                    ScriptObject* const* scopes, int32_t scope_count,
                                    ScriptRequestTarget* target, ScriptThread* interrupted) {
    auto report = std::make_unique<SyntaxErrorReport>();
    CompiledProgram* program = nullptr;
    int status = runtime_->Compile(pieces, piece_count, true, report.get(), &program, nullptr, nullptr, true);
    if (status < 0) {
        if (GlobalScriptEngineManager)
            GlobalScriptEngineManager->ReportScriptError(runtime_, report->text, u"");
        DropPendingListener();
        return status;
    }
    // A status that is not negative does not prove there is a program, so the pointer is tested as
    // well.
    if (!program) {
        DropPendingListener();
        return kStatusFailed;
    }
    ExecutionContext* context = runtime_->CreateExecutionContext(nullptr);
    if (!context) {
        EsReleaseProgram(program);
        DropPendingListener();
        return kStatusOutOfMemory;
    }
    if (status = EsPrepareCall(runtime_->global_object, context, program, scopes, scope_count); status < 0) {
        // Context and program are still loose at this point, and both must be released by hand on
        // the way out.
        EsReleaseExecutionContext(context);
        EsReleaseProgram(program);
        DropPendingListener();
        return status;
    }
    auto* thread = new (std::nothrow) ScriptThread(context);
    if (!thread) {
        EsReleaseExecutionContext(context);
        EsReleaseProgram(program);
        DropPendingListener();
        return kStatusOutOfMemory;
    }
    // From here the thread holds the program as well as the context, so the later failure deletes
    // the thread alone.
    thread->SetProgram(program, false);
    if (target) {
        auto* listener = new (std::nothrow) RequestCompletionListener(kRequestSource, target);
        if (!listener) {
            delete thread;
            DropPendingListener();
            return kStatusOutOfMemory;
        }
        thread->AddListener(listener);
    } else if (pending_listener_) {
        thread->AddListener(pending_listener_);
        pending_listener_ = nullptr;
    }
    return QueueAnswer(scheduler_->AddThread(thread, interrupted));
}

int ScriptRequestRunner::CallFunction(ScriptObject* function, ScriptObject* this_object, int32_t count,
                                      const HostValue* arguments, ScriptRequestTarget* target,
                                      ScriptThread* interrupted) {
    if (!runtime_ || !scheduler_) return kStatusFailed;
    // A null this_object becomes the global object only in a ready runtime; otherwise null is
    // passed on to the context.
    if (!this_object && runtime_->ready) this_object = runtime_->global_object;
    ExecutionContext* context = runtime_->CreateExecutionContext(this_object);
    if (!context) return kStatusOutOfMemory;
    auto* thread = new (std::nothrow) ScriptThread(context);
    if (!thread) {
        EsReleaseExecutionContext(context);
        return kStatusOutOfMemory;
    }
    if (target) {
        auto* listener = new (std::nothrow) RequestCompletionListener(kRequestFunctionCall, target);
        if (!listener) {
            delete thread;
            return kStatusOutOfMemory;
        }
        thread->AddListener(listener);
    }
    if (int status = EsPrepareCallWithValues(context, function, count, arguments); status < 0) {
        // The thread already holds the context, so releasing the context here as well would free
        // it twice.
        delete thread;
        return status;
    }
    return QueueAnswer(scheduler_->AddThread(thread, interrupted));
}

int ScriptRequestRunner::GetProperty(ScriptObject* object, const char16_t* name, int32_t count,
                                     const HostValue* arguments, ScriptRequestTarget* target,
                                     ScriptThread* interrupted) {
    if (!runtime_ || !scheduler_ || !runtime_->ready) return kStatusFailed;
    ScriptObject* holder = nullptr;
    // The holder is the scope of the source x[y]. For the name "focus", x is the object and y the
    // text "focus", so the thread ends with the object's focus member, which the listener then
    // calls on the same object with the copied arguments.
    if (int status = MakeRequestHolder(runtime_, object, name, &holder); status < 0) return status;
    // The call runs in a later thread, after this method has returned, so it needs its own copies
    // of the caller's arguments.
    HostValue* copies = CopyHostValues(arguments, count);
    if (!copies) return kStatusOutOfMemory;
    // Removes an earlier listener before the pointer is overwritten, as it would otherwise leak.
    DropPendingListener();
    pending_listener_ = new (std::nothrow) PropertyCallListener(object, target, count, copies);
    if (!pending_listener_) {
        // The copies pass to the listener when it is constructed; if its allocation fails they
        // still belong to this method.
        ReleaseHostValues(copies, count);
        return kStatusOutOfMemory;
    }
    // The target is left out on purpose of the first stage: given here, it would receive the
    // member itself as the result, and the waiting listener would not be attached.
    return RunSource(kMemberReadSource, &holder, 1, nullptr, interrupted);
}

}  // namespace velka
