#pragma once

#include <cstdint>
#include <string>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "dom/scheduler/script_thread_listener.h"
#include "ecmascript/embedding/host_value.h"

namespace velka {

class CompiledProgram;
class ExecutionContext;
class ScriptObject;
class ScriptScheduler;

// Kinds of script threads (ScriptThread::GetType).
enum class ScriptThreadType : int {
    kProgram = 0,  // a program or call the host started
    kTimeout = 2,
    kEvent = 3,
    kDeferredAction = 4,
    kInlineScript = 5,
    kJavascriptUrl = 6,
};

// Why a thread waits (ScriptThread::Block); 0 runnable.
enum BlockReason : int {
    kBlockLayout = 1,           // an element's metrics wait for a pending reflow
    kBlockDocumentClose = 2,    // document.close waits for the parser
    kBlockDocumentReplace = 3,  // the document opened is being replaced
    kBlockUserInterface = 4,    // a dialog or window.open waits for its answer
    kBlockCountedActions = 5,   // counted actions of other schedulers are pending
    kBlockInterrupting = 8,     // an interrupting thread of another document runs
    kBlockNavigation = 9,       // a navigation waits for its new document
    kBlockWrittenScript = 10,   // a script written by this one runs first
};

// Describes where a piece of script work came from: the type of the thread
// that describes itself and two words its creator carries along.
struct ThreadOriginInfo {
    int32_t type = 0;
    int32_t words[2] = {};
};

// One unit of script work that a scheduler runs in slices: an execution
// context with a program or a function call, the state the scheduler needs
// and the listeners told when it ends. Main thread only.
class ScriptThread : public ListLink {
public:
    explicit ScriptThread(ExecutionContext* context);
    // Releases the context, the program or call, and deletes the listeners.
    ~ScriptThread() override;

    // Takes the program (released with the thread). With is_program the
    // first run prepares it in the runtime's global scope; without, its
    // creator prepared the context already.
    void SetProgram(CompiledProgram* program, bool is_program);
    // A call of the function with copies of the arguments (objects
    // protected, strings duplicated). 0, or -2.
    [[nodiscard]] int SetCall(ScriptObject* function, const HostValue* arguments, int32_t count);
    void AddListener(ScriptThreadListener* listener);

    // Runs a slice with the budget (steps left come back in it): 0 or a
    // negative status (-2 out of memory, -1 no context or another failure).
    [[nodiscard]] virtual int Execute(int32_t* budget);
    [[nodiscard]] virtual ScriptThreadType GetType() const { return ScriptThreadType::kProgram; }
    // The descriptor of this thread, and of the outermost thread it came from.
    [[nodiscard]] virtual ThreadOriginInfo GetInfo() const;
    [[nodiscard]] ThreadOriginInfo GetOriginInfo() const;
    [[nodiscard]] virtual std::u16string GetName() const;
    virtual void Block(int reason);
    virtual void Unblock(int reason);
    // Ends the running slice after the current step.
    virtual void Interrupt();
    // Tells every listener the status; cancelled and failed also mark the
    // thread failed; the final statuses mark it signalled and delete the
    // listeners. -2 when a listener ran out of memory (all are told), else 0.
    [[nodiscard]] virtual int SignalListeners(int status);

    ScriptScheduler* GetScheduler() const { return scheduler_; }
    void SetScheduler(ScriptScheduler* scheduler) { scheduler_ = scheduler; }
    ScriptThread* GetOriginThread() const { return origin_thread_; }
    void SetOriginThread(ScriptThread* thread) {
        origin_thread_ = thread;
        if (thread) thread->is_origin_ = true;
    }
    // Whether a thread ever took this one as its origin.
    bool IsSomeOrigin() const { return is_origin_; }
    int GetBlockReason() const { return block_reason_; }
    void SetBlockReason(int reason) { block_reason_ = reason; }
    bool IsBlockedOrNotFirst() const { return block_reason_ != 0 || Prev() != nullptr; }
    bool IsFinished() const { return finished_; }
    bool IsFailed() const { return failed_; }
    bool IsPrepared() const { return prepared_; }
    bool TakeYield() {
        bool yielded = yield_;
        yield_ = false;
        return yielded;
    }
    bool IsSignalled() const { return signalled_; }
    bool HasValue() const { return has_value_; }
    // The completion value (undefined without one): borrowed from the engine.
    [[nodiscard]] int GetValue(HostValue* out) const;
    void SetConvertResult(bool convert) { convert_result_ = convert; }
    void SetKeepExceptions(bool keep) { keep_exceptions_ = keep; }
    // Whether the other thread is this one or one of its origin threads.
    bool IsOriginOf(const ScriptThread* other) const;
    ExecutionContext* Context() const { return context_; }

protected:
    // Runs the prepared context and sets the state from its run status.
    int RunContext(int32_t* budget);
    void MarkFinished(bool failed) {
        finished_ = true;
        failed_ = failed_ || failed;
    }
    void MarkPrepared() { prepared_ = true; }
    // A repeating thread starts over: prepared, finished and signalled go.
    void Rewind() { prepared_ = finished_ = signalled_ = false; }

private:
    // The first run's preparation of the program or call; a negative status.
    int Prepare();
    void ReleaseWork();

    ExecutionContext* context_;
    CompiledProgram* program_ = nullptr;
    ScriptObject* function_ = nullptr;
    HostValue* arguments_ = nullptr;
    int32_t argument_count_ = 0;
    ScriptScheduler* scheduler_ = nullptr;
    int block_reason_ = 0;
    ScriptThread* origin_thread_ = nullptr;
    ListHead listeners_;
    bool prepared_ = false;
    bool finished_ = false;
    bool failed_ = false;
    bool yield_ = false;
    bool signalled_ = false;
    bool has_value_ = false;
    bool convert_result_ = false;
    bool keep_exceptions_ = false;
    bool is_program_ = true;
    bool is_origin_ = false;
};

}  // namespace velka
