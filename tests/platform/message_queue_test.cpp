/*
 * Checks how the core message queue shares one thread with the window system. Records posted to
 * the queue go to a sink, window messages go to an observer window, and both append to
 * GlobalOrder, so a single list shows how the two streams interleave. RunUntilIdle plays the
 * message loop in small: it handles one window message, then kicks the queue, until nothing is
 * left. Later tests cover nested modal loops, quitting, deletion with records still waiting, and
 * the factory that makes the queue.
 */
#include "platform/host_platform_factory.h"
#include "platform/main_thread_bridge.h"
#include "platform/message_loop.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/platform_start.h"
#include "platform_fixture.h"

namespace {

using velka::GlobalMessageQueue;

constexpr unsigned kOrdinary = 0x8100;
constexpr unsigned kPriority = 0x8210;  // input-state update
constexpr unsigned kWindowMessage = host::kWmUser + 5;

// These are globals because the window procedure and the sink's capture-free callbacks have no way
// to reach the fixture.
std::vector<unsigned> GlobalOrder;
host::WindowHandle GlobalObserver = nullptr;

host::LResult ObserverProc(host::WindowHandle window, unsigned message, host::WParam wparam, host::LParam lparam) {
    if (message == kWindowMessage) {
        // The wparam is added so that window messages can be told apart: 0, 1 and 5 are logged as
        // kWindowMessage, plus 1 and plus 5.
        GlobalOrder.push_back(message + static_cast<unsigned>(wparam));
        // The first window message brings a second one.
        if (wparam == 0) host::PostMessage(window, kWindowMessage, 1, 0);
        return 0;
    }
    return host::DefWindowProc(window, message, wparam, lparam);
}

class MessageQueueTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        ASSERT_NE(GlobalMessageQueue, nullptr);
        GlobalMessageQueue->SetTarget(&sink_);
        GlobalOrder.clear();
        sink_.on_message = [](unsigned message) {
            GlobalOrder.push_back(message);
            // Gives the record kOrdinary + 1 a side effect: a window message that arrives while
            // the record is still being delivered.
            if (message == kOrdinary + 1) host::PostMessage(GlobalObserver, kWindowMessage, 5, 0);
        };
        host::WindowClass observer_class{0, &ObserverProc, u"Observer"};
        ASSERT_TRUE(host::RegisterWindowClass(observer_class));
        GlobalObserver = host::CreateWindow(0, u"Observer", u"", 0, 0, 0, 1, 1, nullptr, nullptr);
        Drain();  // the start message and whatever else the start left
        // The drain may have logged start messages through the callback set above, so the list is
        // emptied a second time.
        GlobalOrder.clear();
    }

    // Runs the loop until the queue and the window system are idle.
    static void RunUntilIdle() {
        // The queue is kicked only after a window message, so without this empty one a test that
        // posts nothing but records would never deliver them.
        host::PostMessage(nullptr, host::kWmNull, 0, 0);
        // The bound makes a queue that keeps waking itself end as a failed comparison rather than
        // a hung test.
        for (int i = 0; i < 100; ++i) {
            host::Message message;
            if (!host::PeekMessage(message, nullptr, 0, 0, true)) break;
            // Timer messages are dropped without dispatch or kick, so the running main timer can't
            // change the order under test.
            if (message.id == host::kWmTimer) continue;
            if (!velka::PreTranslateKey(GlobalMessageQueue, message)) {
                host::TranslateMessage(message);
                host::DispatchMessage(message);
            }
            // Same rule as at shutdown: once closing has begun, window messages are still handled
            // but the queue is no longer woken.
            if (!velka::GlobalClosingFlag) GlobalMessageQueue->Kick();
        }
    }

    RecordingSink sink_;
};

// Both 0x8210 and 0x817A are priority ids. They were posted last but come first, and their first
// values 1 and 2 show that they keep posting order among themselves.
TEST_F(MessageQueueTest, PriorityRecordsGoAheadOfOrdinaryOnesInTheirOwnOrder) {
    for (unsigned i = 0; i < 3; ++i) ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary + 10 + i, nullptr, i, 0), 0);
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kPriority, nullptr, 1, 0), 0);
    ASSERT_EQ(GlobalMessageQueue->PostMessage(0x817A, nullptr, 2, 0), 0);
    RunUntilIdle();
    EXPECT_EQ(GlobalOrder,
              (std::vector<unsigned>{kPriority, 0x817A, kOrdinary + 10, kOrdinary + 11, kOrdinary + 12}));
    EXPECT_EQ(sink_.messages[0].first, 1u);
    EXPECT_EQ(sink_.messages[1].first, 2u);
}

TEST_F(MessageQueueTest, AnOrdinaryRecordWaitsForPendingWindowMessages) {
    host::PostMessage(GlobalObserver, kWindowMessage, 0, 0);
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary, nullptr, 0, 0), 0);
    RunUntilIdle();
    // The window message that the first one posted also goes first.
    EXPECT_EQ(GlobalOrder, (std::vector<unsigned>{kWindowMessage, kWindowMessage + 1, kOrdinary}));
}

// Same set-up as the test before, other outcome. Handling the first window message posts a second;
// the priority record is delivered between the two, where an ordinary one would have come after
// both.
TEST_F(MessageQueueTest, APriorityRecordDoesNotWaitForLaterWindowMessages) {
    host::PostMessage(GlobalObserver, kWindowMessage, 0, 0);
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kPriority, nullptr, 0, 0), 0);
    RunUntilIdle();
    EXPECT_EQ(GlobalOrder, (std::vector<unsigned>{kWindowMessage, kPriority, kWindowMessage + 1}));
}

// If one wake-up emptied the queue, kOrdinary + 2 would overtake the window message that the
// callback posts.
TEST_F(MessageQueueTest, OneRecordIsDeliveredPerWakeUp) {
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary + 1, nullptr, 0, 0), 0);
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary + 2, nullptr, 0, 0), 0);
    RunUntilIdle();
    // The window message posted while the first record was delivered comes
    // before the second record.
    EXPECT_EQ(GlobalOrder, (std::vector<unsigned>{kOrdinary + 1, kWindowMessage + 5, kOrdinary + 2}));
}

// No loop runs here. DispatchAll keeps going until the queue is empty, so it also delivers the
// record posted from inside the first delivery.
TEST_F(MessageQueueTest, AReceiverMayPostAndDispatchAllEmptiesTheQueue) {
    sink_.on_message = [](unsigned message) {
        GlobalOrder.push_back(message);
        if (message == kOrdinary) (void)GlobalMessageQueue->PostMessage(kOrdinary + 3, nullptr, 0, 0);
    };
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary, nullptr, 7, -9), 0);
    GlobalMessageQueue->DispatchAll();
    EXPECT_EQ(GlobalOrder, (std::vector<unsigned>{kOrdinary, kOrdinary + 3}));
    EXPECT_EQ(sink_.messages[0].second, -9);
}

// The record stays in the queue undelivered, while the window message and the one it posts still
// arrive.
TEST_F(MessageQueueTest, WhileClosingTheLoopNoLongerWakesTheQueue) {
    velka::GlobalClosingFlag = 1;
    host::PostMessage(GlobalObserver, kWindowMessage, 0, 0);
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary, nullptr, 0, 0), 0);
    RunUntilIdle();
    EXPECT_EQ(GlobalOrder, (std::vector<unsigned>{kWindowMessage, kWindowMessage + 1}));
}

TEST_F(MessageQueueTest, ANestedLoopEndsWithTheFirstMessageAfterItsObjectLeftTheModalSet) {
    // Static so that the capture-free callback can name it; only its address matters, as the key
    // in the modal set.
    static int modal_object;
    sink_.on_message = [](unsigned message) {
        GlobalOrder.push_back(message);
        if (message == kOrdinary) {
            // A modal window's loop, inside a core message.
            velka::RunMessageLoop(GlobalMessageQueue, &modal_object);
            // The 0 marks the moment the nested loop returned, which places its end between the
            // second and the third record.
            GlobalOrder.push_back(0);
        } else if (message == kOrdinary + 1) {
            GlobalMessageQueue->RemoveModal(&modal_object);
        }
    };
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary, nullptr, 0, 0), 0);
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary + 1, nullptr, 0, 0), 0);
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary + 2, nullptr, 0, 0), 0);
    RunUntilIdle();
    // Core messages flowed in the nested loop; it ended right after the
    // removal, and the outer loop delivered the rest.
    EXPECT_EQ(GlobalOrder, (std::vector<unsigned>{kOrdinary, kOrdinary + 1, 0, kOrdinary + 2}));
    EXPECT_FALSE(GlobalMessageQueue->IsModal(&modal_object));
}

TEST_F(MessageQueueTest, ANestedLoopHandsTheQuitMessageOnToTheOuterLoop) {
    static int modal_object;
    sink_.on_message = [](unsigned message) {
        GlobalOrder.push_back(message);
        // The quit is posted before the nested loop starts, so the nested loop is the one that
        // takes it. Unless it posts the quit again, the outer Run would never see it and would
        // wait forever.
        host::PostQuitMessage(4);
        velka::RunMessageLoop(GlobalMessageQueue, &modal_object);
        GlobalOrder.push_back(0);
    };
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary, nullptr, 0, 0), 0);
    // Run answers 0 although the quit message carried 4, so the quit code is not its result.
    EXPECT_EQ(GlobalMessageQueue->Run(), 0);  // ends instead of waiting forever
    EXPECT_EQ(GlobalOrder, (std::vector<unsigned>{kOrdinary, 0}));
    // The quit ended the nested loop, not a removal, so the object is taken out of the set here.
    GlobalMessageQueue->RemoveModal(&modal_object);
}

TEST_F(MessageQueueTest, RecordsLeftAtDeletionAreNotDelivered) {
    ASSERT_EQ(GlobalMessageQueue->PostMessage(kOrdinary, nullptr, 0, 0), 0);
    delete GlobalMessageQueue;
    // Cleared by hand, so that the drain and the teardown don't meet a dangling pointer.
    GlobalMessageQueue = nullptr;
    Drain();
    EXPECT_TRUE(GlobalOrder.empty());
    EXPECT_EQ(velka::GlobalMessageWindowHandle, nullptr);
}

TEST_F(MessageQueueTest, TheHiddenWindowIsMadeOnceAndAnswersDialogCodes) {
    // Init of the queue has already made the window, so a further call is refused with -1 and the
    // existing handle stays.
    EXPECT_EQ(GlobalMessageQueue->CreateMessageWindow(), -1);
    EXPECT_EQ(host::FindWindow(u"VKMESSAGEWINDOW", nullptr), velka::GlobalMessageWindowHandle);
    EXPECT_EQ(host::SendMessage(velka::GlobalMessageWindowHandle, host::kWmGetDlgCode, 0, 0), 0x80);
}

TEST_F(PlatformTest, TheFactoryNeedsTheBridgeForTheQueueAndLacksTheFileDialog) {
    velka::HostPlatformFactory factory;
    // A non-null pointer that is never followed; it proves that a failed creation writes null to
    // its out parameter.
    velka::PlatformMessageQueue* queue = reinterpret_cast<velka::PlatformMessageQueue*>(&factory);
    EXPECT_EQ(factory.CreateMessageQueue(queue), -2);
    EXPECT_EQ(queue, nullptr);

    velka::FileDialog* out = nullptr;
    EXPECT_EQ(factory.CreateFileDialog(out), -1);
    EXPECT_EQ(out, nullptr);

    velka::MainThreadBridge* bridge = nullptr;
    ASSERT_EQ(factory.CreateMainThreadBridge(bridge), 0);
    ASSERT_EQ(bridge->Init(), 0);
    // The queue can be made only once an initialised bridge is in the global. The end of the test
    // undoes this in reverse: queue first, then the global, then the bridge.
    velka::GlobalMainThreadBridge = bridge;
    ASSERT_EQ(factory.CreateMessageQueue(queue), 0);
    ASSERT_NE(queue, nullptr);
    delete queue;
    velka::GlobalMainThreadBridge = nullptr;
    delete bridge;
}

}  // namespace
