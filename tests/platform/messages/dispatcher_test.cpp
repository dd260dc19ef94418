/*
 * Posts real messages to a dispatcher and runs the main loop, then checks who heard them and in
 * what order. Listeners write what they hear into one shared vector, which the fixture empties
 * before a test. A post only queues the message, so a test subscribes, posts, runs the loop and
 * compares afterwards. The loop ends when the fixture's closing listener hears its own message,
 * normally posted behind the test's.
 */
#include "core/messages/message_dispatcher.h"
#include "messages/test_window.h"
#include "platform/message_loop.h"
#include "platform/platform_message_queue.h"
#include "platform_fixture.h"

namespace {

using velka::GlobalDispatcher;
using velka::GlobalMessageQueue;

constexpr unsigned kMessage = 0x8500;
constexpr unsigned kLast = 0x85FF;

std::vector<std::string> GlobalHeard;

// A target that notes what it hears and may act on it.
class Listener : public velka::MessageTarget {
public:
    // The default argument is read at each call, so a listener made inside a test gets the
    // dispatcher that exists by then.
    explicit Listener(std::string name, velka::MessageDispatcher* dispatcher = GlobalDispatcher)
        : name(std::move(name)), dispatcher(dispatcher) {}
    ~Listener() override { dispatcher->UnsubscribeAll(this); }

    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override {
        if (message == kLast) {
            host::PostQuitMessage(0);
            return 0;
        }
        // Noted before the action runs, so whatever a nested loop inside the action adds comes
        // after its cause. First 7 and second 1 heard by B become "B:7:1".
        GlobalHeard.push_back(name + ":" + std::to_string(first) + ":" + std::to_string(second));
        if (action) action(this, message, first);
        return 0;
    }

    // A plain function pointer, so the lambdas given here cannot capture; they reach their data
    // through self, globals or statics.
    void (*action)(Listener* self, unsigned message, std::uintptr_t first) = nullptr;
    Listener* other = nullptr;
    std::string name;
    velka::MessageDispatcher* dispatcher;
};

class DispatcherTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        ASSERT_NE(GlobalDispatcher, nullptr);
        GlobalHeard.clear();
        closer_ = std::make_unique<Listener>("closer");
        Drain();
    }

    void TearDown() override {
        // Goes before the platform, since its destructor still calls the dispatcher.
        closer_.reset();
        PlatformTest::TearDown();
    }

    // Posts the closing message and runs the real main loop until it arrives.
    void RunUntilLast(bool post_last = true) {
        ASSERT_EQ(GlobalDispatcher->Subscribe(closer_.get(), kLast, 0), 0);
        // False is for a test that posts the closing message itself. A failed ASSERT returns from
        // this helper before Run, so the loop is not entered without a message to end it.
        if (post_last) {
            ASSERT_EQ(GlobalDispatcher->PostMessage(kLast, 0, 0), 1);
        }
        GlobalMessageQueue->Run();
    }

    std::unique_ptr<Listener> closer_;
};

// Id 0 hears every first parameter, another id only its own: 7 matches both A and B, and B
// subscribed later so it comes first, while 8 matches only A.
TEST_F(DispatcherTest, SubscribersHearTheirIdsLatestSubscriberFirst) {
    Listener a("A");
    Listener b("B");
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, kMessage, 0), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&b, kMessage, 7), 0);
    GlobalDispatcher->PostMessage(kMessage, 7, 1);
    GlobalDispatcher->PostMessage(kMessage, 8, 2);
    RunUntilLast();
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"B:7:1", "A:7:1", "A:8:2"}));
}

TEST_F(DispatcherTest, SubscribingTwiceGivesTwoDeliveries) {
    Listener a("A");
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, kMessage, 0), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, kMessage, 0), 0);
    GlobalDispatcher->PostMessage(kMessage, 1, 0);
    RunUntilLast();
    EXPECT_EQ(GlobalHeard.size(), 2u);
}

TEST_F(DispatcherTest, ATargetThatUnsubscribesInsideItsDeliveryIsNotCalledAgain) {
    Listener a("A");
    // Both subscriptions match the first message. The first call removes them together, so neither
    // the second match nor the second message reaches the target.
    a.action = [](Listener* self, unsigned, std::uintptr_t) { GlobalDispatcher->UnsubscribeAll(self); };
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, kMessage, 0), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, kMessage, 5), 0);
    GlobalDispatcher->PostMessage(kMessage, 5, 0);
    GlobalDispatcher->PostMessage(kMessage, 5, 1);
    RunUntilLast();
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"A:5:0"}));
    EXPECT_EQ(GlobalDispatcher->IsSubscribed(&a, kMessage, 5), 0);
}

TEST_F(DispatcherTest, ATargetDeletedDuringADeliveryIsNotCalled) {
    // Made with new because the killer deletes it. It subscribed first and would be called second,
    // so it is gone before its turn in the first message; on the second message other is null and
    // delete does nothing.
    Listener* victim = new Listener("victim");
    Listener killer("killer");
    killer.other = victim;
    killer.action = [](Listener* self, unsigned, std::uintptr_t) {
        delete self->other;  // unsubscribes in its destructor
        self->other = nullptr;
    };
    ASSERT_EQ(GlobalDispatcher->Subscribe(victim, kMessage, 0), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&killer, kMessage, 0), 0);  // later: heard first
    GlobalDispatcher->PostMessage(kMessage, 1, 0);
    GlobalDispatcher->PostMessage(kMessage, 2, 0);
    RunUntilLast();
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"killer:1:0", "killer:2:0"}));
}

TEST_F(DispatcherTest, SystemWideMessagesNeverReachSubscribers) {
    Listener a("A");
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, velka::MSG_CACHE_CHECK_SIZE, 0), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, velka::MSG_URL_IDLE_CHECK, 0), 0);
    GlobalDispatcher->PostMessage(velka::MSG_CACHE_CHECK_SIZE, 0, 0);
    GlobalDispatcher->PostMessage(velka::MSG_URL_IDLE_CHECK, 0, 0);
    RunUntilLast();
    EXPECT_TRUE(GlobalHeard.empty());
}

TEST_F(DispatcherTest, PriorityMessagesOvertakeOrdinaryOnes) {
    Listener a("A");
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, kMessage, 0), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, velka::MSG_INPUT_STATE_UPDATE, 0), 0);
    GlobalDispatcher->PostMessage(kMessage, 1, 0);
    GlobalDispatcher->PostMessage(kMessage, 2, 0);
    // Posted last but heard first; the two ordinary messages keep their posting order, giving 3,
    // 1, 2.
    GlobalDispatcher->PostMessage(velka::MSG_INPUT_STATE_UPDATE, 3, 0);
    RunUntilLast();
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"A:3:0", "A:1:0", "A:2:0"}));
}

TEST_F(DispatcherTest, MessagesForADeletedDispatcherAreDropped) {
    auto* window_dispatcher = new velka::MessageDispatcher();
    Listener a("A", window_dispatcher);
    ASSERT_EQ(window_dispatcher->Subscribe(&a, kMessage, 0), 0);
    window_dispatcher->PostMessage(kMessage, 1, 0);
    // The listener outlives window_dispatcher, and its destructor would otherwise call the deleted
    // object.
    a.dispatcher = GlobalDispatcher;  // its own dispatcher goes first
    delete window_dispatcher;
    RunUntilLast();
    EXPECT_TRUE(GlobalHeard.empty());
}

TEST_F(DispatcherTest, UnsubscribingByIdFollowsSubscribingOrder) {
    Listener a("A");
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, kMessage + 1, 9), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, kMessage + 2, 9), 0);
    unsigned ids[] = {kMessage + 3, kMessage + 4};
    ASSERT_EQ(GlobalDispatcher->SubscribeMany(&a, 4, ids, 2), 0);
    // Takes the oldest subscription with that id and returns its message, 0 when none is left.
    // Delivery goes the other way, latest first.
    EXPECT_EQ(GlobalDispatcher->UnsubscribeFirstById(&a, 9), kMessage + 1);
    EXPECT_EQ(GlobalDispatcher->UnsubscribeFirstById(&a, 9), kMessage + 2);
    EXPECT_EQ(GlobalDispatcher->UnsubscribeFirstById(&a, 9), 0u);
    EXPECT_EQ(GlobalDispatcher->IsSubscribed(&a, kMessage + 4, 4), 1);
    GlobalDispatcher->UnsubscribeId(&a, 4);
    EXPECT_EQ(GlobalDispatcher->IsSubscribed(&a, kMessage + 4, 4), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&a, kMessage, 1), 0);
    GlobalDispatcher->UnsubscribeMessage(&a, kMessage);
    EXPECT_EQ(GlobalDispatcher->IsSubscribed(&a, kMessage, 1), 0);
}

TEST_F(DispatcherTest, ANestedLoopInsideADeliveryDeliversNormally) {
    static int modal_object;
    Listener outer("outer");
    Listener inner("inner");
    outer.action = [](Listener*, unsigned, std::uintptr_t first) {
        if (first != 1) return;
        GlobalDispatcher->PostMessage(kMessage + 1, 2, 0);
        GlobalDispatcher->PostMessage(kMessage + 2, 3, 0);
        // Runs inside the outer delivery until RemoveModal is called with the same address; the
        // two messages just posted are delivered in here.
        velka::RunMessageLoop(GlobalMessageQueue, &modal_object);
        GlobalHeard.push_back("nested loop over");
    };
    inner.action = [](Listener*, unsigned message, std::uintptr_t) {
        if (message != kMessage + 2) return;
        GlobalMessageQueue->RemoveModal(&modal_object);
        GlobalDispatcher->PostMessage(kLast, 0, 0);
    };
    ASSERT_EQ(GlobalDispatcher->Subscribe(&outer, kMessage, 0), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&inner, kMessage + 1, 0), 0);
    ASSERT_EQ(GlobalDispatcher->Subscribe(&inner, kMessage + 2, 0), 0);
    GlobalDispatcher->PostMessage(kMessage, 1, 0);
    // The closing message must not be posted up front: it would stand ahead of the two messages
    // posted during the delivery, and the nested loop would meet it first. The inner listener
    // posts it once the nested loop is told to end.
    RunUntilLast(false);
    EXPECT_EQ(GlobalHeard,
              (std::vector<std::string>{"outer:1:0", "inner:2:0", "inner:3:0", "nested loop over"}));
}

// A window that consumes the messages whose first parameter is odd.
class OddConsumingWindow : public velka::test::TestWindow {
public:
    int HandleMessage(unsigned, std::uintptr_t first, std::intptr_t) override {
        GlobalHeard.push_back("window:" + std::to_string(first));
        // Non-zero means consumed: 1 % 2 is 1 and stops there, 2 % 2 is 0 and goes on to the
        // subscribers.
        return static_cast<int>(first % 2);
    }
};

TEST_F(DispatcherTest, TheOwnerWindowHandlesAMessageBeforeTheSubscribers) {
    OddConsumingWindow window;
    velka::MessageDispatcher* dispatcher = window.GetMessageDispatcher();
    EXPECT_EQ(dispatcher->Owner(), &window);
    Listener a("A", dispatcher);
    ASSERT_EQ(dispatcher->Subscribe(&a, kMessage, 0), 0);
    dispatcher->PostMessage(kMessage, 1, 0);
    dispatcher->PostMessage(kMessage, 2, 0);
    // System-wide messages never reach the window.
    dispatcher->PostMessage(velka::MSG_CACHE_CHECK_SIZE, 3, 0);
    RunUntilLast();
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"window:1", "window:2", "A:2:0"}));
}

}  // namespace

// A core message posted while a window message waits gets no wake-up of
// its own; draining the window messages kicks the queue after each, as the
// main loop does, so that it still arrives.
TEST_F(DispatcherTest, DrainingDeliversCoreMessagesPostedBehindWindowMessages) {
    Listener listener("late");
    ASSERT_EQ(GlobalDispatcher->Subscribe(&listener, kMessage, 0), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(host::PostMessage(velka::GlobalMessageWindowHandle, host::kWmNull, 0, 0));
        ASSERT_EQ(GlobalDispatcher->PostMessage(kMessage, static_cast<std::uintptr_t>(i), 0), 1);
        // Only Drain runs here, no main loop. A round ends with its own core message delivered, so
        // the numbers come out as 0, 1, 2.
        Drain();
    }
    EXPECT_EQ(GlobalHeard, (std::vector<std::string>{"late:0:0", "late:1:0", "late:2:0"}));
}
