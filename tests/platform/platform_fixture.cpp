/*
 * Sets up one simulated window system per test and pumps its messages by hand. SetUp gives it a
 * fresh temporary root, CreateMainWindow then makes the factory and the window, and the drain
 * loops deliver what has been posted. Much of the state lives in velka globals that outlast the
 * fixture, so TearDown has to clear them for the next test.
 */
#include "platform_fixture.h"

#include "platform/host_platform_factory.h"
#include "platform/startup/main_window.h"
#include "platform/message_loop.h"
#include "platform/platform_message_queue.h"
#include "platform/startup/start_routine.h"
#include "platform/startup/core_startup.h"
#include "platform/startup/platform_start.h"
#include "tests/host/temporary_folder.h"

void PlatformTest::SetUp() {
    root_ = MakeTemporaryFolder("velka-platform");
    ASSERT_FALSE(root_.empty());
    host::DeviceConfig config;
    config.root = root_;
    config.exit_after_ms = exit_after_ms_;
    ASSERT_TRUE(config.SelectProfile(profile_)) << profile_;
    system_ = std::make_unique<host::WindowSystem>(config);
    velka::GlobalClosingFlag = 0;
}

void PlatformTest::TearDown() {
    // The window is destroyed while the core, the factory and the window system still exist.
    if (velka::GlobalMainWindowHandle) host::DestroyWindow(velka::GlobalMainWindowHandle);
    velka::ShutDownCore();
    delete velka::GlobalPlatformFactory;
    velka::GlobalPlatformFactory = nullptr;
    velka::GlobalMainWindowHandle = nullptr;
    velka::GlobalRememberedActiveWindow = nullptr;
    velka::GlobalClosingFlag = 0;
    system_.reset();
    host::SetSpecialFolderPath(host::kFolderApplicationData, u"");
    std::filesystem::remove_all(root_);
}

void PlatformTest::CreateMainWindow() {
    velka::GlobalPlatformFactory = new velka::HostPlatformFactory();
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_EQ(velka::RegisterWindowClasses(), 0);
    host::WindowHandle window =
        host::CreateWindow(0, velka::kMainWindowClass, velka::kMainWindowTitle, host::kWsClipChildren, host::kUseDefault,
                           host::kUseDefault, host::kUseDefault, host::kUseDefault, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Nothing here assigns the global handle, so it must already be set when CreateWindow returns.
    ASSERT_EQ(window, velka::GlobalMainWindowHandle);
}

// After every window message, as the main loop does: a core message posted
// while a window message waited has no wake-up of its own until the queue
// is kicked again.
static void KickCoreQueue() {
    if (velka::GlobalMessageQueue) velka::GlobalMessageQueue->Kick();
}

void PlatformTest::Drain() {
    host::Message message;
    while (host::PeekMessage(message, nullptr, 0, 0, true)) {
        // Timer messages are taken off the queue but not dispatched, so no timer handler runs
        // here.
        if (message.id != host::kWmTimer) {
            host::TranslateMessage(message);
            host::DispatchMessage(message);
        }
        KickCoreQueue();
    }
}

void PlatformTest::DrainThroughRouter() {
    host::Message message;
    while (host::PeekMessage(message, nullptr, 0, 0, true)) {
        // A key for which PreTranslateKey returns true is used up and gets no translation or
        // dispatch.
        if (message.id != host::kWmTimer && !velka::PreTranslateKey(velka::GlobalMessageQueue, message)) {
            host::TranslateMessage(message);
            host::DispatchMessage(message);
        }
        KickCoreQueue();
    }
}
