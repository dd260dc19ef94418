/*
 * Gives window tests a platform factory, helpers that make windows and views, and a listener that
 * records paints and makes them visible. The helpers create objects through the global factory and
 * return bare pointers, which the calling test has to own. A view's paints reach the listener once
 * a test attaches it, and the listener draws back through the same view's painter. Tests can then
 * compare the recorded rectangles with the pixels on screen.
 */
#pragma once

#include <vector>

#include "platform/graphics/painter.h"
#include "platform/host_platform_factory.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/view_paint_listener.h"
#include "platform/windows/view_window.h"
#include "platform_fixture.h"

// Records the paints a view asks for and fills each painted rectangle with
// its colour, so that the screen shows what was painted.
class RecordingPaintListener : public velka::ViewPaintListener {
public:
    void OnBeforeUpdate() override { ++before_updates; }
    void OnPaint(int x, int y, int width, int height, velka::ViewWindow* view) override {
        paints.push_back({x, y, width, height});
        velka::PlatformRect rect{x, y, width, height};
        // Painter and release get the same rectangle, as each pass has to be closed with the area
        // it was opened for. With double buffering, an unreleased pass would never reach the
        // window.
        velka::Painter* painter = view->GetPainter(rect, 0);
        // Shifts bind tighter than the mask, so 0x3060C0 splits into 0x30, 0x60 and 0xC0. Alpha
        // 255 makes the fill opaque, so the screen shows exactly this colour.
        painter->SetColor(color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF, 255);
        painter->FillRect(rect);
        view->ReleasePainter(rect);
    }
    // Sums the rectangles without merging them, so an area painted twice counts twice. Two paints
    // of 10 x 10 at one place give 200.
    long long PaintedArea() const {
        long long area = 0;
        for (const velka::PlatformRect& rect : paints) area += static_cast<long long>(rect.width) * rect.height;
        return area;
    }

    std::vector<velka::PlatformRect> paints;
    int before_updates = 0;
    // 0xRRGGBB
    std::uint32_t color = 0x3060C0;
};

// The platform factory over a fresh window system, with helpers that make
// a browser-like top-level window and views inside it.
class WindowTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // A derived fixture has to call this SetUp before it makes windows, since the helpers
        // below go through this pointer.
        velka::GlobalPlatformFactory = new velka::HostPlatformFactory();
    }

    velka::TopLevelWindow* MakeTopLevel(int type = velka::kWindowTypeFrame, velka::TopLevelWindow* parent = nullptr) {
        velka::TopLevelWindow* window = nullptr;
        EXPECT_EQ(velka::GlobalPlatformFactory->CreateTopLevelWindow(window), 0);
        EXPECT_EQ(window->Init(type, 68, parent, nullptr, nullptr), 0);
        return window;
    }

    velka::ViewWindow* MakeView(velka::TopLevelWindow* parent, int x, int y, int width, int height) {
        velka::ViewWindow* view = nullptr;
        EXPECT_EQ(velka::GlobalPlatformFactory->CreateViewWindow(view, parent), 0);
        view->SetPosition(x, y);
        view->SetSize(width, height);
        view->Show(1);
        return view;
    }

    velka::ViewWindow* MakeChildView(velka::ViewWindow* parent, int x, int y, int width, int height) {
        velka::ViewWindow* view = nullptr;
        EXPECT_EQ(velka::GlobalPlatformFactory->CreateChildViewWindow(view, parent), 0);
        view->SetPosition(x, y);
        view->SetSize(width, height);
        view->Show(1);
        return view;
    }

    static host::Rect ScreenRect(host::WindowHandle window) {
        host::Rect rect;
        host::WindowSystem::Current()->GetScreenRect(window, rect);
        return rect;
    }
    static std::uint32_t ScreenPixel(int x, int y) {
        // Takes screen coordinates, so a point in a view needs the view's ScreenRect added. The
        // mask drops the top byte, which leaves a plain 0xRRGGBB value to compare.
        return host::WindowSystem::Current()->GetFramebuffer().GetRow(y)[x] & 0xFFFFFF;
    }
};
