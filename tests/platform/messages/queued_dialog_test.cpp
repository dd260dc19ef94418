/*
 * Queues message dialogs from inside a delivery and checks when each box opens and which answer
 * comes back. A scripted answerer takes the user's place; boxes, replies and the tests' own marks
 * go into one event list, so their order can be compared. The actor runs the test's action when
 * the first message arrives, the boxes open after that delivery, and the answers return as
 * messages with the sequence number first. In the dialog tests, counting those replies down to
 * zero ends the loop.
 */
#include "core/allocation.h"
#include "core/memory/memory_hooks.h"
#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/queued_message_dialog.h"
#include "messages/test_window.h"
#include "platform/host/message_box.h"
#include "platform/host/utf16.h"
#include "platform/message_loop.h"
#include "platform/platform_message_queue.h"
#include "platform_fixture.h"

namespace {

using velka::GlobalDispatcher;
using velka::GlobalMessageQueue;
using velka::QueuedMessageDialog;

constexpr unsigned kQueue = 0x8510;
constexpr unsigned kEndModal = 0x8511;
constexpr unsigned kReply = 0x8512;
constexpr unsigned kQuitDialogs = 0x85FF;

// What happened, in order: "box:<text>" for a shown box, "reply:<sequence
// number>:<answer>" for a reply, and the test's own marks.
std::vector<std::string> GlobalEvents;
// Only its address is used: it names the nested loop for RemoveModal, and serves as a plain object
// elsewhere.
int GlobalModalObject;
// The loop ends once this many replies have come.
int GlobalRepliesUntilQuit;

std::string Utf8(const std::u16string& text) {
    return host::ToUtf8(text);
}

// Runs an action when a message arrives; the last message ends the loop.
class Actor : public velka::MessageTarget {
public:
    ~Actor() override { GlobalDispatcher->UnsubscribeAll(this); }
    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override {
        if (message == kQuitDialogs) {
            host::PostQuitMessage(0);
        } else if (message == kReply) {
            GlobalEvents.push_back("reply:" + std::to_string(first) + ":" + std::to_string(second));
            // The quit is posted, so messages already queued still come first. The test must
            // announce the exact number of replies: a count too high never reaches 0 and the loop
            // goes on. A count of 0 turns to -1 and does not quit from here.
            if (--GlobalRepliesUntilQuit == 0) GlobalDispatcher->PostMessage(kQuitDialogs, 0, 0);
        } else if (on_queue && message == kQueue) {
            on_queue(first);
        } else if (message == kEndModal) {
            GlobalMessageQueue->RemoveModal(&GlobalModalObject);
        }
        return 0;
    }
    // Cannot hold a capturing lambda, so actions reach test data through statics and globals.
    void (*on_queue)(std::uintptr_t first) = nullptr;
};

class QueuedDialogTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        ASSERT_NE(GlobalDispatcher, nullptr);
        GlobalEvents.clear();
        answers_ = {};
        host::SetMessageBoxAnswerer([this](const host::MessageBoxRequest& request) {
            GlobalEvents.push_back("box:" + Utf8(request.text));
            styles_.push_back(request.style);
            // Answers are used up in the order the boxes open; once they run out, the box is
            // answered with OK.
            int answer = answers_.empty() ? host::kIdOk : answers_.front();
            if (!answers_.empty()) answers_.erase(answers_.begin());
            return answer;
        });
        actor_ = std::make_unique<Actor>();
        // Id 0 takes every first parameter, which replies need because theirs is the sequence
        // number.
        for (unsigned message : {kQueue, kEndModal, kReply, kQuitDialogs})
            ASSERT_EQ(GlobalDispatcher->Subscribe(actor_.get(), message, 0), 0);
        Drain();
    }

    void TearDown() override {
        // The answerer holds this, so it goes before the fixture does.
        host::SetMessageBoxAnswerer(nullptr);
        actor_.reset();
        PlatformTest::TearDown();
    }

    // Posts the first message and runs the real main loop until that many
    // replies have come.
    void Run(int replies) {
        GlobalRepliesUntilQuit = replies;
        ASSERT_EQ(GlobalDispatcher->PostMessage(kQueue, 0, 0), 1);
        GlobalMessageQueue->Run();
    }

    std::vector<int> answers_;
    std::vector<unsigned> styles_;
    std::unique_ptr<Actor> actor_;
};

TEST_F(QueuedDialogTest, DialogsQueuedInOneDeliveryAreShownInOrderAndAnswered) {
    answers_ = {host::kIdOk, host::kIdNo};
    actor_->on_queue = [](std::uintptr_t) {
        std::uint32_t first = GlobalDispatcher->QueueMessageDialog(QueuedMessageDialog::kMessage, u"Caption",
                                                                   u"first", 0, kReply);
        std::uint32_t second = GlobalDispatcher->QueueMessageDialog(QueuedMessageDialog::kYesNoCancel,
                                                                    u"Caption", u"second", 0, kReply);
        // Noted before both boxes: queuing only returns a number, and no box opens until the
        // delivery is over. The replies follow after both boxes, 1 for OK and 7 for No.
        GlobalEvents.push_back("queued:" + std::to_string(first) + "," + std::to_string(second));
    };
    Run(2);
    EXPECT_EQ(GlobalEvents,
              (std::vector<std::string>{"queued:1,2", "box:first", "box:second", "reply:1:1", "reply:2:7"}));
    EXPECT_EQ(styles_, (std::vector<unsigned>{0x2030, 0x23}));
}

TEST_F(QueuedDialogTest, EachKindShowsItsBoxAndOnlyKindsWithABoxShowOne) {
    answers_ = {host::kIdYes, host::kIdCancel, host::kIdOk, host::kIdCancel, host::kIdOk};
    actor_->on_queue = [](std::uintptr_t) {
        for (int kind : {0, 1, 2, 3, 4, 5, 6, 7}) {
            // Gives "kind 3" for 3; one digit is enough up to 9. The string dies at the end of the
            // round, before a box opens, so the dispatcher has to copy it.
            std::u16string text = u"kind " + std::u16string(1, u'0' + kind);
            (void)GlobalDispatcher->QueueMessageDialog(kind, text.c_str(), text.c_str(), 0, kReply);
        }
    };
    // Numbers run as kind plus one, so kind 5 answers as 6, and kind 4 uses up 5 in silence. Eight
    // dialogs less the two that never answer leave six replies. Kind 2 shows its own text,
    // "Warning", in place of the one passed.
    Run(6);
    // The information box answers 0 whatever was pressed; kinds 4 and 7 show
    // nothing and never answer; kind 5 answers 0 without a box.
    EXPECT_EQ(GlobalEvents, (std::vector<std::string>{"box:kind 0", "box:kind 1", "box:Warning", "box:kind 3",
                                                "box:kind 6", "reply:1:0", "reply:2:2", "reply:3:1",
                                                "reply:4:2", "reply:6:0", "reply:7:1"}));
    EXPECT_EQ(styles_, (std::vector<unsigned>{0x50, 0x2030, 0x21, 0x23, 0x21}));
}

TEST_F(QueuedDialogTest, AnObjectEntryIsAnsweredWithZeroAtOnce) {
    static int object;
    actor_->on_queue = [](std::uintptr_t) {
        // Returns whether the reply was posted, not a sequence number; the number, here 1, comes
        // with the reply.
        int posted = GlobalDispatcher->QueueMessageDialogForObject(&object, u"a", u"b", kReply);
        GlobalEvents.push_back("posted:" + std::to_string(posted));
    };
    Run(1);
    EXPECT_EQ(GlobalEvents, (std::vector<std::string>{"posted:1", "reply:1:0"}));
}

// Hears the replies on a window's dispatcher and hands them on to the global
// one, where the actor counts them.
class WindowReplies : public velka::MessageTarget {
public:
    explicit WindowReplies(velka::MessageDispatcher* dispatcher) : dispatcher_(dispatcher) {
        // EXPECT, because a fatal ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(dispatcher_->Subscribe(this, kReply, 0), 0);
    }
    ~WindowReplies() override { dispatcher_->UnsubscribeAll(this); }
    int OnMessage(unsigned, std::uintptr_t first, std::intptr_t second) override {
        GlobalEvents.push_back("window");
        // Without this hand-over the actor would count no reply and the loop would not end.
        GlobalDispatcher->PostMessage(kReply, first, second);
        return 0;
    }

private:
    velka::MessageDispatcher* dispatcher_;
};

TEST_F(QueuedDialogTest, AWindowsDialogIsAnsweredOnTheWindowsDispatcher) {
    static velka::test::TestWindow* window;
    velka::test::TestWindow owner;
    // Declared after owner, so it unsubscribes before the window and its dispatcher are destroyed.
    WindowReplies replies(owner.GetMessageDispatcher());
    window = &owner;
    answers_ = {host::kIdCancel};
    actor_->on_queue = [](std::uintptr_t) {
        (void)window->GetMessageDispatcher()->QueueMessageDialog(QueuedMessageDialog::kOkCancelText, u"Caption",
                                                                 u"window", 0, kReply);
    };
    Run(1);
    EXPECT_EQ(GlobalEvents, (std::vector<std::string>{"box:window", "window", "reply:1:2"}));
}

TEST_F(QueuedDialogTest, ADialogWhoseMessageComesInANestedLoopWaitsForTheTopLevel) {
    actor_->on_queue = [](std::uintptr_t first) {
        if (first == 0) {
            // Inside this delivery: the dialog's message arrives in a nested loop.
            (void)GlobalDispatcher->QueueMessageDialog(QueuedMessageDialog::kOkCancelText, u"Caption",
                                                       u"deferred", 0, kReply);
            // Posted behind the dialog's message, so the nested loop has met the dialog before it
            // ends. The box still waits and opens once the outer delivery has returned.
            GlobalDispatcher->PostMessage(kEndModal, 0, 0);
            velka::RunMessageLoop(GlobalMessageQueue, &GlobalModalObject);
            GlobalEvents.push_back("nested loop over");
            GlobalDispatcher->PostMessage(kQueue, 1, 0);
        } else {
            (void)GlobalDispatcher->QueueMessageDialog(QueuedMessageDialog::kOkCancelText, u"Caption",
                                                       u"later", 0, kReply);
        }
    };
    Run(2);
    EXPECT_EQ(GlobalEvents, (std::vector<std::string>{"nested loop over", "box:deferred", "box:later",
                                                      "reply:1:1", "reply:2:1"}));
}

TEST_F(QueuedDialogTest, OutOfMemoryWhileCopyingATextQueuesNothingButUsesTheNumber) {
    static int reports;
    // A static keeps its value if the test is run again in the same process.
    reports = 0;
    velka::MemoryHooks& hooks = velka::GetMemoryHooks();
    auto saved = hooks.set_out_of_memory_flags;
    hooks.set_out_of_memory_flags = [](int hard) { reports += hard; };
    actor_->on_queue = [](std::uintptr_t) {
        // Stays on for the next two calls: the first returns its number 1 though nothing is
        // queued, the second returns 0 but uses up number 2, so the dialog that is kept gets 3.
        velka::SetAllocationFailureHook([](std::size_t) { return true; });
        std::uint32_t failed =
            GlobalDispatcher->QueueMessageDialog(QueuedMessageDialog::kMessage, u"lost", u"lost", 0, kReply);
        int object_posted =
            GlobalDispatcher->QueueMessageDialogForObject(&GlobalModalObject, u"lost", u"lost", kReply);
        velka::SetAllocationFailureHook(nullptr);
        std::uint32_t kept = GlobalDispatcher->QueueMessageDialog(QueuedMessageDialog::kMessage, u"Caption",
                                                                  u"kept", 0, kReply);
        GlobalEvents.push_back("numbers:" + std::to_string(failed) + "," + std::to_string(object_posted) +
                               "," + std::to_string(kept));
    };
    Run(1);
    hooks.set_out_of_memory_flags = saved;
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(GlobalEvents, (std::vector<std::string>{"numbers:1,0,3", "box:kept", "reply:3:1"}));
}

}  // namespace

namespace {

// A file that could not be written is not lost in silence: the next
// delivery shows the user an information box, at most once in 4 seconds.
TEST_F(QueuedDialogTest, AWriteFailureIsShownOnceInItsTurn) {
    actor_->on_queue = [](std::uintptr_t first) {
        velka::MemoryManager::ReportStatus(velka::kStatusWriteFailed);
        // Three deliveries, with 0, 1 and 2, each report a failure, but only one box may come of
        // them. That box sends no counted reply, so the third delivery ends the loop itself.
        if (first < 2) {
            GlobalDispatcher->PostMessage(kQueue, first + 1, 0);
        } else {
            GlobalDispatcher->PostMessage(kQuitDialogs, 0, 0);
        }
    };
    GlobalRepliesUntilQuit = 0;
    ASSERT_EQ(GlobalDispatcher->PostMessage(kQueue, 0, 0), 1);
    GlobalMessageQueue->Run();
    ASSERT_EQ(GlobalEvents.size(), 1u);
    EXPECT_NE(GlobalEvents[0].find("could not be written"), std::string::npos) << GlobalEvents[0];
}

}  // namespace
