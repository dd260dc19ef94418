// Schedulers with the real engine on the platform's message loop: the
// queue cases, scripts that never end beside other work, out of memory
// under the heap's ceiling, and the deferred actions' final and
// replaceable rules.

#include "dom/scheduler/script_scheduler.h"

#include <chrono>

#include "dom/scheduler/deferred_action_thread.h"
#include "dom/scheduler/thread_actions.h"
#include "scheduler_fixture.h"

namespace velka {
namespace {

using Clock = std::chrono::steady_clock;

int64_t MillisecondsSince(Clock::time_point start) {
    // A steady clock can't jump when the system time is set, and the cast drops fractions of a
    // millisecond.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The first argument is the budget in force. Steps divided by time, times 20 ms, gives the new
// one: 1000000 steps in 100 ms are 10000 per ms, hence 200000. 600 steps in 100 ms would give 120,
// which the floor lifts to 500.
TEST(StepBudgetTest, TheBudgetIsTunedToTwentyMillisecondsOfSteps) {
    struct Case {
        uint32_t steps;
        uint32_t elapsed_ms;
        int32_t budget;
    } cases[] = {
        {3000, 60, 1000},  // 3000 steps in 60 ms: 1000 fit into 20 ms
        {400, 60, 500},    // too few steps to judge: unchanged
        {3000, 20, 500},   // too short a run to judge: unchanged
        {600, 100, 500},   // never below 500
        {1000000, 100, 200000},
    };
    for (const Case& c : cases) EXPECT_EQ(TuneStepBudget(500, c.steps, c.elapsed_ms), c.budget) << c.steps;
}

TEST_F(SchedulerTest, ThreadsAreNamedByTheirKindAndOrigin) {
    ScriptScheduler* scheduler = NewScheduler();
    EXPECT_EQ(scheduler->GetContextName(), u"Unknown context");
    // These threads are not handed to the scheduler, so the test owns them. AddThread() and
    // AddTimeoutThread() would take them over.
    std::unique_ptr<ScriptThread> event(NewThread<EventLikeThread>(scheduler, u"1", "event"));
    std::unique_ptr<ScriptThread> program(NewThread(scheduler, u"1", "program"));
    EXPECT_EQ(program->GetName(), u"Unknown thread");
    program->SetOriginThread(event.get());
    // Threads an event started go by the event's name; their origin is the
    // event's.
    EXPECT_EQ(program->GetName(), event->GetName());
    EXPECT_EQ(program->GetOriginInfo().type, static_cast<int32_t>(ScriptThreadType::kEvent));
    std::unique_ptr<TimeoutThread> timeout(NewThread<TimeoutThread>(scheduler, u"1", "timeout", 2500u, true));
    EXPECT_EQ(timeout->GetName(), u"Timeout thread: delay 2500 ms");
    // Made without a scheduler: its name and type come from its class alone.
    InlineScriptThread inline_script(nullptr, nullptr);
    EXPECT_EQ(inline_script.GetName(), u"Inline script thread");
    EXPECT_EQ(inline_script.GetType(), ScriptThreadType::kInlineScript);
    // Lets go of the event thread while both still exist.
    program->SetOriginThread(nullptr);
}

using QueueCaseTest = SchedulerTest;

// GlobalHeard mixes the notes with "name:status" entries for the threads. In these tests status 2
// is a finished thread, 1 a cancelled one and 3 one that ended with an error.
TEST_F(QueueCaseTest, TimeoutsOfEqualDelaysRunInOrderNumberedOneAndTwo) {
    ScriptScheduler* scheduler = NewScheduler();
    auto* first = NewThread<TimeoutThread>(scheduler, u"note('first')", "1", 10u, false);
    auto* second = NewThread<TimeoutThread>(scheduler, u"note('second')", "2", 10u, false);
    ASSERT_EQ(scheduler->AddTimeoutThread(first), kThreadQueued);
    ASSERT_EQ(scheduler->AddTimeoutThread(second), kThreadQueued);
    // Numbers are given out when the timeouts are added, from 1 on. The pointers are read before
    // the loop runs, since the threads belong to the scheduler and finish there.
    EXPECT_EQ(first->GetNumber(), 1);
    EXPECT_EQ(second->GetNumber(), 2);
    EXPECT_TRUE(scheduler->HasTimeouts());
    EXPECT_TRUE(RunUntil([] { return GlobalHeard.size() == 4; }));
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"first", "1:2", "second", "2:2"}));
    EXPECT_FALSE(scheduler->HasTimeouts());
}

// The variable `runs` is a global, so it keeps its value from one run to the next, and the typeof
// test starts it at 0. In the third run the script notes 'clear' first and 'run 3' after it, which
// shows that a cleared interval still completes the run it is in.
TEST_F(QueueCaseTest, AnIntervalClearedFromItsOwnRunFinishesThatRunAndStops) {
    NoteFunction* note = nullptr;
    ScriptScheduler* scheduler = NewScheduler(&note);
    auto* interval = NewThread<TimeoutThread>(scheduler,
                                              u"var runs = (typeof runs == 'number' ? runs : 0) + 1; if "
                                              u"(runs == 3) note('clear'); note('run ' + runs);",
                                              "interval", 5u, true);
    note->action = [scheduler](const std::string& text) {
        if (text == "clear") {
            // The 1 is the number given to the first timeout added, the one a script would clear
            // it by. The call comes from inside the interval's own run.
            EXPECT_EQ(scheduler->CancelTimeout(1), 0);
        }
    };
    ASSERT_EQ(scheduler->AddTimeoutThread(interval), kThreadQueued);
    EXPECT_TRUE(RunUntil([scheduler] {
        // Hearing 'run 3' is not enough, as the run has not ended at that point. Waiting for both
        // queues to empty also proves that no fourth run is scheduled.
        return Heard("run 3") && !scheduler->HasTimeouts() && !scheduler->HasReadyThreads();
    }));
    // The listeners hear the first run's end; the number stays with the
    // interval, and the cleared run is its last.
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"run 1", "interval:2", "run 2", "clear", "run 3"}));
}

// The two flags of Stop() act separately: with (true, false) ordinary threads are refused while
// timeouts are still accepted, and (true, true) cancels the waiting timeout and refuses later
// ones. A refused thread still passes to the scheduler, which deletes it, so the caller must not
// use it afterwards. Its listener is not told: neither "refused" nor "late" appears in the list.
TEST_F(QueueCaseTest, AThreadOfferedWhileClosingIsRefusedAndDeleted) {
    ScriptScheduler* scheduler = NewScheduler();
    scheduler->Stop(true, false);
    EXPECT_EQ(scheduler->AddThread(NewThread(scheduler, u"note('never')", "refused"), nullptr),
              kThreadRefused);
    auto* timeout = NewThread<TimeoutThread>(scheduler, u"note('never')", "timeout", 0u, false);
    EXPECT_EQ(scheduler->AddTimeoutThread(timeout), kThreadQueued) << "timeouts close separately";
    scheduler->Stop(true, true);
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"timeout:1"}));
    EXPECT_EQ(scheduler->AddTimeoutThread(NewThread<TimeoutThread>(scheduler, u"1", "late", 0u, false)),
              kThreadRefused);
    EXPECT_FALSE(scheduler->HasReadyThreads());
    EXPECT_FALSE(scheduler->HasTimeouts());
}

// The event thread is added from inside main's call to note(), with main as the thread it
// interrupts. AddThread() also makes main its origin. The loop in main has 39 short turns left
// after i == 10, yet "main done" must come after the event thread has ended.
TEST_F(QueueCaseTest, AnInterruptingEventThreadFinishesBeforeTheInterruptedThreadGoesOn) {
    NoteFunction* note = nullptr;
    ScriptScheduler* scheduler = NewScheduler(&note);
    note->action = [this, scheduler](const std::string& text) {
        // The event's own note() enters this action too; only main's text may add a thread.
        if (text != "interrupt") return;
        ScriptThread* running = scheduler->GetRunningThread();
        ASSERT_NE(running, nullptr);
        auto* event = NewThread<EventLikeThread>(scheduler, u"note('event')", "event");
        EXPECT_EQ(scheduler->AddThread(event, running), kThreadQueued);
        EXPECT_EQ(event->GetOriginThread(), running);
    };
    ASSERT_EQ(scheduler->AddThread(NewThread(scheduler,
                                             u"for (var i = 0; i < 50; i++) if (i == 10) note('interrupt'); "
                                             u"note('main done')",
                                             "main"),
                                   nullptr),
              kThreadQueued);
    EXPECT_TRUE(RunUntil([] { return Heard("main:2"); }));
    EXPECT_EQ(GlobalHeard,
              (std::vector<std::string>{"interrupt", "event", "event:2", "main done", "main:2"}));
}

TEST_F(QueueCaseTest, CancellingAThreadCancelsTheThreadsItStarted) {
    ScriptScheduler* scheduler = NewScheduler();
    ScriptThread* main = NewThread(scheduler, u"note('main')", "main");
    ASSERT_EQ(scheduler->AddThread(main, nullptr), kThreadQueued);
    // Naming main as the second argument ties the new thread to it, although main has not run yet.
    ScriptThread* started = NewThread(scheduler, u"note('started')", "started");
    ASSERT_EQ(scheduler->AddThread(started, main), kThreadQueued);
    ScriptThread* other = NewThread(scheduler, u"note('other')", "other");
    ASSERT_EQ(scheduler->AddThread(other, nullptr), kThreadQueued);
    // The call asks whether the argument is found among the receiver's origins, with the receiver
    // itself counted: started->IsOriginOf(main) holds because main started it, and the reverse
    // does not.
    EXPECT_TRUE(main->IsOriginOf(main));
    EXPECT_TRUE(started->IsOriginOf(main));
    EXPECT_FALSE(main->IsOriginOf(started));
    EXPECT_EQ(scheduler->CancelThread(main), 0);
    // Checked before the loop runs: the cancellation is reported within CancelThread(), main
    // first, and neither thread has noted anything. The unrelated thread stays queued.
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"main:1", "started:1"}));
    EXPECT_TRUE(RunUntil([] { return Heard("other:2"); }));
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"main:1", "started:1", "other", "other:2"}));
}

TEST_F(QueueCaseTest, ARunMessageAfterStopDoesNothing) {
    ScriptScheduler* scheduler = NewScheduler();
    ASSERT_EQ(scheduler->AddThread(NewThread(scheduler, u"note('ran')", "thread"), nullptr), kThreadQueued);
    scheduler->Stop(true, true);
    // Delivers by hand the message that a run posted before Stop() could still bring. It has to
    // find nothing to do, so 'ran' is not heard.
    EXPECT_EQ(scheduler->OnMessage(MSG_SCRIPT_RUN_THREADS, scheduler->GetId(), 0), 0);
    Drain();
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"thread:1"}));
}

// Two schedulers share one message loop. The endless one has to give the loop back between its
// runs, or neither the other's timeout nor a plain posted message would ever be handled.
TEST_F(SchedulerTest, AScriptThatNeverEndsLetsOtherWorkRunBetweenItsRuns) {
    ScriptScheduler* endless = NewScheduler();
    ScriptScheduler* other = NewScheduler();
    ScriptThread* loop = NewThread(endless, u"for (;;) {}", "endless");
    ASSERT_EQ(endless->AddThread(loop, nullptr), kThreadQueued);
    const Clock::time_point start = Clock::now();
    // -1 means that the timeout has not been heard yet; it also makes sure below that the probe is
    // posted only once.
    int64_t fired_after = -1;
    auto* timeout = NewThread<TimeoutThread>(other, u"note('timeout')", "timeout", 50u, false);
    ASSERT_EQ(other->AddTimeoutThread(timeout), kThreadQueued);

    // A message posted while the loop runs is handled within one run.
    struct Probe : MessageTarget {
        int OnMessage(unsigned, std::uintptr_t, std::intptr_t) override {
            handled_after = MillisecondsSince(posted);
            return 0;
        }
        Clock::time_point posted;
        int64_t handled_after = -1;
    } probe;
    constexpr unsigned kProbe = 0x85F1;
    ASSERT_EQ(GlobalDispatcher->Subscribe(&probe, kProbe, 0), 0);
    // The condition does work of its own: when it first sees the timeout's end it records the time
    // and posts the probe, and it holds once the probe has been handled.
    EXPECT_TRUE(RunUntil([&] {
        if (fired_after < 0 && Heard("timeout:2")) {
            fired_after = MillisecondsSince(start);
            probe.posted = Clock::now();
            (void)GlobalDispatcher->PostMessage(kProbe, 0, 0);
        }
        return probe.handled_after >= 0;
    }));
    // The probe is a local variable, so the dispatcher must let go of it before the test returns.
    GlobalDispatcher->UnsubscribeAll(&probe);
    EXPECT_GE(fired_after, 50);
    // A few runs of the endless script at most: the first runs, before the
    // step budget is tuned to the machine, may overrun on a loaded machine.
    EXPECT_LT(fired_after, 50 + 3 * static_cast<int64_t>(kLongestRunMs) + 200);
    // Up to two of the longest runs plus 200 ms of slack, since the message may arrive while the
    // endless script is in the middle of a run.
    EXPECT_LT(probe.handled_after, 2 * static_cast<int64_t>(kLongestRunMs) + 200);
    EXPECT_GT(endless->GetStepBudget(), kInitialStepBudget) << "the budget was tuned to the machine";

    // Cancelled between its runs, it is gone at once.
    EXPECT_TRUE(endless->HasReadyThreads());
    // The thread has not finished and sits in the queue between its runs, so cancelling takes
    // effect in the call itself. The next test cancels one in the middle of a run.
    EXPECT_EQ(endless->CancelThread(loop), 0);
    EXPECT_FALSE(endless->HasReadyThreads());
    EXPECT_TRUE(Heard("endless:1"));
}

// CancelThread() answers 0 at once, but the thread is executing the very call that cancels it and
// can't be removed there. The script returns from note(), enters its endless loop and is ended at
// the slice boundary, with the status of a cancelled thread.
TEST_F(SchedulerTest, AScriptCancelledWhileItRunsEndsAtTheNextSlice) {
    NoteFunction* note = nullptr;
    ScriptScheduler* scheduler = NewScheduler(&note);
    note->action = [scheduler](const std::string&) {
        EXPECT_EQ(scheduler->CancelThread(scheduler->GetRunningThread()), 0);
    };
    ASSERT_EQ(
        scheduler->AddThread(NewThread(scheduler, u"note('cancel me'); for (;;) {}", "endless"), nullptr),
        kThreadQueued);
    EXPECT_TRUE(RunUntil([scheduler] { return !scheduler->HasReadyThreads(); }));
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"cancel me", "endless:1"}));
}

TEST_F(SchedulerTest, PastTheStepLimitADocumentsScriptsStopForGood) {
    // The limit test tools set: an endless script and an endless interval
    // are cancelled once their steps pass it, later threads are refused,
    // and a scheduler of another document still runs.
    struct Limit {
        // The limit is a global, so it is set and reset by an object: a failed ASSERT leaves the
        // test early, and the destructor still puts back 0 for the tests that follow.
        Limit() { GlobalScriptStepLimit = 200000; }
        ~Limit() { GlobalScriptStepLimit = 0; }
    } limit;
    ScriptScheduler* scheduler = NewScheduler();
    auto* interval = NewThread<TimeoutThread>(scheduler, u"note('tick')", "interval", 0u, true);
    ASSERT_EQ(scheduler->AddTimeoutThread(interval), kThreadQueued);
    ASSERT_EQ(scheduler->AddThread(NewThread(scheduler, u"for (;;) {}", "endless"), nullptr), kThreadQueued);
    // The interval, whether it ran first or not, is gone with the loop.
    EXPECT_TRUE(RunUntil([scheduler] { return !scheduler->HasReadyThreads() && !scheduler->HasTimeouts(); }));
    EXPECT_TRUE(Heard("endless:1"));
    // The refusal outlasts the scripts that caused it: both queues are empty by now and the
    // scheduler still takes no thread.
    EXPECT_EQ(scheduler->AddThread(NewThread(scheduler, u"note('late')", "late"), nullptr), kThreadRefused);
    EXPECT_FALSE(Heard("late"));

    // Made while the limit is still in force. It runs because the steps are counted for each
    // scheduler, not for the engine.
    ScriptScheduler* other = NewScheduler();
    ASSERT_EQ(other->AddThread(NewThread(other, u"note('other')", "other"), nullptr), kThreadQueued);
    EXPECT_TRUE(RunUntil([] { return Heard("other:2"); }));
}

// Endless recursion is an ordinary script error, status 3, and costs only the thread itself: the
// one queued behind it still runs. Running out of memory, in the next test, takes the scheduler's
// other threads with it.
TEST_F(SchedulerTest, RecursionWithoutEndStopsAtTheFrameLimit) {
    ScriptScheduler* scheduler = NewScheduler();
    ASSERT_EQ(scheduler->AddThread(
                  NewThread(scheduler, u"function f() { return f() + 1; } f();", "recursion"), nullptr),
              kThreadQueued);
    ASSERT_EQ(scheduler->AddThread(NewThread(scheduler, u"note('next')", "next"), nullptr), kThreadQueued);
    EXPECT_TRUE(RunUntil([] { return Heard("next:2"); }));
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"recursion:3", "next", "next:2"}));
}

// Each new object refers to the one before, so the whole list stays reachable and collections
// can't free any of it. Only the heap's ceiling can end this script.
TEST_F(SchedulerTest, AScriptAllocatingWithoutEndFailsAsOutOfMemoryAndTheEngineGoesOn) {
    ScriptScheduler* scheduler = NewScheduler();
    ASSERT_EQ(scheduler->AddThread(
                  NewThread(scheduler, u"(function () { var list = null; for (;;) list = {next: list}; })()",
                            "grows"),
                  nullptr),
              kThreadQueued);
    // Due in a minute, far beyond the test, so "later:1" can only come from the cancellation.
    auto* later = NewThread<TimeoutThread>(scheduler, u"note('later')", "later", 60000u, false);
    ASSERT_EQ(scheduler->AddTimeoutThread(later), kThreadQueued);
    EXPECT_TRUE(RunUntil([] { return Heard("grows:3"); }));
    // The same -2 that a runtime's Create() answers when an allocation fails.
    EXPECT_EQ(scheduler->GetLastError(), -2);
    // The document's other threads are cancelled with it.
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"grows:3", "later:1"}));
    EXPECT_FALSE(scheduler->HasTimeouts());
    // Less than half the ceiling that the script had just reached: the list has been freed and not
    // just left behind by the failed thread.
    EXPECT_LT(manager_->GetHeapBytes(), ScriptHeapCeiling(GetScriptMemoryLimit()) / 2);

    // A new scheduler on the same engine. The array and the join() show that it can allocate and
    // run library code again.
    ScriptScheduler* fresh = NewScheduler();
    ASSERT_EQ(fresh->AddThread(NewThread(fresh, u"note('fresh ' + [1, 2, 3].join())", "fresh"), nullptr),
              kThreadQueued);
    EXPECT_TRUE(RunUntil([] { return Heard("fresh:2"); }));
    EXPECT_TRUE(Heard("fresh 1,2,3"));
}

// Only one queued action survives, and the cases fix which. Between two navigations the later one
// wins. A final action keeps its place against a navigation and against another one that is itself
// replaceable. A final action that is not replaceable takes the place of a replaceable one, even
// if that is final.
TEST_F(SchedulerTest, TheLastOfTwoNavigationsOfOneScriptWinsUnlessAFinalActionCameFirst) {
    ScriptScheduler* scheduler = NewScheduler();
    // Actions that record their fate.
    struct Action : ScriptThreadListener {
        Action(std::string name, ActionKind kind) : ScriptThreadListener(kind), name(std::move(name)) {}
        // Recording the deletion shows that the losing action is deleted too, and before the
        // winner is performed.
        ~Action() override { GlobalHeard.push_back(name + " deleted"); }
        int Perform(ScriptThread*) override {
            GlobalHeard.push_back(name + " performed");
            return 0;
        }
        std::string name;
    };
    const ActionKind navigation{.replaceable = true, .wants_unload = true};
    const ActionKind close{.final_action = true, .wants_unload = true};
    const ActionKind scale{.final_action = true, .replaceable = true, .wants_unload = true};
    struct Case {
        std::vector<std::pair<std::string, ActionKind>> actions;
        std::vector<std::string> fates;
    } cases[] = {
        {{{"load a", navigation}, {"load b", navigation}},
         {"load a deleted", "load b performed", "load b deleted"}},
        {{{"close", close}, {"load a", navigation}}, {"load a deleted", "close performed", "close deleted"}},
        {{{"scale 1", scale}, {"scale 2", scale}},
         {"scale 2 deleted", "scale 1 performed", "scale 1 deleted"}},
        {{{"scale", scale}, {"close", close}}, {"scale deleted", "close performed", "close deleted"}},
    };
    for (const Case& c : cases) {
        GlobalHeard.clear();
        EXPECT_TRUE(scheduler->CanQueueAction(false));
        for (const auto& [name, kind] : c.actions) {
            // QueueDeferredAction() takes the action over and answers 0 even when it drops it, so
            // the caller can't learn from the result which action won.
            EXPECT_EQ(scheduler->QueueDeferredAction(new Action(name, kind), nullptr), 0);
        }
        // From the first queued action until it has been performed the scheduler is suspended and
        // refuses ordinary threads. It must be free again before the next case can queue anything.
        EXPECT_TRUE(scheduler->IsSuspended());
        EXPECT_EQ(scheduler->AddThread(NewThread(scheduler, u"1", "refused while suspended"), nullptr),
                  kThreadRefused);
        EXPECT_TRUE(RunUntil([scheduler] { return !scheduler->HasReadyThreads(); }));
        EXPECT_FALSE(scheduler->IsSuspended());
        EXPECT_EQ(GlobalHeard, c.fates);
    }
}

TEST_F(SchedulerTest, ACountedActionHoldsTheWaitingThreadOfAnotherScheduler) {
    ScriptScheduler* waiting_side = NewScheduler();
    ScriptScheduler* counted_side = NewScheduler();
    struct Action : ScriptThreadListener {
        Action() : ScriptThreadListener({.final_action = true, .wants_unload = true}) {}
        int Perform(ScriptThread*) override {
            GlobalHeard.push_back("waiting side performed");
            return 0;
        }
    };
    ASSERT_EQ(waiting_side->QueueDeferredAction(new Action, nullptr), 0);
    // The action just queued made a thread of its own, the current one here. The type is checked
    // right after the cast and before any use that depends on it.
    auto* waiting = static_cast<DeferredActionThread*>(waiting_side->GetCurrentThread());
    ASSERT_EQ(waiting->GetType(), ScriptThreadType::kDeferredAction);
    // The counted side's own script runs first; its action then lets the
    // waiting side go on.
    ASSERT_EQ(
        counted_side->AddThread(NewThread(counted_side, u"note('counted side runs')", "script"), nullptr),
        kThreadQueued);
    // Creating the listener with the waiting thread is what blocks that thread, which the next
    // line checks. It is released when the counted side's action has had its turn.
    ASSERT_EQ(counted_side->QueueDeferredAction(new ThreadCountListener(waiting), nullptr), 0);
    EXPECT_EQ(waiting->GetBlockReason(), kBlockCountedActions);
    EXPECT_TRUE(RunUntil([waiting_side] { return !waiting_side->HasReadyThreads(); }));
    // The waiting side's action was queued first and is performed last, after the other
    // scheduler's script has finished.
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"script:0", "counted side runs", "script:2",
                                               "waiting side performed"}));
}

}  // namespace
}  // namespace velka
