/*
 * Carries the end of a script thread back to the target that made the request.
 * RequestCompletionListener translates a thread's signal into an outcome and a value and reports
 * them. PropertyCallListener does the same for a thread that reads a member, but when the read
 * yields an object it queues a second thread to call it and hands the target to that thread's
 * RequestCompletionListener. In both classes target_ is the mark of a report still owed, and it is
 * cleared before the report goes out.
 */
#include "dom/requests/request_listeners.h"

#include <new>

#include "core/status.h"
#include "dom/runtime/script_global_context.h"
#include "dom/scheduler/host_value_copy.h"
#include "dom/scheduler/script_scheduler.h"
#include "dom/scheduler/script_thread.h"
#include "ecmascript/embedding/context_interface.h"

namespace velka {

namespace {

// The outcome of a thread that failed: out of memory when its scheduler's
// last error says so.
int FailureOutcome(const ScriptThread* thread) {
    ScriptScheduler* scheduler = thread->GetScheduler();
    return scheduler && scheduler->GetLastError() == kStatusOutOfMemory ? kRequestNoMemory : kRequestFailed;
}

// A finished thread's value and outcome; reading the value may fail.
int FinishedOutcome(const ScriptThread* thread, HostValue* value) {
    *value = HostValue::Undefined();
    // A finished thread can still have failed, so this is asked before its value is read.
    if (thread->IsFailed()) return kRequestFailed;
    int status = thread->GetValue(value);
    if (status == kStatusOutOfMemory) return kRequestNoMemory;
    return status < 0 ? kRequestFailed : kRequestSucceeded;
}

}  // namespace

int RequestCompletionListener::OnSignal(ScriptThread* thread, int status) {
    if (!target_) return 0;
    HostValue value;
    int outcome;
    switch (status) {
        case kSignalCancelled:
            outcome = kRequestCancelled;
            break;
        case kSignalFinished:
            outcome = FinishedOutcome(thread, &value);
            break;
        case kSignalFailed:
            outcome = FailureOutcome(thread);
            break;
        default:
            // Other signals leave target_ in place, so the listener goes on waiting for the end.
            return 0;
    }
    ScriptRequestTarget* target = target_;
    // Cleared before the call, so that a signal arriving during or after OnRequestFinished cannot
    // report twice.
    target_ = nullptr;
    return target->OnRequestFinished(kind_, outcome, value) == kStatusOutOfMemory ? kStatusOutOfMemory : 0;
}

PropertyCallListener::~PropertyCallListener() {
    ReleaseHostValues(arguments_, count_);
}

int PropertyCallListener::OnSignal(ScriptThread* thread, int status) {
    HostValue value;
    int outcome;
    switch (status) {
        case kSignalCancelled:
            outcome = kRequestCancelled;
            break;
        case kSignalFailed:
            outcome = FailureOutcome(thread);
            break;
        case kSignalFinished:
            if (thread->IsFailed() || !thread->HasValue()) {
                outcome = kRequestFailed;
            } else if (outcome = FinishedOutcome(thread, &value); outcome == kRequestSucceeded) {
                if (value.type == kHostObject) {
                    // A value of -1 means the queued call will report; other outcomes are reported
                    // below by this listener.
                    outcome = QueueCall(thread, value.payload.object);
                    // The value so far is the member that was read, not the result of calling it,
                    // so it must not reach the target.
                    value = HostValue::Undefined();
                } else {
                    outcome = kRequestFailed;
                }
            }
            break;
        default:
            return 0;
    }
    if (outcome < 0 || !target_) return 0;
    ScriptRequestTarget* target = target_;
    target_ = nullptr;
    return target->OnRequestFinished(kRequestMethodCall, outcome, value) == kStatusOutOfMemory
               ? kStatusOutOfMemory
               : 0;
}

int PropertyCallListener::QueueCall(ScriptThread* thread, ScriptObject* member) {
    ScriptScheduler* scheduler = thread->GetScheduler();
    ScriptGlobalContext* runtime = scheduler ? scheduler->GetRuntime() : nullptr;
    ExecutionContext* context = runtime ? runtime->CreateExecutionContext(object_) : nullptr;
    if (!context) return kRequestNoMemory;
    auto* call = new (std::nothrow) ScriptThread(context);
    if (!call) {
        // No thread holds the context yet, so it is released by hand; once the ScriptThread
        // exists, deleting that thread is enough.
        EsReleaseExecutionContext(context);
        return kRequestNoMemory;
    }
    if (target_) {
        auto* listener = new (std::nothrow) RequestCompletionListener(kRequestMethodCall, target_);
        if (!listener) {
            delete call;
            return kRequestNoMemory;
        }
        call->AddListener(listener);
    }
    // On failure target_ is still set, so the returned outcome reaches the target through
    // OnSignal.
    if (int status = EsPrepareCallWithValues(context, member, count_, arguments_); status < 0) {
        delete call;
        return status == kStatusOutOfMemory ? kRequestNoMemory : kRequestFailed;
    }
    // Passing the reading thread places the call ahead of what that thread interrupted. The call
    // is given up to the scheduler here and is not deleted afterwards, whatever the answer.
    int added = scheduler->AddThread(call, thread);
    if (added == kThreadQueued) {
        // The call's own listener reports.
        target_ = nullptr;
        return -1;
    }
    if (added == kThreadRefused) return kRequestCancelled;
    return added == kStatusOutOfMemory ? kRequestNoMemory : kRequestFailed;
}

}  // namespace velka
