/*
 * Checks which window areas get repainted, and in what stacking order, when windows are covered,
 * hidden or scrolled, and checks the area arithmetic of regions. The window procedure fills its
 * update area straight into the framebuffer and logs the size of that area in a global list. The
 * tests create windows through the fixture, let PaintAll run the message loop, then read single
 * pixels and sum the logged areas per window. Clearing the list before a step makes the sums hold
 * just the repainting that step caused.
 */
#include <string>

#include "host_fixture.h"
#include "platform/host/framebuffer.h"
#include "platform/host/region.h"

namespace {

// Windows that paint themselves in one colour each and count the area they
// painted.
struct Painted {
    host::WindowHandle window;
    long long area;
};
// Global because the window procedure is a plain function without access to the fixture; SetUp
// empties it so that no entry passes from one test to the next.
std::vector<Painted> GlobalPainted;

host::LResult SolidWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam, host::LParam lparam) {
    host::WindowSystem* system = host::WindowSystem::Current();
    if (message != host::kWmPaint) return host::DefWindowProc(window, message, wparam, lparam);
    host::Region update;
    system->BeginPaint(window, update);
    host::Rect screen;
    system->GetScreenRect(window, screen);
    auto color = static_cast<std::uint32_t>(host::GetWindowUserData(window));
    // The update rectangles are relative to the window and the framebuffer to the screen, hence
    // the added corner: in a window at 10, 10 the point 5, 5 lands on pixel 15, 15.
    for (const host::Rect& rect : update.Rects())
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x) system->GetFramebuffer().GetRow(y + screen.top)[x + screen.left] = color;
    GlobalPainted.push_back({window, update.Area()});
    return 0;
}

class PaintingTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        host::WindowClass solid{0, &SolidWindowProc, u"Solid"};
        ASSERT_TRUE(host::RegisterWindowClass(solid));
        GlobalPainted.clear();
    }

    host::WindowHandle Solid(std::uint32_t color, host::Rect rect, host::WindowHandle parent = nullptr,
                             unsigned style = host::kWsVisible) {
        host::WindowHandle window =
            host::CreateWindow(0, u"Solid", u"", style | (parent ? host::kWsChild : 0), rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent, nullptr);
        host::SetWindowUserData(window, color);
        return window;
    }

    static void PaintAll() {
        host::Message message;
        while (host::PeekMessage(message, nullptr, 0, 0, true)) host::DispatchMessage(message);
    }

    std::uint32_t Pixel(int x, int y) { return system_->GetFramebuffer().GetRow(y)[x]; }

    long long AreaPainted(host::WindowHandle window) const {
        long long area = 0;
        for (const Painted& p : GlobalPainted)
            if (p.window == window) area += p.area;
        return area;
    }
};

TEST_F(PaintingTest, WindowsPaintBeneathFirstAndChildrenOverTheirParents) {
    host::WindowHandle back = Solid(0x0000FF, {0, 0, 100, 100});
    host::WindowHandle child = Solid(0x00FF00, {10, 10, 30, 30}, back);
    host::WindowHandle front = Solid(0xFF0000, {50, 50, 120, 120});
    // Created later, the child is painted after its parent in any case; the
    // front window is stacked beneath by a bottom placement.
    system_->SetWindowPos(front, host::kHwndBottom, 0, 0, 0, 0, host::kSwpNoMove | host::kSwpNoSize);
    PaintAll();
    EXPECT_EQ(Pixel(5, 5), 0x0000FFu);
    EXPECT_EQ(Pixel(15, 15), 0x00FF00u);
    EXPECT_EQ(Pixel(60, 60), 0x0000FFu);   // the back window lies above now
    EXPECT_EQ(Pixel(110, 110), 0xFF0000u);
    EXPECT_EQ(Pixel(130, 130), 0xFFFFFFu);  // no window: the device background

    // Hiding the back window shows what it covered.
    GlobalPainted.clear();
    system_->ShowWindow(back, false);
    PaintAll();
    EXPECT_EQ(Pixel(60, 60), 0xFF0000u);
    // The front window spans 50 to 120 and the back one ended at 100, so hiding it uncovers 50 x
    // 50 pixels; the part already visible must not be painted again.
    EXPECT_EQ(AreaPainted(front), 50 * 50);
    EXPECT_EQ(Pixel(15, 15), 0xFFFFFFu);
    EXPECT_FALSE(system_->IsWindowVisible(child));
}

TEST_F(PaintingTest, ScrollingMovesPixelsAndRepaintsOnlyWhatItUncovers) {
    host::WindowHandle window = Solid(0, {0, 0, 100, 100});
    PaintAll();
    // A pattern of rows, as painted content.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) system_->GetFramebuffer().GetRow(y)[x] = static_cast<std::uint32_t>(y);
    // Still waiting to be painted when the scroll comes: rows 60 to 69 must move up with the
    // pixels to rows 40 to 49.
    host::Rect pending{0, 60, 10, 70};
    system_->InvalidateRect(window, &pending);

    GlobalPainted.clear();
    // A colour outside the pattern's values 0 to 99 tells repainted pixels from moved ones.
    host::SetWindowUserData(window, 0xABCDEF);
    ASSERT_TRUE(system_->ScrollWindowEx(window, 0, -20, nullptr, host::kSwInvalidate));
    EXPECT_EQ(Pixel(50, 10), 30u);  // row 30 moved up to row 10
    EXPECT_EQ(Pixel(50, 79), 99u);
    host::Rect update;
    ASSERT_TRUE(system_->GetUpdateRect(window, update));
    PaintAll();
    // The uncovered band at the bottom and the pending area, moved with its
    // pixels.
    EXPECT_EQ(AreaPainted(window), 100 * 20 + 10 * 10);
    EXPECT_EQ(Pixel(50, 85), 0xABCDEFu);
    EXPECT_EQ(Pixel(5, 45), 0xABCDEFu);
    // The pending area lay here before the scroll. The pixel holds row 85 moved up by 20, so the
    // old place was not painted.
    EXPECT_EQ(Pixel(5, 65), 65u + 20);

    // Scrolling part of the window leaves the rest alone.
    GlobalPainted.clear();
    host::Rect part{0, 0, 50, 50};
    ASSERT_TRUE(system_->ScrollWindowEx(window, 10, 0, &part, host::kSwInvalidate));
    PaintAll();
    EXPECT_EQ(AreaPainted(window), 10 * 50);
}

TEST_F(PaintingTest, ScrollingWithChildrenMovesThemWithoutRepaint) {
    host::WindowHandle parent = Solid(0x0000FF, {0, 0, 100, 100});
    host::WindowHandle child = Solid(0x00FF00, {10, 40, 30, 60}, parent);
    PaintAll();
    GlobalPainted.clear();
    ASSERT_TRUE(system_->ScrollWindowEx(parent, 0, -30, nullptr, host::kSwInvalidate | host::kSwScrollChildren));
    PaintAll();
    host::Rect rect;
    system_->GetWindowRect(child, rect);
    // The child's top goes from 40 to 10 along with its pixels, so it paints nothing, while the
    // parent fills the 30 rows uncovered at the bottom.
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(AreaPainted(child), 0);
    EXPECT_EQ(AreaPainted(parent), 100 * 30);
    EXPECT_EQ(Pixel(15, 15), 0x00FF00u);
    EXPECT_EQ(Pixel(15, 45), 0x0000FFu);

    // Without the flag the child stays, and is painted where the parent's
    // pixels ran over it.
    GlobalPainted.clear();
    ASSERT_TRUE(system_->ScrollWindowEx(parent, 0, 5, nullptr, host::kSwInvalidate));
    PaintAll();
    // Row 12 took the parent's blue from row 7 in the scroll, so green here proves that the child
    // painted itself again.
    EXPECT_EQ(Pixel(15, 12), 0x00FF00u);
    EXPECT_GT(AreaPainted(child), 0);
}

TEST(Region, AddSubtractAndIntersectKeepRectanglesApart) {
    host::Region region({0, 0, 10, 10});
    region.Add({5, 5, 15, 15});
    EXPECT_EQ(region.Area(), 100 + 100 - 25);
    region.Subtract({2, 2, 4, 4});
    EXPECT_EQ(region.Area(), 175 - 4);
    EXPECT_FALSE(region.Contains(3, 3));
    EXPECT_TRUE(region.Contains(14, 14));
    region.IntersectWith(host::Rect{0, 0, 8, 8});
    // The second rectangle adds nothing within 0 to 8, where the first covers all but the hole: 64
    // - 4 = 60.
    EXPECT_EQ(region.Area(), 64 - 4);
    region.Offset(10, 0);
    EXPECT_EQ(region.Bounds().left, 10);
    EXPECT_TRUE(host::Region().Bounds().IsEmpty());
}

}  // namespace
