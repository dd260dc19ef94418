#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/messages/pumped_message_queue.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/widgets/widget.h"
#include "forms/widgets/widget_container.h"
#include "platform/input/input_router.h"
#include "platform/system/system_info.h"
#include "render/device/drawing_device.h"
#include "support/painted_device.h"

namespace velka::test {

// The focus reason of a widget focused from the keyboard.
inline constexpr int kFocusReasonKeyboard = 1;

// System information whose scrollbars are as thick as a test wants.
class SizedSystemInfo : public SystemInfo {
public:
    int GetVerticalScrollbarWidth() override { return scrollbar; }
    int GetHorizontalScrollbarHeight() override { return scrollbar; }
    int scrollbar = 16;
};

// What a listener heard, in order.
struct Heard {
    enum Kind { kEnable, kClick, kChange, kScroll, kSelect, kChangeLostFocus } kind;
    Widget* widget;
    int first;
    int second;
    bool operator==(const Heard&) const = default;
};

class RecordingListener : public WidgetListener {
public:
    void OnEnable(Widget* widget, bool enabled) override { heard.push_back({Heard::kEnable, widget, enabled, 0}); }
    void OnClick(Widget* widget, int value) override {
        heard.push_back({Heard::kClick, widget, value, 0});
        if (on_click) on_click(widget);
    }
    void OnChange(Widget* widget, int value) override { heard.push_back({Heard::kChange, widget, value, 0}); }
    void OnSelect(Widget* widget) override { heard.push_back({Heard::kSelect, widget, 0, 0}); }
    void OnChangeWhenLostFocus(Widget* widget) override {
        heard.push_back({Heard::kChangeLostFocus, widget, 0, 0});
    }
    void OnScroll(ScrollbarControl* scrollbar, int old_value, int new_value, int) override {
        heard.push_back({Heard::kScroll, dynamic_cast<Widget*>(scrollbar), old_value, new_value});
        if (on_scroll) on_scroll(new_value);
    }
    std::vector<Heard> heard;
    std::function<void(Widget*)> on_click;
    std::function<void(int)> on_scroll;
};

// Widgets over a headless 800 x 600 screen with the device's fonts: the
// painter registry, the queue of deleted widgets, a core queue the test
// pumps, an input router for the focus, and system information of a chosen
// scrollbar size. Widgets live in containers made inside the frame window.
class WidgetTest : public PaintedDeviceTest {
protected:
    WidgetTest() : PaintedDeviceTest(800, 600) {}

    void SetUp() override {
        PaintedDeviceTest::SetUp();
        GlobalMessageQueuePort = &queue_;
        GlobalDispatcher = new MessageDispatcher();
        GlobalSystemInfo = &system_info_;
        router_ = std::make_unique<InputRouter>();
        GlobalInputRouter = router_.get();
        registry_ = std::make_unique<WidgetPainterRegistry>();
        GlobalWidgetPainterRegistry = registry_.get();
        WidgetModuleInit();
    }
    void TearDown() override {
        containers_.clear();
        WidgetModuleShutdown();
        GlobalWidgetPainterRegistry = nullptr;
        registry_.reset();
        GlobalInputRouter = nullptr;
        router_.reset();
        GlobalSystemInfo = nullptr;
        delete GlobalDispatcher;
        GlobalDispatcher = nullptr;
        GlobalMessageQueuePort = nullptr;
        PaintedDeviceTest::TearDown();
    }

    // A container at a place of the frame window, its size in screen
    // pixels, drawing at a zoom.
    WidgetContainer* MakeContainer(const PlatformRect& rect, int zoom = 100) {
        auto container = std::make_unique<WidgetContainer>();
        EXPECT_EQ(container->Create(rect, windows_.GetFrame(), nullptr), 0);
        if (zoom != 100) {
            container->GetDrawingDevice()->SetZoom(zoom, true);
            container->SetSize(rect.width, rect.height);
        }
        containers_.push_back(std::move(container));
        return containers_.back().get();
    }
    // Adds a widget (owned by the tree from then on) at a rectangle.
    template <typename W>
    W* Add(Widget* parent, W* widget, const PlatformRect& rect) {
        widget->SetRect(rect, false);
        parent->AddChild(widget, false, false);
        return widget;
    }
    // Paints every container and answers the screen area that covers them
    // all.
    host::Surface PaintAll() {
        for (auto& container : containers_) {
            int width = 0;
            int height = 0;
            container->GetViewWindow()->GetSize(width, height);
            container->GetViewWindow()->Invalidate(0, 0, width, height);
        }
        DeviceWindows::Drain();
        return Covering();
    }
    // The screen area that covers every container and the extra areas
    // (popups).
    host::Surface Covering(const std::vector<host::Rect>& extra = {}) {
        std::vector<host::Rect> all = extra;
        for (auto& container : containers_) all.push_back(ScreenRectOf(container.get()));
        host::Rect area{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (const host::Rect& rect : all) {
            area.left = std::min(area.left, rect.left);
            area.top = std::min(area.top, rect.top);
            area.right = std::max(area.right, rect.right);
            area.bottom = std::max(area.bottom, rect.bottom);
        }
        return DeviceWindows::ScreenArea(area);
    }
    static host::Rect ScreenRectOf(WidgetContainer* container) {
        host::Rect rect;
        host::WindowSystem::Current()->GetScreenRect(container->GetViewWindow()->GetWindow(), rect);
        return rect;
    }
    // Delivers the posted core messages.
    void Pump() { queue_.Pump(); }

    PumpedMessageQueue queue_;
    SizedSystemInfo system_info_;
    std::unique_ptr<InputRouter> router_;
    std::unique_ptr<WidgetPainterRegistry> registry_;
    std::vector<std::unique_ptr<WidgetContainer>> containers_;
};

}  // namespace velka::test
