/*
 * Checks the connection manager by its return values and by the counters of a ConnectionScript
 * installed with SetScript. Without a script the link counts as up; a script can set the status,
 * refuse requests and supply notices, and it counts the requests and releases made. Notices are
 * acted on only while messages are drained, so the counters are compared before and after Drain.
 */
#include "platform/network/connection_manager.h"

#include "platform/startup/main_window.h"
#include "platform/startup/start_routine.h"
#include "platform_fixture.h"

namespace {

using velka::ConnectionManager;
using velka::ConnectionScript;

class ConnectionManagerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
    }
    void TearDown() override {
        // The scripts are locals of the test bodies and are gone by now, so the manager must let
        // go of its pointer before the base class tears down.
        manager_->SetScript(nullptr);
        PlatformTest::TearDown();
    }

    ConnectionManager* manager_ = ConnectionManager::Instance();
};

TEST_F(ConnectionManagerTest, TheLinkIsAlwaysUpOnThisPlatform) {
    EXPECT_EQ(manager_->NotificationWindow(), velka::GlobalMainWindowHandle);
    EXPECT_EQ(manager_->GetStatus(), velka::kConnectionConnected);
    EXPECT_EQ(manager_->EnsureConnected(1), 0);
    EXPECT_EQ(manager_->ConnectSync(1000), 1);
    EXPECT_EQ(manager_->ConnectAsync(), 1);
    EXPECT_EQ(manager_->AskToConnect(), 0);
    EXPECT_EQ(manager_->Release(), 1);
    Drain();
}

TEST_F(ConnectionManagerTest, EnsureConnectedAsksOnlyWhileTheLinkIsDown) {
    ConnectionScript script;
    manager_->SetScript(&script);
    EXPECT_EQ(manager_->EnsureConnected(1), 0);
    EXPECT_EQ(script.sync_requests + script.async_requests, 0);

    script.status = 0;
    EXPECT_EQ(manager_->EnsureConnected(1), 0);
    EXPECT_EQ(script.sync_requests, 1);
    // The argument picks the kind of request: 1 raised sync_requests above, 0 raises
    // async_requests here, so each counter stands at 1.
    EXPECT_EQ(manager_->EnsureConnected(0), 0);
    EXPECT_EQ(script.async_requests, 1);
    script.request_accepted = 0;
    EXPECT_EQ(manager_->EnsureConnected(1), -1);
    EXPECT_EQ(manager_->EnsureConnected(0), -1);
}

TEST_F(ConnectionManagerTest, NoticesReachTheMainWindow) {
    struct Case {
        unsigned notice;
        int releases;
    } cases[] = {
        {velka::kConnectionConnected, 0}, {0x00, 1}, {0x21, 1}, {0x24, 1}, {0x20, 0}, {0x22, 1},
    };
    for (const Case& c : cases) {
        ConnectionScript script;
        script.status = 0;
        script.notices = {c.notice};
        manager_->SetScript(&script);
        EXPECT_EQ(manager_->EnsureConnected(0), 0);
        // Still 0, since the notice waits in the queue until Drain dispatches it.
        EXPECT_EQ(script.releases, 0);
        Drain();
        EXPECT_EQ(script.releases, c.releases) << std::hex << c.notice;
    }
}

TEST_F(ConnectionManagerTest, ARefusedRequestSendsNoNotice) {
    ConnectionScript script;
    script.status = 0;
    script.request_accepted = 0;
    script.notices = {0x21};
    manager_->SetScript(&script);
    EXPECT_EQ(manager_->ConnectAsync(), 0);
    Drain();
    // Notice 0x21 causes one release in the test above, so 0 shows it was not delivered.
    EXPECT_EQ(script.releases, 0);
}

}  // namespace
