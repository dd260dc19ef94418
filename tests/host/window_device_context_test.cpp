/*
 * Draws through a child window's device context and reads the framebuffer back, to show that
 * context coordinates start at the child's corner and that painting is cut at the parent's edge.
 */
#include "host_fixture.h"
#include "platform/host/window_device_context.h"

namespace {

TEST_F(HostTest, AWindowsContextDrawsAtItsPlaceOnTheScreenInsideItsParent) {
    host::WindowHandle parent = host::CreateWindow(0, u"Recorder", u"", 0, 10, 10, 40, 30, nullptr, nullptr);
    host::WindowHandle child =
        host::CreateWindow(0, u"Recorder", u"", host::kWsChild, 20, 10, 40, 30, parent, nullptr);
    ASSERT_TRUE(child);
    std::unique_ptr<host::DeviceContext> context = host::GetWindowDeviceContext(child);
    ASSERT_TRUE(context);
    // The parent covers x 10 to 49 and y 10 to 39 on the screen. The child starts at (10 + 20, 10
    // + 10) = (30, 20), so of the 100 by 100 fill only x 30 to 49 and y 20 to 39 may change.
    context->FillRect({0, 0, 100, 100}, 0);
    const host::Surface screen = system_->GetFramebuffer().GetSurface();
    EXPECT_EQ(screen.GetPixel(30, 20), 0u);         // the child's corner
    EXPECT_EQ(screen.GetPixel(49, 39), 0u);         // the parent's last pixel
    EXPECT_EQ(screen.GetPixel(50, 20), 0xFFFFFFu);  // beyond the parent
    EXPECT_EQ(screen.GetPixel(29, 20), 0xFFFFFFu);
    EXPECT_EQ(context->GetPixel(0, 0), 0u);
    context->ResetClip();
    context->FillRect({0, 0, 100, 100}, 0x0000FF);
    EXPECT_EQ(screen.GetPixel(50, 20), 0xFFFFFFu);  // a reset clip stays inside the parent
    host::DestroyWindow(parent);
    EXPECT_FALSE(host::GetWindowDeviceContext(child));
}

}  // namespace
