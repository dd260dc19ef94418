/*
 * Runs the host's message loop nested, fed by several threads, driven by timers and ended by a
 * deadline, then tries the event and thread types on their own. The loop tests post or arm
 * something, run the loop or peek, and compare what arrived. Hooks are plain function pointers and
 * cannot capture, so what they need to know lies in globals or static locals that the test sets
 * before its loop starts. Elapsed times are checked only from below, so a slow machine does not
 * fail them.
 */
#include <atomic>
#include <thread>

#include "host_fixture.h"
#include "platform/host/auto_reset_event.h"
#include "platform/host/clock.h"
#include "platform/host/thread.h"

namespace {

// Ids from kWmUser upwards, so that Ids(host::kWmUser) leaves the system's own messages out of the
// comparison.
constexpr unsigned kWork = host::kWmUser + 20;
constexpr unsigned kEnterNested = host::kWmUser + 21;
constexpr unsigned kLeaveNested = host::kWmUser + 22;

bool GlobalNestedDone = false;
host::WindowHandle GlobalLoopWindow = nullptr;
host::WParam GlobalLastWork = 0;

// Hook that runs a second loop inside the handling of kEnterNested. The inner loop dispatches work
// 1 and then kLeaveNested, which re-enter this function and set the flag. Work 2 is posted after
// that, so only the outer loop can deliver it, and it ends the test.
bool NestedLoop(host::WindowHandle window, unsigned message, host::WParam wparam, host::LParam,
                host::LResult& result) {
    result = 0;
    if (message == kEnterNested) {
        // A modal loop inside a procedure: messages keep flowing until it ends.
        host::PostMessage(window, kWork, 1, 0);
        host::PostMessage(window, kLeaveNested, 0, 0);
        // The flag is tested before GetMessage: once kLeaveNested has been handled the queue may
        // be empty, and another GetMessage would wait without end.
        host::Message inner;
        while (!GlobalNestedDone && host::GetMessage(inner)) host::DispatchMessage(inner);
        host::PostMessage(window, kWork, 2, 0);
        return true;
    }
    if (message == kLeaveNested) {
        GlobalNestedDone = true;
        return true;
    }
    // Work 1 only leaves its number here and goes on to the default handling; work 2 quits.
    if (message == kWork) GlobalLastWork = wparam;
    if (message == kWork && window == GlobalLoopWindow && GlobalLastWork == 2) {
        host::PostQuitMessage(0);
        return true;
    }
    return false;
}

TEST_F(HostTest, NestedLoopsKeepMessagesFlowingAndReturnToTheOuterLoop) {
    GlobalLoopWindow = MakeWindow();
    GlobalNestedDone = false;
    hook_ = &NestedLoop;
    received_.clear();
    host::PostMessage(GlobalLoopWindow, kEnterNested, 0, 0);
    EXPECT_EQ(RunLoop(), 0);
    EXPECT_EQ(Ids(host::kWmUser), (std::vector<unsigned>{kEnterNested, kWork, kLeaveNested, kWork}));
}

TEST_F(HostTest, PostsFromOtherThreadsArriveInTheirOrder) {
    host::WindowHandle window = MakeWindow();
    // The thread number travels as wparam and the running number as lparam, so the order can be
    // checked for each thread although the threads interleave.
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([window, t] {
            for (int i = 0; i < kPerThread; ++i) host::PostMessage(window, kWork, t, i);
        });
    // Quits only after the posting threads have been joined, so the 4 * 500 messages are queued
    // before the quit request.
    std::thread quitter([&threads] {
        for (std::thread& thread : threads) thread.join();
        host::PostQuitMessage(3);
    });
    // Clearing while the threads already post loses nothing, since a message is recorded only when
    // RunLoop dispatches it.
    received_.clear();
    EXPECT_EQ(RunLoop(), 3);  // the loop waits for the posts, it does not spin out
    quitter.join();
    std::vector<int> next(kThreads, 0);
    for (const Received& r : received_) {
        ASSERT_EQ(r.id, kWork);
        // Expects the next running number of that thread: a lost, doubled or overtaken message
        // breaks the count.
        EXPECT_EQ(r.lparam, next[r.wparam]++);
    }
    for (int count : next) EXPECT_EQ(count, kPerThread);
}

TEST_F(HostTest, PeriodicTimerKeepsAtMostOneTickPending) {
    host::WindowHandle window = MakeWindow();
    // A long period, so that a loaded machine cannot bring the next tick due
    // between the two peeks below.
    ASSERT_EQ(host::SetTimer(window, 3, 200), 3u);
    // Ticks fall due at about 200 and 400 ms, yet the first peek below finds one and the second
    // none.
    host::SleepMilliseconds(450);  // several periods pass unobserved
    host::Message message;
    // Taken before the tick is removed, so the time measured up to the next tick cannot come out
    // shorter than the real one.
    std::uint32_t start = host::TickCount();
    ASSERT_TRUE(host::PeekMessage(message, nullptr, 0, 0, true));
    EXPECT_EQ(message.id, host::kWmTimer);
    EXPECT_EQ(message.wparam, 3u);
    EXPECT_FALSE(host::PeekMessage(message, nullptr, 0, 0, true));
    // The loop wakes for the next tick, a period after the last one was taken.
    ASSERT_TRUE(host::GetMessage(message));
    EXPECT_EQ(message.id, host::kWmTimer);
    EXPECT_GE(host::TickCount() - start, 200u);
    EXPECT_TRUE(host::KillTimer(window, 3));
    // The timer is already gone, which the second call reports.
    EXPECT_FALSE(host::KillTimer(window, 3));
}

TEST_F(HostTest, TimersArePerWindowAndIdAndDieWithTheirWindow) {
    host::WindowHandle a = MakeWindow();
    host::WindowHandle b = MakeWindow();
    // Both timers use id 1 but belong to different windows. Had the later call for `a` added a
    // timer instead of replacing this one, the zero period would keep `a` due as well.
    host::SetTimer(a, 1, 0);
    host::SetTimer(b, 1, 0);
    host::SetTimer(a, 1, 10000);  // restarting replaces the first
    host::Message message;
    ASSERT_TRUE(host::PeekMessage(message, nullptr, 0, 0, true));
    EXPECT_EQ(message.window, b);
    ASSERT_TRUE(host::PeekMessage(message, nullptr, 0, 0, false));  // a zero period is due again at once
    EXPECT_EQ(message.window, b);
    // Takes the due timer of `b` along. The timer of `a` is still about ten seconds away, so
    // nothing is left to peek.
    host::DestroyWindow(b);
    EXPECT_FALSE(host::PeekMessage(message, nullptr, 0, 0, false));
    EXPECT_EQ(host::SetTimer(b, 1, 0), 0u);
}

unsigned ThreadBody(void* argument) {
    auto* event = static_cast<host::AutoResetEvent*>(argument);
    // The limit turns a missing Set into exit code 1 instead of a hanging test.
    return event->Wait(5000) ? 42 : 1;
}

TEST(HostThread, ReportsItsExitCodeAndWaitsWithATimeout) {
    host::AutoResetEvent event;
    auto thread = host::Thread::Start(&ThreadBody, &event, 128 * 1024);
    ASSERT_NE(thread, nullptr);
    unsigned code = 0;
    // The body is still waiting for the event, so the wait times out and there is no exit code to
    // read yet.
    EXPECT_FALSE(thread->Wait(20));
    EXPECT_FALSE(thread->GetExitCode(code));
    event.Set();
    EXPECT_TRUE(thread->Wait(host::kWaitForever));
    ASSERT_TRUE(thread->GetExitCode(code));
    EXPECT_EQ(code, 42u);
}

TEST(HostThread, AnEventReleasesOneWaiterPerSet) {
    host::AutoResetEvent event;
    EXPECT_FALSE(event.Wait(0));
    event.Set();
    // Setting an event that is already set adds nothing: one Wait succeeds and the next finds it
    // unset.
    event.Set();
    EXPECT_TRUE(event.Wait(0));
    EXPECT_FALSE(event.Wait(0));
}

TEST(HostThread, DroppingARunningThreadDetachesIt) {
    // Static because the detached thread may still use them after the test has returned.
    static host::AutoResetEvent release;
    static std::atomic<bool> finished{false};
    auto thread = host::Thread::Start(
        [](void*) -> unsigned {
            release.Wait(host::kWaitForever);
            finished = true;
            return 0;
        },
        nullptr, 0);
    ASSERT_NE(thread, nullptr);
    thread.reset();
    release.Set();
    // With the thread object dropped there is nothing to wait on, so the flag is polled, for about
    // a second (200 * 5 ms) at most.
    for (int i = 0; i < 200 && !finished; ++i) host::SleepMilliseconds(5);
    EXPECT_TRUE(finished);
}

class ExitAfterTest : public HostTest {
protected:
    void SetUp() override {
        // The deadline counts from the window system's creation.
        start_ = host::TickCount();
        // Must come before HostTest::SetUp, which copies the value into the configuration.
        exit_after_ms_ = 50;
        HostTest::SetUp();
    }
    std::uint32_t start_ = 0;
};

TEST_F(ExitAfterTest, TheDeadlineClosesTheFirstTopLevelWindow) {
    host::WindowHandle main_window = MakeWindow();
    MakeWindow();
    static host::WindowHandle closing;
    closing = main_window;
    hook_ = [](host::WindowHandle window, unsigned message, host::WParam, host::LParam, host::LResult&) {
        // Quits when the first window is destroyed, not when it is asked to close. Returning false
        // leaves the default handling in place, and exit code 9 shows that this window ended the
        // loop.
        if (message == host::kWmDestroy && window == closing) host::PostQuitMessage(9);
        return false;
    };
    EXPECT_EQ(RunLoop(), 9);
    EXPECT_GE(host::TickCount() - start_, 50u);
    EXPECT_FALSE(host::IsWindow(main_window));
}

}  // namespace
