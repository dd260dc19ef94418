// The configured menu commands and screenshot wait for the program's answer
// that its page is done, and come as soon as it says so, without a settling
// time of their own.

#include <filesystem>
#include <vector>

#include "host_fixture.h"
#include "platform/host/clock.h"
#include "platform/host/page_done_check.h"

namespace {

constexpr unsigned kFirstCommand = 40036;
constexpr unsigned kSecondCommand = 40100;

// Done once it was asked `busy_answers` times; remembers the horizons.
class CountingCheck final : public host::PageDoneCheck {
public:
    explicit CountingCheck(int busy_answers) : busy_answers_(busy_answers) {}
    bool IsPageDone(std::uint32_t horizon_ms) override {
        horizons.push_back(horizon_ms);
        return static_cast<int>(horizons.size()) > busy_answers_;
    }
    void Restart(int busy_answers) {
        busy_answers_ = busy_answers + static_cast<int>(horizons.size());
    }
    std::vector<std::uint32_t> horizons;

private:
    int busy_answers_;
};

class PageDoneWaitTest : public HostTest {
protected:
    void Configure(host::DeviceConfig& config) override {
        shot_ = root_ + "/shot.png";
        config.screenshot = shot_;
        config.menu_commands = menu_commands_;
    }

    // A foreground window whose timer ticks keep the loop turning while the
    // check answers that the page is busy; answers the milliseconds the
    // loop ran.
    std::uint32_t RunUntilQuit(host::PageDoneCheck* check) {
        host::WindowHandle window = MakeWindow();
        host::SetForegroundWindow(window);
        host::SetTimer(window, 1, 5);
        system_->SetPageDoneCheck(check);
        std::uint32_t start = host::TickCount();
        hook_ = [](host::WindowHandle, unsigned message, host::WParam, host::LParam, host::LResult&) {
            if (message == host::kWmClose) host::PostQuitMessage(0);
            return false;
        };
        RunLoop();
        return host::TickCount() - start;
    }

    std::vector<unsigned> CommandsReceived() {
        std::vector<unsigned> commands;
        for (const Received& r : received_)
            if (r.id == host::kWmCommand) commands.push_back(static_cast<unsigned>(r.wparam));
        return commands;
    }

    std::vector<unsigned> menu_commands_;
    std::string shot_;
};

TEST_F(PageDoneWaitTest, TheScreenIsWrittenOnceThePageIsDone) {
    CountingCheck check(3);
    std::uint32_t elapsed = RunUntilQuit(&check);
    EXPECT_TRUE(std::filesystem::exists(shot_));
    // Asked until it said done, each time about timers due within 100 ms.
    EXPECT_EQ(check.horizons, std::vector<std::uint32_t>(4, 100));
    // Far from the longest wait.
    EXPECT_LT(elapsed, 5000u);
}

TEST_F(PageDoneWaitTest, WithoutACheckTheScreenIsWrittenWhenTheQueueIsEmpty) {
    std::uint32_t elapsed = RunUntilQuit(nullptr);
    EXPECT_TRUE(std::filesystem::exists(shot_));
    EXPECT_LT(elapsed, 5000u);
}

class MenuCommandsWaitTest : public PageDoneWaitTest {
protected:
    void SetUp() override {
        menu_commands_ = {kFirstCommand, kSecondCommand};
        PageDoneWaitTest::SetUp();
    }
};

TEST_F(MenuCommandsWaitTest, TheCommandsComeWhenThePageIsDoneAndTheScreenWhenItIsDoneAgain) {
    // The commands change the page: it is busy again for two answers.
    static CountingCheck* counting;
    CountingCheck check(2);
    counting = &check;
    static std::size_t asked_at_commands;
    static bool shot_before_commands;
    static std::string shot;
    shot = shot_;
    asked_at_commands = 0;
    shot_before_commands = false;
    host::WindowHandle window = MakeWindow();
    host::SetForegroundWindow(window);
    host::SetTimer(window, 1, 5);
    system_->SetPageDoneCheck(&check);
    hook_ = [](host::WindowHandle, unsigned message, host::WParam wparam, host::LParam, host::LResult&) {
        if (message == host::kWmCommand && wparam == kFirstCommand) {
            asked_at_commands = counting->horizons.size();
            shot_before_commands = std::filesystem::exists(shot);
            counting->Restart(2);
        }
        if (message == host::kWmClose) host::PostQuitMessage(0);
        return false;
    };
    RunLoop();
    EXPECT_EQ(CommandsReceived(), (std::vector<unsigned>{kFirstCommand, kSecondCommand}));
    EXPECT_EQ(asked_at_commands, 3u);
    EXPECT_FALSE(shot_before_commands);
    // Asked again after the commands until the page was done once more.
    EXPECT_EQ(check.horizons.size(), 6u);
    EXPECT_TRUE(std::filesystem::exists(shot_));
}

}  // namespace
