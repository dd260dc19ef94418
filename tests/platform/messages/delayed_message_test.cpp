/*
 * Checks messages that are posted with a delay and reach their subscribers through the normal
 * queue once the time is up. A recorder subscribes to four message ids, notes when each message is
 * heard, and quits the loop on kDone, so a test posts its messages, adds kDone as the end mark and
 * lets Run return by itself. Times are compared with lower bounds, or with a very wide upper one,
 * as a busy machine may deliver late. The remaining tests look at removal, at the question whether
 * work is due soon, and at the time arithmetic.
 */
#include "core/allocation.h"
#include "core/messages/delayed_message_queue.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "platform/host/clock.h"
#include "platform/platform_message_queue.h"
#include "platform_fixture.h"

namespace {

using velka::GlobalDispatcher;

constexpr unsigned kTick = 0x8600;
constexpr unsigned kDone = 0x86FF;

struct Heard {
    unsigned message;
    std::uintptr_t first;
    std::uint32_t tick;
};

class DelayRecorder : public velka::MessageTarget {
public:
    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override {
        heard.push_back({message, first, host::TickCount()});
        // What is still waiting behind kDone is not heard, so kDone needs a longer delay than
        // every message a test expects.
        if (message == kDone) host::PostQuitMessage(0);
        // The second value counts the re-posts left and the first counts up: starting from 0 and
        // 3, kTick is heard four times, with first values 0, 1, 2 and 3.
        if (message == kTick && second > 0) {
            // Periodic work re-posts itself.
            GlobalDispatcher->PostDelayedMessage(kTick, first + 1, second - 1, 20);
        }
        return 0;
    }
    std::vector<Heard> heard;
};

class DelayedMessageTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        for (unsigned message : {kTick, kTick + 1, kTick + 2, kDone})
            ASSERT_EQ(GlobalDispatcher->Subscribe(&recorder_, message, 0), 0);
        Drain();
        // Taken after the drain, so the time spent on start-up work doesn't count towards a delay.
        start_ = host::TickCount();
    }
    void TearDown() override {
        // The recorder dies with the fixture, so the dispatcher must drop its pointer while the
        // dispatcher still exists.
        GlobalDispatcher->UnsubscribeAll(&recorder_);
        PlatformTest::TearDown();
    }
    std::vector<unsigned> Order() const {
        std::vector<unsigned> order;
        for (const Heard& h : recorder_.heard) order.push_back(h.message);
        return order;
    }

    DelayRecorder recorder_;
    std::uint32_t start_ = 0;
};

TEST_F(DelayedMessageTest, EqualDelaysKeepPostingOrderAndShorterDelaysGoFirst) {
    // Here 1 means accepted and 0 refused, unlike PostMessage of the queue, where 0 is success.
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kTick, 1, 0, 40), 1);
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kTick + 1, 2, 0, 40), 1);
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kTick + 2, 3, 0, 10), 1);
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kDone, 0, 0, 60), 1);
    velka::GlobalMessageQueue->Run();
    EXPECT_EQ(Order(), (std::vector<unsigned>{kTick + 2, kTick, kTick + 1, kDone}));
    EXPECT_GE(recorder_.heard[1].tick - start_, 39u);  // two millisecond clocks, each truncated
    EXPECT_GE(recorder_.heard[0].tick - start_, 9u);
}

// The timer is first set for 5000 ms; the later post has to move it forward. The bound of 1000 ms
// is far from both delays, so a slow run still passes.
TEST_F(DelayedMessageTest, AShortDelayIsNotHeldBackByALongerOneAlreadyWaiting) {
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kTick, 0, 0, 5000), 1);
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kDone, 0, 0, 1), 1);
    velka::GlobalMessageQueue->Run();
    EXPECT_EQ(Order(), (std::vector<unsigned>{kDone}));
    EXPECT_LT(recorder_.heard[0].tick - start_, 1000u);
    // Run ended long before this one was due, so it is taken out rather than left waiting.
    GlobalDispatcher->RemoveDelayedMessage(kTick, 0, 0);
}

TEST_F(DelayedMessageTest, RemovedMessagesAreNeverPostedAndRemovingAPostedOneDoesNothing) {
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kTick, 1, 0, 10), 1);
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kTick + 1, 2, 0, 20), 1);
    GlobalDispatcher->RemoveDelayedMessage(kTick, 1, 0);   // the first: the timer is not re-armed
    // All four... values must match: this call has 1 as second value where the post had 0, so the
    // message stays and is heard.
    GlobalDispatcher->RemoveDelayedMessage(kTick + 1, 2, 1);  // not equal in every value
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kDone, 0, 0, 40), 1);
    velka::GlobalMessageQueue->Run();
    EXPECT_EQ(Order(), (std::vector<unsigned>{kTick + 1, kDone}));
    // Already delivered, so there is nothing to find and the call must simply return.
    GlobalDispatcher->RemoveDelayedMessage(kTick + 1, 2, 0);
}

TEST_F(DelayedMessageTest, PeriodicMessagesRepostThemselves) {
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kTick, 0, 3, 20), 1);
    // The four ticks need about 80 ms, so 200 leaves room for late timers before the loop ends.
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kDone, 0, 0, 200), 1);
    velka::GlobalMessageQueue->Run();
    ASSERT_EQ(Order(), (std::vector<unsigned>{kTick, kTick, kTick, kTick, kDone}));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(recorder_.heard[i].first, static_cast<std::uintptr_t>(i));
        EXPECT_GE(recorder_.heard[i].tick - recorder_.heard[i - 1].tick, 19u);
    }
}

// A post with a delay needs the delayed queue and answers 0 without it; a delay of 0 bypasses that
// queue and goes straight to the message queue.
TEST_F(DelayedMessageTest, WithoutTheQueueADelayedPostAnswersZero) {
    velka::DelayedMessageQueue* queue = velka::GlobalDelayedMessageQueue;
    velka::GlobalDelayedMessageQueue = nullptr;
    EXPECT_EQ(GlobalDispatcher->PostDelayedMessage(kTick, 0, 0, 10), 0);
    EXPECT_EQ(GlobalDispatcher->PostDelayedMessage(kTick, 0, 0, 0), 1);  // no delay: posted at once
    velka::GlobalDelayedMessageQueue = queue;
    // Delivers the undelayed message, which would otherwise remain in the queue at the end of the
    // test.
    velka::GlobalMessageQueue->DispatchAll();
}

TEST_F(DelayedMessageTest, AMarqueeStepIsNotWorkDue) {
    // A marquee's step soon; an image's next frame (its loops end) and
    // other work are work.
    const velka::DelayedMessageQueue* queue = velka::GlobalDelayedMessageQueue;
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(velka::MSG_MARQUEE_STEP, 1, 0, 20), 1);
    ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(kTick, 1, 0, 5000), 1);
    // Within 100 ms only the marquee step is due, and it doesn't count; the kTick at 5000 ms
    // counts only for the wider span.
    EXPECT_FALSE(queue->HasWorkDueWithin(100));
    EXPECT_TRUE(queue->HasWorkDueWithin(6000));
    struct Work {
        unsigned message;
        // The work row uses 2 because a kTick with first value 1 is already waiting; the removal
        // below must take only the new one.
        std::uintptr_t first;
    } works[] = {{kTick, 2}, {velka::MSG_IMAGE_NEXT_FRAME, 1}};
    for (const Work& work : works) {
        ASSERT_EQ(GlobalDispatcher->PostDelayedMessage(work.message, work.first, 0, 50), 1);
        EXPECT_TRUE(queue->HasWorkDueWithin(100)) << work.message;
        GlobalDispatcher->RemoveDelayedMessage(work.message, work.first, 0);
        EXPECT_FALSE(queue->HasWorkDueWithin(100)) << work.message;
    }
    GlobalDispatcher->RemoveDelayedMessage(velka::MSG_MARQUEE_STEP, 1, 0);
    GlobalDispatcher->RemoveDelayedMessage(kTick, 1, 0);
}

// Times before the start give 0, and the result stops at 2000000000, which still fits in 32 signed
// bits. From 10.900 to 11.100 is 1000 - 800 = 200 ms; 2000009.999 less 10 seconds is 1999999999,
// one below the limit.
TEST(DelayedMessageTime, ElapsedMillisecondsClampsItsParts) {
    struct Case {
        velka::TimeStamp later;
        std::uint32_t seconds;
        std::uint32_t milliseconds;
        std::int32_t elapsed;
    } cases[] = {
        {{10, 500}, 10, 200, 300},           {{11, 100}, 10, 900, 200},
        {{10, 100}, 10, 200, 0},             {{5, 0}, 10, 0, 0},
        {{2000011, 0}, 10, 0, 2000000000},   {{2000010, 0}, 10, 0, 2000000000},
        {{2000009, 999}, 10, 0, 1999999999}, {{12, 0}, 10, 999, 1001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(velka::ElapsedMilliseconds(c.later, c.seconds, c.milliseconds), c.elapsed)
            << c.later.seconds << "." << c.later.milliseconds;
}

}  // namespace
