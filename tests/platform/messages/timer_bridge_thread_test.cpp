/*
 * Checks timers, the bridge from worker threads to the main thread, and the thread and lock
 * wrappers. Timer and bridge results arrive as window messages, so a test that waits for them runs
 * the main loop and the receiver ends it with a quit message. The bridge test hands memory over:
 * the worker allocates a record, posts its address and the main thread frees it. The thread tests
 * need no window; they join or poll atomic values.
 */
#include <atomic>
#include <thread>

#include "core/messages/message_dispatcher.h"
#include "platform/host/clock.h"
#include "platform/host/thread.h"
#include "platform/main_thread_bridge.h"
#include "platform/platform_factory.h"
#include "platform/platform_message_queue.h"
#include "platform/threads/lock_guard.h"
#include "platform/threads/thread.h"
#include "platform/timer.h"
#include "platform_fixture.h"

namespace {

class CountingListener : public velka::TimerListener {
public:
    void OnTimeOut(velka::TimerPort* timer) override {
        ++fired;
        last = timer;
        // With quit_after at 0 the listener never quits; otherwise the loop ends with the firing
        // that reaches the count.
        if (quit_after && fired >= quit_after) host::PostQuitMessage(0);
    }
    int fired = 0;
    int quit_after = 0;
    velka::TimerPort* last = nullptr;
};

class TimerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        Drain();
    }
};

TEST_F(TimerTest, ATimerFiresOncePerStartThroughTheMessageWindow) {
    velka::Timer* timer = nullptr;
    ASSERT_EQ(velka::GlobalPlatformFactory->CreateTimer(timer), 0);
    velka::Timer* second = nullptr;
    ASSERT_EQ(velka::GlobalPlatformFactory->CreateTimer(second), 0);
    EXPECT_EQ(second->Id(), timer->Id() + 1);
    CountingListener listener;
    listener.quit_after = 1;
    timer->SetListener(&listener);
    timer->Start(10);
    velka::GlobalMessageQueue->Run();
    EXPECT_EQ(listener.fired, 1);
    EXPECT_EQ(listener.last, timer);
    // Stopped after firing: its WM_TIMER now does nothing.
    velka::FireTimerById(timer->Id());
    EXPECT_EQ(listener.fired, 1);
    EXPECT_EQ(timer->Stop(), 0u);
    delete second;
    delete timer;
}

TEST_F(TimerTest, StopAnswersTheTimeThatWasLeft) {
    velka::Timer* timer = nullptr;
    ASSERT_EQ(velka::GlobalPlatformFactory->CreateTimer(timer), 0);
    timer->Start(10000);
    std::uint32_t left = timer->Stop();
    EXPECT_GT(left, 9000u);
    EXPECT_LE(left, 10000u);
    EXPECT_EQ(timer->Stop(), 0u);  // already stopped: elapsed counts from the last start
    // No loop runs between start and stop, so the timer cannot fire; 1 ms is overdue after 5, and
    // the time left is 0, not a wrapped unsigned value.
    timer->Start(1);
    host::SleepMilliseconds(5);
    EXPECT_EQ(timer->Stop(), 0u);
    unsigned id = timer->Id();
    delete timer;
    velka::FireTimerById(id);  // a deleted timer's id does nothing
}

// A message of the forwarded block; MSG_RESOLVER_DONE itself goes to the
// resolver's handler, never to subscribers.
constexpr unsigned kRecordMessage = 0x8706;

class BridgeTarget : public velka::MessageTarget {
public:
    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override {
        // Keeps the address of a record only as a number; the record is freed just below and must
        // not be read through it.
        received.push_back({message, first, second});
        if (message == kRecordMessage) {
            // The record belongs to the receiver once posted, and goes back to the heap it came
            // from.
            velka::GlobalMainThreadBridge->Free(reinterpret_cast<void*>(first));
            host::PostQuitMessage(0);
        }
        return 0;
    }
    struct Received {
        unsigned message;
        std::uintptr_t first;
        std::intptr_t second;
    };
    std::vector<Received> received;
};

unsigned WorkerBody(void*) {
    // A worker hands its result over in a record of the bridge's heap.
    auto* record = static_cast<int*>(velka::GlobalMainThreadBridge->Allocate(sizeof(int)));
    if (!record) return 1;
    *record = 42;
    // Posted before the record, because the record's message ends the main loop. The codes 1 to 3
    // tell which step failed.
    if (velka::GlobalMainThreadBridge->PostToMainThread(0x8705, 5, 6) < 0) return 2;
    return velka::GlobalMainThreadBridge->PostToMainThread(kRecordMessage,
                                                           reinterpret_cast<host::WParam>(record), 7) < 0
               ? 3
               : 0;
}

TEST_F(TimerTest, AWorkerThreadPostsThroughTheBridgeAndTheMainThreadReceives) {
    BridgeTarget target;
    ASSERT_EQ(velka::GlobalDispatcher->Subscribe(&target, kRecordMessage, 0), 0);
    ASSERT_EQ(velka::GlobalDispatcher->Subscribe(&target, 0x8705, 0), 0);
    // Subscribed only to catch a leak: if the bridge forwarded 0x871E, received would hold three
    // entries in place of two.
    ASSERT_EQ(velka::GlobalDispatcher->Subscribe(&target, 0x871E, 0), 0);
    host::SendMessage(velka::GlobalMainThreadBridge->GetWindow(), 0x871E, 0, 0);  // outside the forwarded block
    auto worker = host::Thread::Start(&WorkerBody, nullptr, 128 * 1024);
    ASSERT_NE(worker, nullptr);
    velka::GlobalMessageQueue->Run();
    // None of the worker's codes, so an exit code that was not filled in shows.
    unsigned code = 99;
    ASSERT_TRUE(worker->Wait(host::kWaitForever));
    ASSERT_TRUE(worker->GetExitCode(code));
    EXPECT_EQ(code, 0u);
    ASSERT_EQ(target.received.size(), 2u);
    EXPECT_EQ(target.received[0].message, 0x8705u);
    EXPECT_EQ(target.received[0].first, 5u);
    EXPECT_EQ(target.received[0].second, 6);
    EXPECT_EQ(target.received[1].message, kRecordMessage);
    EXPECT_EQ(target.received[1].second, 7);
    velka::GlobalDispatcher->UnsubscribeAll(&target);
}

TEST_F(TimerTest, ABridgedMessageAfterTheDispatcherIsGoneIsDropped) {
    velka::MessageDispatcher* dispatcher = velka::GlobalDispatcher;
    // SendMessage returns only after the window has handled the message, so the pointer needs to
    // be null just for that call. It is put back for the fixture's clean-up.
    velka::GlobalDispatcher = nullptr;
    EXPECT_EQ(host::SendMessage(velka::GlobalMainThreadBridge->GetWindow(), velka::MSG_RESOLVER_DONE, 1, 2), 0);
    velka::GlobalDispatcher = dispatcher;
    host::Message message;
    // Looks without removing: a message that had been queued after all would have left a wake-up
    // here.
    EXPECT_FALSE(host::PeekMessage(message, velka::GlobalMessageWindowHandle, velka::WM_QUEUE_WAKEUP,
                                   velka::WM_QUEUE_WAKEUP, false));
}

class CountingThread : public velka::Thread {
public:
    using velka::Thread::Thread;
    std::atomic<int> loops{0};
    std::atomic<bool> ended{false};
    // Counts deletions of OneShotThread; kept outside the objects, it can be read after they are
    // gone.
    static inline std::atomic<int> self_deleted{0};

protected:
    void Run() override {
        while (!StopRequested()) {
            ++loops;
            host::SleepMilliseconds(1);
        }
    }
    void OnEnd() override { ended = true; }
};

class OneShotThread : public velka::Thread {
public:
    // True makes the thread delete itself, so it must come from new and not be touched after
    // Start.
    OneShotThread() : velka::Thread(true) {}
    ~OneShotThread() override { ++CountingThread::self_deleted; }

protected:
    void Run() override {}
};

TEST(PlatformThread, StartsRunsUntilJoinedAndEnds) {
    CountingThread thread;
    ASSERT_EQ(thread.Start(), 0);
    while (thread.loops < 3) host::SleepMilliseconds(1);
    EXPECT_EQ(thread.Join(), 0);
    EXPECT_TRUE(thread.ended);
    // Join raises the stop flag to end Run and lowers it again before it returns.
    EXPECT_FALSE(thread.StopRequested());
}

TEST(PlatformThread, ANeverStartedThreadIsNotWaitedFor) {
    CountingThread thread;
    EXPECT_EQ(thread.Join(), -1);
    EXPECT_EQ(thread.Terminate(), -1);
}

TEST(PlatformThread, ASelfDeletingThreadDeletesItselfWhenDone) {
    int before = CountingThread::self_deleted;
    auto* thread = new OneShotThread();
    ASSERT_EQ(thread->Start(), 0);
    for (int i = 0; i < 1000 && CountingThread::self_deleted == before; ++i) host::SleepMilliseconds(1);
    EXPECT_EQ(CountingThread::self_deleted, before + 1);
}

TEST(PlatformThread, ATerminatedThreadIsLeftToFinishOnItsOwn) {
    auto thread = std::make_unique<CountingThread>();
    ASSERT_EQ(thread->Start(), 0);
    // Terminate kills nothing: the stop flag lets Run leave its loop, and OnEnd is still called.
    EXPECT_EQ(thread->Terminate(), 0);
    EXPECT_EQ(thread->Join(), -1);  // detached: nothing to wait for; the stop flag stays up
    while (!thread->ended) host::SleepMilliseconds(1);
}

TEST(PlatformThread, LockGuardsNestOnOneThreadAndExcludeOthers) {
    host::RecursiveLock lock;
    std::atomic<int> inside{0};
    {
        velka::LockGuard outer(&lock);
        // Same thread, same lock: a lock that did not nest would block here for good.
        velka::LockGuard inner(&lock);
        std::thread other([&] {
            velka::LockGuard guard(&lock);
            inside = 1;
        });
        // Gives the other thread 20 ms to reach the lock, which both guards still hold.
        host::SleepMilliseconds(20);
        EXPECT_EQ(inside, 0);
        // Leaving both guards lets the other thread in.
        other.detach();
    }
    for (int i = 0; i < 1000 && !inside; ++i) host::SleepMilliseconds(1);
    EXPECT_EQ(inside, 1);
}

}  // namespace
