/*
 * Checks the reserves of spare records that stand in when the heap refuses memory, then measures
 * how fast messages pass through the loop. A pool test flips a global flag read by the allocation
 * hook, takes records and runs the loop for a while so that posted refills can arrive. The
 * reserves depend on each other, since posting a refill can itself cost a delayed-message record.
 * The throughput test keeps one batch of messages in flight and lets its last message post the
 * next.
 */
#include <chrono>
#include <cstdio>

#include "core/allocation.h"
#include "core/messages/delayed_message_queue.h"
#include "core/messages/message_dispatcher.h"
#include "netbase/chain/deferred_delete_pool.h"
#include "network/chain/socket_event_pool.h"
#include "platform/host/clock.h"
#include "platform/platform_message_queue.h"
#include "platform_fixture.h"

namespace {

using velka::GlobalDelayedMessagePool;
using velka::GlobalDispatcher;

bool GlobalHeapFails = false;

class PoolTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        Drain();
        // A test that stopped at a failed ASSERT may have left the flag set.
        GlobalHeapFails = false;
        velka::SetAllocationFailureHook([](std::size_t) { return GlobalHeapFails; });
    }
    void TearDown() override {
        // Comes off first, so that the clean-up can allocate even after a test that ended with the
        // flag set.
        velka::SetAllocationFailureHook(nullptr);
        for (velka::DelayedMessageEntry* entry : taken_) delete entry;
        PlatformTest::TearDown();
    }

    // Runs the main loop for a while.
    static void RunFor(std::uint32_t milliseconds) {
        std::uint32_t end = host::TickCount() + milliseconds;
        host::Message message;
        while (!host::TickReached(host::TickCount(), end)) {
            if (!host::PeekMessage(message, nullptr, 0, 0, true)) {
                host::SleepMilliseconds(1);
                continue;
            }
            host::DispatchMessage(message);
            // Does what the main loop does after a window message; core messages without a wake-up
            // of their own would otherwise stay queued.
            velka::GlobalMessageQueue->Kick();
        }
    }

    std::vector<velka::DelayedMessageEntry*> taken_;
};

TEST_F(PoolTest, WithAWorkingHeapTheReserveIsNotTouched) {
    EXPECT_EQ(GlobalDelayedMessagePool->SpareCount(), 100);
    taken_.push_back(GlobalDelayedMessagePool->Allocate());
    ASSERT_NE(taken_.back(), nullptr);
    EXPECT_EQ(GlobalDelayedMessagePool->SpareCount(), 100);
}

TEST_F(PoolTest, WithAFailingHeapTheReserveHandsOutRecordsAndIsRefilledLater) {
    GlobalHeapFails = true;
    for (int i = 0; i < 60; ++i) {
        taken_.push_back(GlobalDelayedMessagePool->Allocate());
        ASSERT_NE(taken_.back(), nullptr) << i;
    }
    // The first take also posted the refill, whose delayed entry is one more.
    EXPECT_EQ(GlobalDelayedMessagePool->SpareCount(), 39);
    GlobalHeapFails = false;
    // The refill makes new records: the reserve is back at 100 while the 60 taken ones are still
    // out.
    RunFor(250);
    EXPECT_EQ(GlobalDelayedMessagePool->SpareCount(), 100);
}

TEST_F(PoolTest, AnEmptyReserveAnswersNullAndTheNextAllocationPostsTheRefillAgain) {
    GlobalHeapFails = true;
    while (velka::DelayedMessageEntry* entry = GlobalDelayedMessagePool->Allocate()) taken_.push_back(entry);
    EXPECT_EQ(GlobalDelayedMessagePool->SpareCount(), 0);
    // The refill posted by the first take finds no memory either; posting the
    // next one needs a record itself, so nothing comes until an allocation
    // posts it again.
    RunFor(150);
    GlobalHeapFails = false;
    RunFor(150);
    EXPECT_EQ(GlobalDelayedMessagePool->SpareCount(), 0);
    // The heap works again, but a working heap alone brings no refill; this call posts it.
    taken_.push_back(GlobalDelayedMessagePool->Allocate());
    RunFor(250);
    EXPECT_EQ(GlobalDelayedMessagePool->SpareCount(), 100);
}

TEST_F(PoolTest, CoreStartUpMakesThreePoolsWhoseRefillsReachOnlyThemselves) {
    velka::SocketEventPool* sockets = velka::GlobalSocketEventPool;
    velka::DeferredDeletePool* deletions = velka::GlobalDeferredDeletePool;
    ASSERT_NE(sockets, nullptr);
    ASSERT_NE(deletions, nullptr);
    EXPECT_EQ(deletions->PoolId(), GlobalDelayedMessagePool->PoolId() + 1);
    EXPECT_EQ(sockets->PoolId(), GlobalDelayedMessagePool->PoolId() + 2);
    EXPECT_EQ(deletions->SpareCount(), 100);
    EXPECT_EQ(sockets->SpareCount(), 100);
    // Set for a single call, so just one socket record comes from the reserve.
    GlobalHeapFails = true;
    velka::PendingSocketEntry* entry = sockets->Allocate();
    GlobalHeapFails = false;
    ASSERT_NE(entry, nullptr);
    // Goes back to the heap, not to the reserve, so the count stays at 99.
    delete entry;
    EXPECT_EQ(sockets->SpareCount(), 99);
    // The delayed post of the refill took a spare delayed-message entry, and
    // that pool's own refill post another.
    EXPECT_EQ(GlobalDelayedMessagePool->SpareCount(), 98);
    RunFor(250);
    EXPECT_EQ(sockets->SpareCount(), 100);
    EXPECT_EQ(GlobalDelayedMessagePool->SpareCount(), 100);
    EXPECT_EQ(deletions->SpareCount(), 100);
}

constexpr unsigned kThroughput = 0x8700 + 0x40;
constexpr int kBatch = 1000;

class Counter : public velka::MessageTarget {
public:
    int OnMessage(unsigned, std::uintptr_t first, std::intptr_t) override {
        ++delivered;
        // The last message of a batch carries 999. The total is looked at only here, so it has to
        // be a multiple of 1000: with 3000, the counter reaches 3000 at the end of the third batch
        // and quits.
        if (first + 1 == kBatch) {
            if (delivered >= total)
                host::PostQuitMessage(0);
            else
                PostBatch();
        }
        return 0;
    }
    static void PostBatch() {
        for (int i = 0; i < kBatch; ++i) (void)GlobalDispatcher->PostMessage(kThroughput, i, 0);
    }
    long delivered = 0;
    long total = 0;
};

TEST_F(PlatformTest, PostsAndDeliversAMillionMessages) {
    CreateMainWindow();
    Drain();
    Counter counter;
    counter.total = 1000000;
    if (const char* count = std::getenv("VELKA_MESSAGE_BENCHMARK_COUNT")) counter.total = std::atol(count);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&counter, kThroughput, 0), 0);
    auto start = std::chrono::steady_clock::now();
    Counter::PostBatch();
    velka::GlobalMessageQueue->Run();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(counter.delivered, counter.total);
    std::printf("core messages: %ld posted and delivered in %.2f s, %.0f messages per second\n", counter.delivered,
                seconds, counter.delivered / seconds);
    RecordProperty("messages_per_second", static_cast<int>(counter.delivered / seconds));
    // The counter lives on the stack and has no destructor that unsubscribes it.
    GlobalDispatcher->UnsubscribeAll(&counter);
}

}  // namespace
