#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_queue_port.h"
#include "core/messages/message_target.h"
#include "core/messages/pumped_message_queue.h"
#include "platform/host/dialog_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "security/setup/security_dialog_queue.h"

namespace {

using namespace velka;

constexpr unsigned kReply = 0x9001;

// What happened, in order: "shown N" when dialog N answered, "reply N" when
// its reply message arrived.
std::vector<std::string> GlobalEvents;

class RecordedDialog : public SecurityDialogRecord {
public:
    explicit RecordedDialog(int number) : number_(number) {
        reply_message = kReply;
        reply_id = static_cast<std::uintptr_t>(number);
    }
    std::u16string FormatSecuritySummary() override { return u"summary"; }
    bool GetCertificateListText(int n, std::u16string& out) override {
        out = u"certificate";
        return n == 0;
    }
    const char16_t* GetCertificateListEntry(int /*n*/) override { return nullptr; }
    void CertificateDialogCommand(int /*kind*/) override {
        GlobalEvents.push_back("shown " + std::to_string(number_));
    }

private:
    int number_;
};

class ReplyListener : public MessageTarget {
public:
    int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override {
        if (message == kReply && second == 1) GlobalEvents.push_back("reply " + std::to_string(first));
        return 0;
    }
};

// A headless screen, the global dispatcher over a queue the test pumps, and
// dialogs that the user cancels as soon as they wait.
class SecurityDialogQueueTest : public ::testing::Test {
protected:
    SecurityDialogQueueTest() : system_(host::DeviceConfig()) {}

    void SetUp() override {
        GlobalEvents.clear();
        GlobalMessageQueuePort = &queue_;
        GlobalDispatcher = new MessageDispatcher();
        for (std::uintptr_t id = 1; id <= 3; ++id) ASSERT_EQ(GlobalDispatcher->Subscribe(&listener_, kReply, id), 0);
        CreateSecurityDialogQueue();
        host::SetDialogAnswerer([this](host::WindowHandle dialog) {
            // The queue is on screen: processing it again does nothing.
            if (nested_) ProcessSecurityDialogQueue();
            host::SendMessage(dialog, host::kWmCommand, 1, 0);
            return 0;
        });
    }
    void TearDown() override {
        host::SetDialogAnswerer(nullptr);
        DestroySecurityDialogQueue();
        GlobalDispatcher->UnsubscribeAll(&listener_);
        delete GlobalDispatcher;
        GlobalDispatcher = nullptr;
        GlobalMessageQueuePort = nullptr;
    }

    host::WindowSystem system_;
    PumpedMessageQueue queue_;
    ReplyListener listener_;
    bool nested_ = false;
};

TEST_F(SecurityDialogQueueTest, DialogsShowOneAfterTheOtherEachRepliedFirst) {
    RecordedDialog first(1);
    RecordedDialog second(2);
    EXPECT_EQ(QueueSecurityDialog(&first, false), 1);
    EXPECT_EQ(QueueSecurityDialog(&second, false), 1);
    EXPECT_TRUE(GlobalEvents.empty());
    nested_ = true;
    queue_.Pump();
    // Every queued dialog posted its turn: the second dialog's turn comes
    // before the first one's reply, which was posted as it closed.
    EXPECT_EQ(GlobalEvents, (std::vector<std::string>{"shown 1", "shown 2", "reply 1", "reply 2"}));
    EXPECT_EQ(first.item, nullptr);
    EXPECT_EQ(queue_.Waiting(), 0u);
}

TEST_F(SecurityDialogQueueTest, AGoneRecordIsDroppedAndAtOnceShowsNow) {
    RecordedDialog first(1);
    auto* gone = new RecordedDialog(2);
    RecordedDialog third(3);
    EXPECT_EQ(QueueSecurityDialog(&first, false), 1);
    EXPECT_EQ(QueueSecurityDialog(gone, false), 1);
    EXPECT_EQ(QueueSecurityDialog(&third, false), 1);
    delete gone;
    queue_.Pump();
    EXPECT_EQ(GlobalEvents, (std::vector<std::string>{"shown 1", "shown 3", "reply 1", "reply 3"}));
    GlobalEvents.clear();
    RecordedDialog now(1);
    EXPECT_EQ(QueueSecurityDialog(&now, true), 0);
    EXPECT_EQ(GlobalEvents, std::vector<std::string>{"shown 1"});
    EXPECT_EQ(now.item, nullptr);
    EXPECT_EQ(QueueSecurityDialog(nullptr, false), 0);
}

}  // namespace
