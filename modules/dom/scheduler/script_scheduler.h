#pragma once

#include <cstdint>
#include <string>

#include "core/containers/list_head.h"
#include "core/messages/delayed_message_queue.h"
#include "core/messages/message_target.h"

namespace velka {

class BrowserWindow;
class DeferredActionThread;
class MessageDispatcher;
class ScriptGlobalContext;
class ScriptThread;
class ScriptThreadListener;
class TimeoutThread;
class TopLevelDocument;

// What AddThread and AddTimeoutThread answer besides negative statuses.
enum AddThreadAnswer : int {
    kThreadRefused = 2,  // the scheduler deleted the thread
    kThreadQueued = 3,
};

// Longest run of threads in one turn of the message loop, in milliseconds.
inline constexpr uint32_t kLongestRunMs = 100;
// A thread's budget of steps per turn: at first, and at least after tuning.
inline constexpr int32_t kInitialStepBudget = 500;

// Steps that one document's scripts may run in all before the scheduler
// stops them for good, as when the document goes; 0, the program's own
// setting, sets no limit. Test tools (the fuzz targets that show whole
// pages) set one, so that no page can keep its scripts running.
inline uint64_t GlobalScriptStepLimit = 0;

// The step budget after a run: when the run lasted more than 20 ms and used
// more than 500 steps, the steps that fit into 20 ms at the measured speed
// (at least 500); otherwise the budget unchanged.
[[nodiscard]] int32_t TuneStepBudget(int32_t budget, uint32_t steps_used, uint32_t elapsed_ms);

// Runs the script threads of one document in turns on the main thread: on
// MSG_SCRIPT_RUN_THREADS the ready threads run, first thread first, for at
// most 100 ms, each turn with the step budget; MSG_SCRIPT_TIMEOUT_DUE moves
// due timeouts to the ready queue. Between runs the message loop handles
// input, painting, loading and other documents' scripts. Threads may
// interrupt others (they run first), block, and be cancelled with the
// threads they started.
class ScriptScheduler : public MessageTarget {
public:
    // For the runtime's document (its window's dispatcher) or, without a
    // document, for the global dispatcher. always_allowed runs scripts
    // whatever the settings say.
    ScriptScheduler(ScriptGlobalContext* runtime, bool always_allowed);
    // Cancels the waiting threads, deletes every thread and unsubscribes.
    ~ScriptScheduler() override;
    ScriptScheduler(const ScriptScheduler&) = delete;
    ScriptScheduler& operator=(const ScriptScheduler&) = delete;

    // Queues a thread (ahead of the interrupted one when given): 3 queued,
    // 2 refused (the thread is deleted), -1 a thread of another scheduler
    // (deleted), or a negative status.
    [[nodiscard]] int AddThread(ScriptThread* thread, ScriptThread* interrupted);
    // Numbers a new timeout thread and waits for it to fall due: 3, 2 or -1
    // (a refused thread is deleted).
    [[nodiscard]] int AddTimeoutThread(TimeoutThread* thread);
    // Adds an action to the last deferred-action thread, or to a new one:
    // 0, 2 refused, -2; the action is deleted when it is not kept.
    [[nodiscard]] int QueueDeferredAction(ScriptThreadListener* action, ScriptThread* interrupted);
    // Whether a new action would be kept: not when the last ready thread
    // holds a final action that cannot be replaced (in_use: that thread
    // runs now).
    [[nodiscard]] bool CanQueueAction(bool in_use) const;
    // Cancels the ready threads (closing) and/or the waiting ones; both
    // false only drops the timeout message and the subscriptions.
    void Stop(bool cancel_ready, bool cancel_waiting);
    // Unlinks a thread without deleting it.
    void RemoveThread(ScriptThread* thread);
    // Cancels a thread and the threads ahead of it that it started. 0, -2.
    int CancelThread(ScriptThread* thread);
    int CancelTimeout(int32_t number);
    // Reopens a scheduler: clears suspended and closing, moves due timeouts.
    int Resume();
    void ClearSuspended() { suspended_ = false; }
    void BlockThread(ScriptThread* thread, int reason);
    // -1 when the thread was not blocked.
    int UnblockThread(ScriptThread* thread);

    // The document is left: what is ready runs once more, for one run at
    // most, while no timeout or deferred action is taken; the scheduler
    // closes after it. Refused (-1) while any scheduler runs: scripts do
    // not nest. 0 or a negative status.
    [[nodiscard]] int RunFinalThreads();
    // Cancels every ready and waiting thread (nothing while running).
    void CancelAll();
    // Whether any scheduler runs its threads now.
    [[nodiscard]] static bool IsAnyRunning();
    // Whether the threads of a document being left run now: such a page
    // navigates nothing.
    [[nodiscard]] static bool IsFinalRunUnderWay();

    // The message-loop handlers.
    int RunThreads();
    int RunDueTimeouts();
    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    bool IsRunning() const { return running_; }
    bool IsFirstBlocked() const;
    bool IsSuspended() const { return suspended_; }
    // Whether the ready threads are being cancelled (the document goes).
    bool IsClosing() const { return closing_; }
    // Whether AddTimeoutThread would take a thread now.
    bool AcceptsTimeouts() const;
    bool HasReadyThreads() const { return !ready_.IsEmpty(); }
    bool HasTimeouts() const { return !waiting_.IsEmpty(); }
    ScriptGlobalContext* GetRuntime() const { return runtime_; }
    TopLevelDocument* GetDocument() const { return document_; }
    ScriptThread* GetCurrentThread();
    std::u16string GetContextName() const;
    int GetLastError() const { return last_error_; }
    int32_t GetStepBudget() const { return step_budget_; }
    uint32_t GetId() const { return id_; }
    // The thread that runs now, or null.
    ScriptThread* GetRunningThread() const { return running_ ? current_ : nullptr; }

private:
    bool ScriptingAllowed() const;
    ScriptThread* FirstReady() const;
    int AddForeignInterrupt(ScriptThread* thread, ScriptThread* foreign);
    int NoticeDeferredAction(ScriptThread* thread);
    // With after_due_timers the message waits for the timers that are due.
    int PostRunMessage(bool after_due_timers);
    int ArmTimeoutMessage();
    bool Subscribe();
    void Unsubscribe();
    void RemoveTimeoutMessage();
    // Signals cancelled, unlinks and deletes every thread of the list.
    void CancelList(ListHead* list);
    // Unlinks and deletes a thread; threads that came from it forget it.
    void DeleteThread(ScriptThread* thread);
    void ReportFailure(int status);

    ListHead ready_;
    ListHead waiting_;
    ScriptThread* current_ = nullptr;
    bool running_ = false;
    bool suspended_ = false;
    bool closing_ = false;
    bool timeouts_closed_ = false;
    bool stopping_ = false;
    bool run_message_posted_ = false;
    bool timeout_message_posted_ = false;
    bool subscribed_ = false;
    bool always_allowed_;
    uint32_t id_;
    int32_t step_budget_ = kInitialStepBudget;
    // Every step run so far, against GlobalScriptStepLimit.
    uint64_t steps_run_ = 0;
    int32_t last_timeout_number_ = 0;
    TimeStamp run_start_;
    ScriptGlobalContext* runtime_;
    TopLevelDocument* document_;
    MessageDispatcher* dispatcher_;
    BrowserWindow* window_;
    int last_error_ = 0;
};

// A scheduler for the runtime; null when out of memory.
[[nodiscard]] ScriptScheduler* CreateScriptScheduler(ScriptGlobalContext* runtime, bool always_allowed);

}  // namespace velka
