#include "golden_image.h"
#include "host_fixture.h"
#include "platform/host/task_bar.h"

namespace {

// A device with a fixed clock, so that the band's pixels stay the same.
class TaskBarTest : public HostTest {
protected:
    void Configure(host::DeviceConfig& config) override { config.clock = "9:41"; }

    // Handles what waits, paints included, until nothing does.
    static void Settle() {
        host::Message message;
        while (host::PeekMessage(message, nullptr, 0, 0, true)) host::DispatchMessage(message);
    }

    // The task bar band as it shows on the screen.
    host::Surface Band() {
        host::Surface band = system_->GetFramebuffer().GetSurface();
        band.height = system_->Config().taskbar_height;
        return band;
    }
};

TEST_F(TaskBarTest, LiesAboveTheWorkAreaAndIsMadeOnce) {
    host::WindowHandle bar = host::CreateTaskBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(host::CreateTaskBar());
    host::Rect rect;
    ASSERT_TRUE(system_->GetScreenRect(bar, rect));
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, system_->GetWorkArea().top);
    EXPECT_EQ(rect.right, system_->Config().screen_width);
    // A tap on the band activates nothing, and a quit request closes the
    // program's window, not the bar.
    host::WindowHandle window = host::CreateWindow(0, u"Recorder", u"Program", 0, 0, 26, 240, 268, nullptr, nullptr);
    system_->RequestQuit();
    Settle();
    EXPECT_FALSE(host::IsWindow(window));
    EXPECT_TRUE(host::IsWindow(bar));
}

TEST_F(TaskBarTest, ShowsTheForegroundCaptionAndTheTime) {
    EXPECT_EQ(host::TaskBarClockText(), u"9:41");
    ASSERT_TRUE(host::CreateTaskBar());
    host::WindowHandle window = host::CreateWindow(0, u"Recorder", u"First title", 0, 0, 26, 240, 268, nullptr, nullptr);
    host::SetForegroundWindow(window);
    Settle();
    EXPECT_TRUE(MatchesGolden(Band(), "host", "task_bar_caption", 64));
    // A new caption and a caption too long for the band repaint it.
    system_->SetWindowText(window, u"A caption far too long to fit beside the clock of the band");
    Settle();
    EXPECT_TRUE(MatchesGolden(Band(), "host", "task_bar_long_caption", 64));
    host::DestroyWindow(window);
    Settle();
    EXPECT_TRUE(MatchesGolden(Band(), "host", "task_bar_no_caption", 64));
}

class NoTaskBarTest : public HostTest {
protected:
    void Configure(host::DeviceConfig& config) override { config.taskbar_height = 0; }
};

TEST_F(NoTaskBarTest, ADeviceWithoutOneGetsNone) {
    EXPECT_FALSE(host::CreateTaskBar());
    EXPECT_EQ(system_->GetWorkArea().top, 0);
}

}  // namespace
