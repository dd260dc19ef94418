/*
 * Checks the main window's procedure by sending it messages directly and looking at the global
 * state they change. Creating the window runs the platform and core start stages, so most tests
 * begin with a live dispatcher, queue and timer; core messages are redirected into a recording
 * sink and appear there once DispatchAll has emptied the queue. The tests at the end use the bare
 * platform fixture instead, because they need to register the classes or make the creation fail
 * themselves.
 */
#include "core/messages/message_dispatcher.h"
#include "platform/application/application.h"
#include "platform/host_platform_factory.h"
#include "platform/startup/main_window.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/start_routine.h"
#include "platform/startup/platform_start.h"
#include "platform_fixture.h"

namespace {

using velka::GlobalMainWindowHandle;

class MainWindowTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        // Replaces the queue's target, so core messages end in sink_ rather than with their
        // dispatcher's subscribers.
        velka::GlobalMessageQueue->SetTarget(&sink_);
    }

    host::WindowHandle MakeBrowserWindow() {
        static bool registered = false;
        host::WindowClass window_class{0, &host::DefWindowProc, u"Browser"};
        // A null title matches on the class alone, so a second call finds the first window and
        // skips the registration.
        if (!host::FindWindow(u"Browser", nullptr)) registered = host::RegisterWindowClass(window_class) || registered;
        return host::CreateWindow(0, u"Browser", u"", 0, 0, 0, 1, 1, nullptr, nullptr);
    }

    RecordingSink sink_;
};

TEST_F(MainWindowTest, CreationRunsBothStagesAndStartsTheMainTimer) {
    EXPECT_NE(velka::GlobalDispatcher, nullptr);
    EXPECT_NE(velka::GlobalMessageQueue, nullptr);
    EXPECT_EQ(velka::GlobalMainTimerId, 1u);
    EXPECT_NE(velka::GlobalFocusMessageId, 0u);
    // Registering the same string again yields the same id, which lets a separate process address
    // this window without sharing a constant.
    EXPECT_EQ(velka::GlobalFocusMessageId, host::RegisterWindowMessage(u"WM_VELKA_FOCUS_VELKA"));
    EXPECT_EQ(host::FindWindow(u"Velka", u"VelkaMainWindow"), GlobalMainWindowHandle);
}

// The rows sit on the edges: 0x8000 to 0x8FFF is queued, 0x7FFF and 0x9000 are not, and 0x8064 is
// the one hole, with 0x8065 queued again.
TEST_F(MainWindowTest, CoreRangeMessagesEnterTheCoreQueueButNotTheConnectionNotice) {
    struct Case {
        unsigned message;
        bool queued;
    } cases[] = {
        {0x7FFF, false}, {0x8000, true}, {0x8064, false}, {0x8065, true}, {0x8FFF, true}, {0x9000, false},
    };
    for (const Case& c : cases) {
        // Emptied for each row so that the count below is 0 or 1 for this message alone.
        sink_.messages.clear();
        EXPECT_EQ(host::SendMessage(GlobalMainWindowHandle, c.message, 11, -22), 0);
        velka::GlobalMessageQueue->DispatchAll();
        ASSERT_EQ(sink_.messages.size(), c.queued ? 1u : 0u) << std::hex << c.message;
        if (!c.queued) continue;
        EXPECT_EQ(sink_.messages[0].message, c.message);
        EXPECT_EQ(sink_.messages[0].dispatcher, velka::GlobalDispatcher);
        EXPECT_EQ(sink_.messages[0].first, 11u);
        // A negative second value shows that the sign survives the way through the queue.
        EXPECT_EQ(sink_.messages[0].second, -22);
    }
}

TEST_F(MainWindowTest, WithoutTheGlobalDispatcherCoreMessagesGoToTheDefaultProcedure) {
    velka::MessageDispatcher* dispatcher = velka::GlobalDispatcher;
    velka::GlobalDispatcher = nullptr;
    EXPECT_EQ(host::SendMessage(GlobalMainWindowHandle, 0x8123, 0, 0), 0);
    velka::GlobalMessageQueue->DispatchAll();
    EXPECT_TRUE(sink_.messages.empty());
    // The dispatcher is only hidden, not destroyed, so the global has to get its pointer back
    // before the fixture is torn down.
    velka::GlobalDispatcher = dispatcher;
}

TEST_F(MainWindowTest, TimerMessagesOfAnyIdGoToTheMainTimerHandler) {
    for (host::WParam id : {1u, 2u, 123u}) EXPECT_EQ(host::SendMessage(GlobalMainWindowHandle, host::kWmTimer, id, 0), 0);
}

TEST_F(MainWindowTest, AGoneWindowIsForgottenOnlyWhenItIsTheRememberedOne) {
    host::WindowHandle remembered = MakeBrowserWindow();
    host::WindowHandle other = MakeBrowserWindow();
    velka::GlobalRememberedActiveWindow = remembered;
    // The handle of the gone window travels in lparam. The other window is sent first, to show
    // that a mismatch leaves the remembered one in place.
    host::SendMessage(GlobalMainWindowHandle, velka::WM_WINDOW_GONE, 0, reinterpret_cast<host::LParam>(other));
    EXPECT_EQ(velka::GlobalRememberedActiveWindow, remembered);
    host::SendMessage(GlobalMainWindowHandle, velka::WM_WINDOW_GONE, 0, reinterpret_cast<host::LParam>(remembered));
    EXPECT_EQ(velka::GlobalRememberedActiveWindow, nullptr);
}

TEST_F(MainWindowTest, ActivationHandsTheFocusBackToTheRememberedWindow) {
    host::WindowHandle remembered = MakeBrowserWindow();
    velka::GlobalRememberedActiveWindow = remembered;
    // Activation by a click leaves the foreground alone; only the plain activation below hands it
    // over. The order matters, as the second message would hide a wrong hand-over by the first.
    host::SendMessage(GlobalMainWindowHandle, host::kWmActivate, host::kWaClickActive, 0);
    EXPECT_NE(system_->GetForegroundWindow(), remembered);
    host::SendMessage(GlobalMainWindowHandle, host::kWmActivate, host::kWaActive, 0);
    EXPECT_EQ(system_->GetForegroundWindow(), remembered);
}

TEST_F(MainWindowTest, ConnectionNoticesForgetTheWaitingAddressAsTheirStatusSays) {
    struct Case {
        unsigned status;
        bool forgotten;
    } cases[] = {{0x00, true}, {0x10, false}, {0x20, true}, {0x21, true}, {0x22, true}, {0x24, true}, {0x23, false}};
    for (const Case& c : cases) {
        // Set again for each status, because a forgetting status in the row before has emptied it.
        // Statuses 0x10 and 0x23 are the ones that keep the address.
        velka::GlobalApplication.SetWaitingUrl(u"http://example.test/");
        EXPECT_EQ(host::SendMessage(GlobalMainWindowHandle, velka::WM_CONNECTION_NOTICE, c.status, 0), 0);
        EXPECT_EQ(velka::GlobalApplication.GetWaitingUrl().empty(), c.forgotten) << std::hex << c.status;
    }
    // The last row keeps its address and the application object is global, so it is cleared here
    // rather than left to later tests.
    velka::GlobalApplication.ForgetWaitingUrl();
}

TEST_F(MainWindowTest, ASecondStartIsAnsweredWithoutAWindowToOpen) {
    // No browser window can open yet: both forms of the hand-over are taken
    // and answer 0.
    EXPECT_EQ(host::SendMessage(GlobalMainWindowHandle, velka::GlobalFocusMessageId, 0,
                                reinterpret_cast<host::LParam>(u"http://example.test/")),
              0);
    EXPECT_EQ(host::SendMessage(GlobalMainWindowHandle, velka::GlobalFocusMessageId, 0, 0), 0);
    EXPECT_EQ(host::SendMessage(GlobalMainWindowHandle, velka::WM_BROWSER_START, 0, 0), 0);
}

TEST_F(MainWindowTest, DestructionStopsThePlatformAndEndsTheLoop) {
    velka::GlobalRememberedActiveWindow = MakeBrowserWindow();
    // Posted rather than sent, so that the window is closed and destroyed from inside Run, which
    // then has to end by itself.
    ASSERT_TRUE(host::PostMessage(GlobalMainWindowHandle, host::kWmClose, 0, 0));
    EXPECT_EQ(velka::GlobalMessageQueue->Run(), 0);
    EXPECT_EQ(velka::GlobalClosingFlag, 1);
    EXPECT_EQ(velka::GlobalMainTimerId, 0u);
    EXPECT_EQ(velka::GlobalRememberedActiveWindow, nullptr);
    EXPECT_FALSE(host::IsWindow(GlobalMainWindowHandle));
    // The handle no longer names a window, so it must not stay in the global.
    velka::GlobalMainWindowHandle = nullptr;
}

// Makes the platform stage fail: the stage gets a null object and a negative result from its first
// need, the system information.
class FailingSystemInfoFactory : public velka::HostPlatformFactory {
public:
    int CreateSystemInfo(velka::SystemInfo*& out) override {
        out = nullptr;
        return -2;
    }
};

// The factory is swapped before CreateWindow because the stages run during the window's creation.
// A failing stage turns the creation into a null handle, and the stage after it is not entered.
TEST_F(PlatformTest, AFailedStageMakesTheMainWindowCreationFail) {
    velka::GlobalPlatformFactory = new FailingSystemInfoFactory();
    ASSERT_EQ(velka::RegisterWindowClasses(), 0);
    EXPECT_EQ(host::CreateWindow(0, velka::kMainWindowClass, velka::kMainWindowTitle, 0, 0, 0, 1, 1, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(velka::GlobalMessageQueue, nullptr);  // the core stage never ran
    velka::GlobalMainWindowHandle = nullptr;
}

// Only the first call can succeed; a caller that registers again must expect -1 and not treat it
// as harmless success.
TEST_F(PlatformTest, RegisteringTheClassesTwiceFails) {
    ASSERT_EQ(velka::RegisterWindowClasses(), 0);
    EXPECT_EQ(velka::RegisterWindowClasses(), -1);
}

}  // namespace
