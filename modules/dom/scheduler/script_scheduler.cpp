/*
 * Runs the script threads of one runtime in order, in slices driven by messages. AddThread puts a
 * thread into ready_ and PostRunMessage asks the dispatcher for a run; OnMessage then calls
 * RunThreads, which executes the front thread until the queue is empty, blocked or out of time.
 * Timeouts wait in waiting_, sorted by due time, and move to ready_ through RunDueTimeouts. The
 * flags run_message_posted_ and timeout_message_posted_ remember which message is awaited. Queued
 * threads belong to the scheduler, which deletes them when they end or are cancelled.
 */
#include "dom/scheduler/script_scheduler.h"

#include <algorithm>
#include <new>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "documents/document/top_level_document.h"
#include "documents/window/browser_window.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/runtime/script_global_context.h"
#include "dom/scheduler/deferred_action_thread.h"
#include "dom/scheduler/interrupt_link.h"
#include "dom/scheduler/script_thread.h"
#include "dom/scheduler/timeout_thread.h"

namespace velka {

namespace {

constexpr uint32_t kTunedSliceMs = 20;
// The delay of the run message that continues a run cut short by time.
constexpr int kContinuationDelayMs = 1;
constexpr uint32_t kMinimumTuningSteps = 500;
constexpr unsigned kSchedulerMessages[] = {MSG_SCRIPT_RUN_THREADS, MSG_SCRIPT_TIMEOUT_DUE};

// A message carries the id of the scheduler it is for, which tells the schedulers on one
// dispatcher apart.
uint32_t GlobalNextSchedulerId = 1;
// How many schedulers run their threads now (a run may start another
// document's through a synchronous call of the host).
int GlobalSchedulersRunning = 0;
bool GlobalFinalRunUnderWay = false;

ScriptThread* AsThread(ListLink* link) {
    return static_cast<ScriptThread*>(link);
}

// Milliseconds since the stamp; a clock that went backwards counts as long
// ago, so that a run it times ends.
uint32_t MillisecondsSince(const TimeStamp& start) {
    TimeStamp now = TimeStamp::Now();
    // From 10 s 900 ms to 12 s 100 ms gives 2000 + 100 - 900 = 1200.
    return static_cast<uint32_t>((now.seconds - start.seconds) * 1000 + now.milliseconds -
                                 start.milliseconds);
}

}  // namespace

// Sets the budget to the steps that would have fitted into 20 ms at the measured speed: 10000
// steps in 50 ms give 4000, unless kInitialStepBudget is larger. Runs that were short or took few
// steps say too little about the speed and leave the budget alone.
int32_t TuneStepBudget(int32_t budget, uint32_t steps_used, uint32_t elapsed_ms) {
    if (elapsed_ms <= kTunedSliceMs || steps_used <= kMinimumTuningSteps) return budget;
    auto tuned =
        static_cast<int32_t>(static_cast<float>(steps_used) * 100.0F / static_cast<float>(elapsed_ms) *
                             (static_cast<float>(kTunedSliceMs) / 100.0F));
    return std::max(tuned, kInitialStepBudget);
}

ScriptScheduler::ScriptScheduler(ScriptGlobalContext* runtime, bool always_allowed)
    : always_allowed_(always_allowed),
      id_(GlobalNextSchedulerId++),
      runtime_(runtime),
      document_(runtime ? runtime->document : nullptr),
      dispatcher_(document_ && document_->GetMessageDispatcher() ? document_->GetMessageDispatcher()
                                                                 : GlobalDispatcher),
      window_(document_ ? static_cast<DocumentBase*>(document_)->GetWindow() : nullptr) {}

ScriptScheduler::~ScriptScheduler() {
    // From here on CancelThread does nothing, so a listener that calls it while the lists are
    // emptied cannot delete a thread a second time.
    stopping_ = true;
    CancelList(&waiting_);
    CancelList(&ready_);
    RemoveTimeoutMessage();
    Unsubscribe();
}

ScriptScheduler* CreateScriptScheduler(ScriptGlobalContext* runtime, bool always_allowed) {
    return new (std::nothrow) ScriptScheduler(runtime, always_allowed);
}

bool ScriptScheduler::ScriptingAllowed() const {
    // The preference counts only for a runtime without a document, and without a preference store
    // scripts are allowed.
    if (always_allowed_ || document_) return true;
    return !GlobalPreferenceStore || GlobalPreferenceStore->IntegerPrefValue(kPrefScripting) != 0;
}

bool ScriptScheduler::AcceptsTimeouts() const {
    return !timeouts_closed_ && ScriptingAllowed();
}

ScriptThread* ScriptScheduler::FirstReady() const {
    return AsThread(ready_.First());
}

bool ScriptScheduler::IsFirstBlocked() const {
    return FirstReady() && FirstReady()->GetBlockReason() != 0;
}

ScriptThread* ScriptScheduler::GetCurrentThread() {
    if (!current_) current_ = FirstReady();
    return current_;
}

std::u16string ScriptScheduler::GetContextName() const {
    return running_ && current_ ? current_->GetName() : u"Unknown context";
}

// A refused thread is deleted here, so the caller must not touch it after kThreadRefused or
// kStatusFailed. A thread that interrupts another of this queue goes right ahead of it and
// remembers it as its origin.
int ScriptScheduler::AddThread(ScriptThread* thread, ScriptThread* interrupted) {
    if (closing_ || !ScriptingAllowed()) {
        delete thread;
        return kThreadRefused;
    }
    // Without a thread to interrupt, a suspended queue lets in only an event thread, and only
    // ahead of a last thread that is blocked for navigation.
    if (suspended_ && !interrupted) {
        ScriptThread* last = AsThread(ready_.Last());
        if (thread->GetType() != ScriptThreadType::kEvent || !last ||
            last->GetBlockReason() != kBlockNavigation) {
            delete thread;
            return kThreadRefused;
        }
        interrupted = last;
    }
    if (thread->GetScheduler() && thread->GetScheduler() != this) {
        delete thread;
        return kStatusFailed;
    }
    if (interrupted && interrupted->GetScheduler() != this) return AddForeignInterrupt(thread, interrupted);
    if (interrupted && ready_.Contains(interrupted)) {
        if (running_ && interrupted == current_) interrupted->Interrupt();
        thread->InsertBefore(interrupted);
        thread->SetOriginThread(interrupted);
    } else {
        thread->AppendTo(&ready_);
    }
    thread->SetScheduler(this);
    if (thread->GetType() == ScriptThreadType::kDeferredAction) {
        if (int status = NoticeDeferredAction(thread); status < 0) {
            CancelAll();
            return status;
        }
    }
    // During a run no message is needed, as the loop in RunThreads looks at the front of the queue
    // again after each thread.
    if (!running_) {
        current_ = FirstReady();
        if (int status = PostRunMessage(false); status < 0) return status;
    }
    return kThreadQueued;
}

int ScriptScheduler::NoticeDeferredAction(ScriptThread* thread) {
    int answer = 0;
    for (ListLink* link = ready_.First(); link; link = link->Next()) {
        if (link != thread && AsThread(link)->SignalListeners(kSignalNotice) < 0) answer = kStatusOutOfMemory;
    }
    suspended_ = true;
    return answer;
}

int ScriptScheduler::AddForeignInterrupt(ScriptThread* thread, ScriptThread* foreign) {
    // The latest thread of this queue that the foreign chain came from
    // gets the new thread ahead of it.
    ScriptThread* own = nullptr;
    for (ScriptThread* link = foreign; link && !own; link = link->GetOriginThread()) {
        if (link->GetScheduler() == this && ready_.Contains(link)) own = link;
    }
    // Here own is null or a thread of this queue, so the call does not lead back to this method.
    int status = AddThread(thread, own);
    if (status != kThreadQueued) return status;
    thread->SetOriginThread(foreign);
    if (!InterruptLink::Create(thread, foreign)) {
        (void)CancelThread(thread);
        return kStatusOutOfMemory;
    }
    return kThreadQueued;
}

int ScriptScheduler::AddTimeoutThread(TimeoutThread* thread) {
    if (!AcceptsTimeouts()) {
        delete thread;
        return kThreadRefused;
    }
    if (thread->GetScheduler() && thread->GetScheduler() != this) {
        delete thread;
        return kStatusFailed;
    }
    thread->SetScheduler(this);
    // A timeout that comes back with a number keeps it, so that CancelTimeout still finds it.
    if (thread->GetNumber() == 0) thread->SetNumber(++last_timeout_number_);
    thread->ComputeDue();
    // Looks for the first timeout that this one is due before; the list stays sorted, so only its
    // front needs a timer.
    ListLink* later = waiting_.First();
    while (later && !thread->DueBefore(*static_cast<TimeoutThread*>(later))) later = later->Next();
    if (later) {
        thread->InsertBefore(later);
    } else {
        thread->AppendTo(&waiting_);
    }
    if (waiting_.First() == thread) {
        if (int status = ArmTimeoutMessage(); status < 0) return status;
    }
    return kThreadQueued;
}

int ScriptScheduler::QueueDeferredAction(ScriptThreadListener* action, ScriptThread* interrupted) {
    if (GlobalFinalRunUnderWay) {
        delete action;
        return kThreadRefused;
    }
    auto* last = AsThread(ready_.Last());
    // Actions queued one after another share one thread at the end of the queue, whose own rules
    // decide which are kept; the answer is 0 even for one that was dropped.
    if (last && last->GetType() == ScriptThreadType::kDeferredAction) {
        (void)static_cast<DeferredActionThread*>(last)->AddAction(action, running_ && last == current_);
        return 0;
    }
    auto* thread = new (std::nothrow) DeferredActionThread();
    if (!thread) {
        delete action;
        return kStatusOutOfMemory;
    }
    // The action joins before the thread is queued, so that a notice of
    // the queuing reaches a thread that has its action already.
    (void)thread->AddAction(action, false);
    int status = AddThread(thread, interrupted);
    if (status < 0) return status;
    return status == kThreadRefused ? kThreadRefused : 0;
}

bool ScriptScheduler::CanQueueAction(bool in_use) const {
    auto* last = AsThread(ready_.Last());
    if (!last || last->GetType() != ScriptThreadType::kDeferredAction) return true;
    return static_cast<const DeferredActionThread*>(last)->CanAddAction(in_use);
}

int ScriptScheduler::RunThreads() {
    if (running_) return kStatusFailed;
    // With running_ still false this empties the ready queue, so the loop below has nothing to
    // run.
    if (!ScriptingAllowed()) Stop(true, false);
    run_start_ = TimeStamp::Now();
    current_ = FirstReady();
    running_ = true;
    ++GlobalSchedulersRunning;
    uint32_t steps_used = 0;
    int failure = 0;
    // Only the front thread counts: while it is blocked, those behind it wait too, which keeps the
    // order of the scripts.
    while (FirstReady() && !FirstReady()->GetBlockReason() && MillisecondsSince(run_start_) < kLongestRunMs &&
           failure >= 0) {
        ScriptThread* thread = FirstReady();
        current_ = thread;
        int status = 0;
        // A thread that finished while another was put ahead of it comes round again; it is not
        // executed once more, only removed.
        if (!thread->IsFinished()) {
            int32_t budget = step_budget_;
            status = thread->Execute(&budget);
            // Execute leaves the unused steps in budget: 1000 given and 300 left count as 700.
            steps_used += static_cast<uint32_t>(std::max(step_budget_ - budget, 0));
        }
        // Read now, because the thread may be deleted below.
        bool yielded = thread->TakeYield();
        if (thread->IsFinished() || status < 0) {
            // A thread cancelled during its own run has told its listeners already.
            if (!thread->IsSignalled()) {
                last_error_ = status;
                bool failed = thread->IsFailed() || status < 0;
                if (thread->SignalListeners(failed ? kSignalFailed : kSignalFinished) == kStatusOutOfMemory) {
                    status = kStatusOutOfMemory;
                }
            }
            // A listener may have taken the thread out of the queue or put another ahead of it, so
            // it is deleted only while it is still at the front.
            if (FirstReady() == thread) {
                DeleteThread(thread);
                current_ = nullptr;
            }
            if (status < 0) failure = status;
        }
        current_ = FirstReady();
        if (yielded) break;
    }
    // Must come before the calls below: CancelAll and PostRunMessage do nothing while running_ is
    // set, and Stop would leave the ready queue as it is.
    running_ = false;
    --GlobalSchedulersRunning;
    const uint32_t elapsed = MillisecondsSince(run_start_);
    step_budget_ = TuneStepBudget(step_budget_, steps_used, elapsed);
    steps_run_ += steps_used;
    if (failure < 0) {
        CancelAll();
        // What the failed script held is garbage now; without a collection
        // a heap at its ceiling would refuse the next script too.
        if (GlobalScriptEngineManager) GlobalScriptEngineManager->RequestCollection(true, 0);
        return failure;
    }
    // A limit of 0 means none. The steps add up over the runs, so many short runs can reach it
    // too.
    if (GlobalScriptStepLimit != 0 && steps_run_ > GlobalScriptStepLimit) {
        Stop(true, true);
        return 0;
    }
    // A run that used up its time goes on behind the timers that fell due
    // meanwhile (other documents' timeouts among them), not only behind
    // the messages posted so far.
    if (!ready_.IsEmpty()) return PostRunMessage(elapsed >= kLongestRunMs);
    if (!waiting_.IsEmpty()) return ArmTimeoutMessage();
    return 0;
}

int ScriptScheduler::RunFinalThreads() {
    if (GlobalSchedulersRunning > 0) return kStatusFailed;
    // The handlers run as threads of their own; timeouts and deferred
    // actions (navigations, history moves, closing) are refused.
    timeouts_closed_ = true;
    GlobalFinalRunUnderWay = true;
    const int status = RunThreads();
    GlobalFinalRunUnderWay = false;
    // Closing comes after the run, since AddThread would otherwise refuse the handlers' threads.
    closing_ = true;
    return status;
}

bool ScriptScheduler::IsAnyRunning() {
    return GlobalSchedulersRunning > 0;
}

bool ScriptScheduler::IsFinalRunUnderWay() {
    return GlobalFinalRunUnderWay;
}

int ScriptScheduler::PostRunMessage(bool after_due_timers) {
    if (closing_ || run_message_posted_ || !FirstReady() || IsFirstBlocked() || running_) return 0;
    // Timers wait while threads are ready; RunThreads arms the timer again once the queue is
    // empty.
    RemoveTimeoutMessage();
    if (!Subscribe()) return kStatusOutOfMemory;
    run_message_posted_ = true;
    // Without a delayed-message queue the run goes on through the queue.
    bool posted = dispatcher_ &&
                  ((after_due_timers &&
                    dispatcher_->PostDelayedMessage(MSG_SCRIPT_RUN_THREADS, id_, 0, kContinuationDelayMs)) ||
                   dispatcher_->PostMessage(MSG_SCRIPT_RUN_THREADS, id_, 0));
    if (!posted) {
        run_message_posted_ = false;
        return kStatusOutOfMemory;
    }
    return 0;
}

int ScriptScheduler::ArmTimeoutMessage() {
    RemoveTimeoutMessage();
    if (closing_ || run_message_posted_ || !ready_.IsEmpty() || waiting_.IsEmpty() || running_) return 0;
    auto* first = static_cast<TimeoutThread*>(waiting_.First());
    uint32_t wait = first->TimeUntilDue();
    // A timeout that is due already moves to the ready queue now, without a timer message.
    if (wait == 0) return RunDueTimeouts();
    if (!Subscribe()) return kStatusOutOfMemory;
    timeout_message_posted_ = true;
    if (!dispatcher_ ||
        !dispatcher_->PostDelayedMessage(MSG_SCRIPT_TIMEOUT_DUE, id_, 0, static_cast<int>(wait))) {
        timeout_message_posted_ = false;
        return kStatusOutOfMemory;
    }
    return 0;
}

void ScriptScheduler::RemoveTimeoutMessage() {
    if (!timeout_message_posted_) return;
    timeout_message_posted_ = false;
    if (dispatcher_) dispatcher_->RemoveDelayedMessage(MSG_SCRIPT_TIMEOUT_DUE, id_, 0);
}

bool ScriptScheduler::Subscribe() {
    if (subscribed_) return true;
    if (!dispatcher_ || dispatcher_->SubscribeMany(this, id_, kSchedulerMessages, 2) < 0) return false;
    subscribed_ = true;
    return true;
}

void ScriptScheduler::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    // No run message reaches the scheduler any more.
    run_message_posted_ = false;
    // The dispatcher may be gone before the scheduler, so it is touched only while it is live.
    if (!MessageDispatcher::IsLive(dispatcher_)) return;
    dispatcher_->RemoveDelayedMessage(MSG_SCRIPT_RUN_THREADS, id_, 0);
    dispatcher_->UnsubscribeAll(this);
}

int ScriptScheduler::RunDueTimeouts() {
    auto* first = static_cast<TimeoutThread*>(waiting_.First());
    if (!first) return kStatusFailed;
    // The front is not due yet, so the timer is set again for the time that is left.
    if (!first->IsDue()) return ArmTimeoutMessage();
    // Due timeouts stay in waiting_ during a suspension; Resume fetches them.
    if (suspended_) return 0;
    while (auto* due = static_cast<TimeoutThread*>(waiting_.First())) {
        if (!due->IsDue()) break;
        due->Unlink();
        if (int status = AddThread(due, nullptr); status < 0) return status;
    }
    return 0;
}

int ScriptScheduler::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t) {
    if (first != id_) return 0;
    int status = 0;
    // A message whose flag is down was called off after it was posted and is ignored.
    if (message == MSG_SCRIPT_RUN_THREADS && run_message_posted_) {
        run_message_posted_ = false;
        status = RunThreads();
    } else if (message == MSG_SCRIPT_TIMEOUT_DUE && timeout_message_posted_) {
        timeout_message_posted_ = false;
        status = RunDueTimeouts();
    }
    if (status == kStatusOutOfMemory) ReportFailure(status);
    return 0;
}

void ScriptScheduler::ReportFailure(int status) {
    if (window_) {
        (void)window_->ReportError(status);
    } else {
        MemoryManager::ReportStatus(status);
    }
}

// Only takes the thread out of its list: it is neither signalled nor deleted, so the caller has to
// see to both.
void ScriptScheduler::RemoveThread(ScriptThread* thread) {
    if (thread->GetScheduler() != this) return;
    if (running_ && thread == current_) current_ = nullptr;
    thread->Unlink();
}

void ScriptScheduler::DeleteThread(ScriptThread* thread) {
    for (ListHead* list : {&ready_, &waiting_}) {
        // Threads that name this one as their origin must drop it first, or their pointer would
        // dangle; a list is walked only while the thread is still some thread's origin.
        if (!thread->IsSomeOrigin()) break;
        for (ListLink* link = list->First(); link; link = link->Next()) {
            if (AsThread(link)->GetOriginThread() == thread) AsThread(link)->SetOriginThread(nullptr);
        }
    }
    if (current_ == thread) current_ = nullptr;
    delete thread;
}

int ScriptScheduler::CancelThread(ScriptThread* thread) {
    if (stopping_) return 0;
    int answer = thread->SignalListeners(kSignalCancelled) == kStatusOutOfMemory ? kStatusOutOfMemory : 0;
    // The threads it started that still wait ahead of it go with it.
    for (ListLink* link = thread->Prev(); link;) {
        ScriptThread* ahead = AsThread(link);
        link = link->Prev();
        if (ahead->GetOriginThread() != thread) continue;
        if (ahead->IsSignalled()) {
            ahead->SetOriginThread(nullptr);
        } else if (CancelThread(ahead) < 0) {
            answer = kStatusOutOfMemory;
        }
    }
    // The running thread is still inside Execute and cannot be deleted here; it is interrupted,
    // and its removal is left to RunThreads.
    if (running_ && thread == current_) {
        thread->Interrupt();
    } else {
        bool was_current = thread == current_;
        DeleteThread(thread);
        if (was_current) current_ = FirstReady();
    }
    return answer;
}

int ScriptScheduler::CancelTimeout(int32_t number) {
    for (ListLink* link = ready_.First(); link; link = link->Next()) {
        ScriptThread* thread = AsThread(link);
        if (thread->GetType() != ScriptThreadType::kTimeout) continue;
        auto* timeout = static_cast<TimeoutThread*>(thread);
        if (timeout->GetNumber() != number) continue;
        // This timeout has started: the round under way may finish, but it does not repeat.
        if (timeout->IsPrepared()) {
            timeout->ClearRepeat();
            return 0;
        }
        return CancelThread(timeout);
    }
    ListLink* first = waiting_.First();
    for (ListLink* link = first; link; link = link->Next()) {
        auto* timeout = static_cast<TimeoutThread*>(link);
        if (timeout->GetNumber() != number) continue;
        int answer =
            timeout->SignalListeners(kSignalCancelled) == kStatusOutOfMemory ? kStatusOutOfMemory : 0;
        DeleteThread(timeout);
        // The timer was set for the front timeout; with that gone it is set for the next.
        if (link == first) {
            if (int status = ArmTimeoutMessage(); status < 0) return status;
        }
        return answer;
    }
    return 0;
}

// Also reopens a scheduler that Stop closed for new threads, while timeouts_closed_ stays as it
// is.
int ScriptScheduler::Resume() {
    suspended_ = false;
    closing_ = false;
    if (waiting_.IsEmpty()) return 0;
    return RunDueTimeouts();
}

void ScriptScheduler::BlockThread(ScriptThread* thread, int reason) {
    thread->SetBlockReason(reason);
    // RunThreads sees the block reason only after the current thread returns, so that thread is
    // interrupted.
    if (running_ && current_ && thread == FirstReady()) current_->Interrupt();
}

int ScriptScheduler::UnblockThread(ScriptThread* thread) {
    if (!thread->GetBlockReason()) return kStatusFailed;
    thread->SetBlockReason(0);
    // A thread further back gets its turn when those ahead of it are gone.
    if (thread == FirstReady()) return PostRunMessage(false);
    return 0;
}

// During a run the ready queue is not emptied, as the running thread may be in it; closing_ then
// keeps new threads out and lets no further run be posted.
void ScriptScheduler::Stop(bool cancel_ready, bool cancel_waiting) {
    stopping_ = true;
    if (cancel_ready) {
        closing_ = true;
        if (!running_) {
            CancelList(&ready_);
            current_ = nullptr;
            run_message_posted_ = false;
        }
    }
    if (cancel_waiting) {
        timeouts_closed_ = true;
        CancelList(&waiting_);
    }
    RemoveTimeoutMessage();
    Unsubscribe();
    stopping_ = false;
}

void ScriptScheduler::CancelList(ListHead* list) {
    // Starts from the front each time and unlinks before signalling, so a listener may change the
    // list while it is being emptied.
    while (ScriptThread* thread = AsThread(list->First())) {
        thread->Unlink();
        if (!thread->IsSignalled()) (void)thread->SignalListeners(kSignalCancelled);
        DeleteThread(thread);
    }
}

// Unlike Stop this leaves closing_ and the subscription alone, so an open scheduler goes on
// accepting threads.
void ScriptScheduler::CancelAll() {
    if (running_) return;
    CancelList(&ready_);
    CancelList(&waiting_);
    run_message_posted_ = false;
    RemoveTimeoutMessage();
    current_ = nullptr;
}

}  // namespace velka
