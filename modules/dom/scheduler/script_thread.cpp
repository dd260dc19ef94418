/*
 * Runs one unit of script work slice by slice and turns the engine's run status into state the
 * scheduler can read. SetProgram or SetCall hands over the work, the first Execute prepares it in
 * the context, and later calls resume that same context until RunContext marks the thread
 * finished. Finishing tells nobody by itself: the listeners hear of it through a separate
 * SignalListeners call. Blocking goes through the scheduler when the thread has one and is
 * otherwise just a stored reason.
 */
#include "dom/scheduler/script_thread.h"

#include "core/status.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/runtime/script_global_context.h"
#include "dom/scheduler/host_value_copy.h"
#include "dom/scheduler/script_scheduler.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/program_interface.h"

namespace velka {

namespace {

constexpr char16_t kUnknownThreadName[] = u"Unknown thread";

}  // namespace

ScriptThread::ScriptThread(ExecutionContext* context) : context_(context) {}

ScriptThread::~ScriptThread() {
    Unlink();
    EsReleaseExecutionContext(context_);
    ReleaseWork();
    listeners_.DeleteAll();
}

void ScriptThread::ReleaseWork() {
    if (program_) EsReleaseProgram(program_);
    program_ = nullptr;
    // The global manager can be null here, and then there is nothing left to unprotect the
    // function with.
    if (function_ && GlobalScriptEngineManager) GlobalScriptEngineManager->Unprotect(function_);
    function_ = nullptr;
    ReleaseHostValues(arguments_, argument_count_);
    arguments_ = nullptr;
    argument_count_ = 0;
}

void ScriptThread::SetProgram(CompiledProgram* program, bool is_program) {
    ReleaseWork();
    program_ = program;
    is_program_ = is_program;
}

int ScriptThread::SetCall(ScriptObject* function, const HostValue* arguments, int32_t count) {
    ReleaseWork();
    if (!GlobalScriptEngineManager || !GlobalScriptEngineManager->Protect(function))
        return kStatusOutOfMemory;
    // Stored only once protected, so ReleaseWork never unprotects a function that was not. When
    // the copy below fails, the function stays held until the next ReleaseWork.
    function_ = function;
    if (count <= 0) return 0;
    arguments_ = CopyHostValues(arguments, count);
    if (!arguments_) return kStatusOutOfMemory;
    argument_count_ = count;
    return 0;
}

void ScriptThread::AddListener(ScriptThreadListener* listener) {
    listener->AppendTo(&listeners_);
}

int ScriptThread::Prepare() {
    if (function_) return EsPrepareCallWithValues(context_, function_, argument_count_, arguments_);
    if (!program_ || !is_program_) return 0;
    ScriptGlobalContext* runtime = scheduler_ ? scheduler_->GetRuntime() : nullptr;
    ScriptObject* global = runtime && runtime->ready ? runtime->global_object : nullptr;
    return EsPrepareCall(global, context_, program_, nullptr, 0);
}

int ScriptThread::Execute(int32_t* budget) {
    if (!context_) return kStatusFailed;
    if (!prepared_) {
        if (int status = Prepare(); status < 0) return status;
        // Set only after success, so another Execute after a failed preparation prepares again.
        prepared_ = true;
    }
    return RunContext(budget);
}

int ScriptThread::RunContext(int32_t* budget) {
    RunStatus status = EsRunExecutionContext(context_, budget, convert_result_, keep_exceptions_);
    switch (status) {
        case RunStatus::kPending:
            // Steps left over mean the slice ended before its budget did: 120 left of 500 sets the
            // yield, 0 left does not.
            yield_ = *budget > 0;
            return 0;
        case RunStatus::kUndefined:
            MarkFinished(false);
            return 0;
        case RunStatus::kValue:
            MarkFinished(false);
            has_value_ = true;
            return 0;
        case RunStatus::kFailed:
            MarkFinished(true);
            return 0;
        case RunStatus::kNoMemory:
            MarkFinished(true);
            return kStatusOutOfMemory;
        case RunStatus::kSuspended:
            // A thread that is blocked or has another ahead of it in the list gets no yield flag;
            // only a runnable first thread does.
            yield_ = !IsBlockedOrNotFirst();
            return 0;
        case RunStatus::kException:
            MarkFinished(true);
            // The thread has failed, yet GetValue can still fetch a completion value, unlike after
            // kFailed.
            has_value_ = true;
            return 0;
        default:
            MarkFinished(true);
            return kStatusFailed;
    }
}

int ScriptThread::GetValue(HostValue* out) const {
    *out = HostValue::Undefined();
    // Without a value this is still a success, and the caller reads undefined.
    if (!has_value_ || !context_) return 0;
    return EsGetCompletionValue(context_, out);
}

ThreadOriginInfo ScriptThread::GetInfo() const {
    ThreadOriginInfo info;
    info.type = static_cast<int32_t>(GetType());
    return info;
}

ThreadOriginInfo ScriptThread::GetOriginInfo() const {
    const ScriptThread* outermost = this;
    while (outermost->origin_thread_) outermost = outermost->origin_thread_;
    return outermost->GetInfo();
}

std::u16string ScriptThread::GetName() const {
    if (origin_thread_ && origin_thread_->GetType() == ScriptThreadType::kEvent)
        return origin_thread_->GetName();
    return kUnknownThreadName;
}

void ScriptThread::Block(int reason) {
    if (scheduler_) {
        scheduler_->BlockThread(this, reason);
    } else {
        block_reason_ = reason;
    }
}

// The reason is ignored: whatever blocked the thread is cleared.
void ScriptThread::Unblock(int) {
    if (scheduler_) {
        (void)scheduler_->UnblockThread(this);
    } else {
        block_reason_ = 0;
    }
}

void ScriptThread::Interrupt() {
    if (context_) EsRequestYield(context_);
}

int ScriptThread::SignalListeners(int status) {
    // Marked before the loop, so that listeners already see the thread as failed.
    if (status == kSignalCancelled || status == kSignalFailed) MarkFinished(true);
    // Listeners are taken off while they are told, so that one may add or
    // remove listeners of this thread; then they are put back in order.
    ListHead told;
    int answer = 0;
    // Taking the first one each time means a listener added during OnSignal is told in this same
    // pass.
    while (auto* listener = static_cast<ScriptThreadListener*>(listeners_.First())) {
        listener->Unlink();
        listener->AppendTo(&told);
        if (listener->OnSignal(this, status) == kStatusOutOfMemory) answer = kStatusOutOfMemory;
    }
    listeners_.TakeAll(&told);
    // Statuses 1 to 3 are final; a notice (0) keeps the listeners for the signal still to come.
    if (status >= kSignalCancelled && status <= kSignalFailed) {
        signalled_ = true;
        listeners_.DeleteAll();
    }
    return answer;
}

// The walk goes from this thread towards its origins: if A started B, B->IsOriginOf(A) is true and
// A->IsOriginOf(B) is false.
bool ScriptThread::IsOriginOf(const ScriptThread* other) const {
    for (const ScriptThread* thread = this; thread; thread = thread->origin_thread_) {
        if (thread == other) return true;
    }
    return false;
}

}  // namespace velka
