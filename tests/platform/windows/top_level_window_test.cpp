#include <memory>

#include "platform/host/menu_bar.h"
#include "platform/host/window_messages.h"
#include "platform/platform_message_queue.h"
#include "platform/windows/top_level_window_listener.h"
#include "platform/windows/window_attention.h"
#include "tests/host/golden_image.h"
#include "window_fixture.h"

namespace {

using velka::TopLevelWindow;

class RecordingWindowListener : public velka::TopLevelWindowListener {
public:
    void OnResize(int width, int height) override { sizes.push_back({width, height}); }
    void OnMoved() override { ++moves; }
    void OnActivate(int active) override { activations.push_back(active); }
    int CanClose() override { return allow_close; }
    void OnDestroyed(int value) override { destroyed.push_back(value); }
    void OnVisibilityChanged(int shown) override { visibility.push_back(shown); }

    std::vector<std::pair<int, int>> sizes;
    int moves = 0;
    std::vector<int> activations;
    int allow_close = 1;
    std::vector<int> destroyed;
    std::vector<int> visibility;
};

class TopLevelWindowTest : public WindowTest {};

TEST_F(TopLevelWindowTest, ShowsOnTheWorkAreaAboveItsMenuBarOrOverTheWholeScreen) {
    RecordingWindowListener listener;  // outlives the windows
    std::unique_ptr<TopLevelWindow> window(MakeTopLevel());
    window->SetListener(&listener);
    ASSERT_EQ(window->CreateMenuBar(), 0);
    host::WindowHandle bar = host::FindMenuBar(window->GetWindow());
    ASSERT_NE(bar, nullptr);

    // The given rectangle does not matter outside a container.
    window->Show({5, 5, 50, 50}, velka::kPlacementNormal, 0, 0, 0);
    host::Rect work = host::WindowSystem::Current()->GetWorkArea();
    host::Rect rect = ScreenRect(window->GetWindow());
    EXPECT_EQ(rect.left, work.left);
    EXPECT_EQ(rect.top, work.top);
    EXPECT_EQ(rect.right, work.right);
    EXPECT_EQ(rect.bottom, work.bottom);
    host::Rect bar_rect = ScreenRect(bar);
    EXPECT_EQ(bar_rect.top, work.bottom);
    EXPECT_EQ(bar_rect.bottom, 320);
    EXPECT_EQ(listener.visibility, (std::vector<int>{1}));
    EXPECT_EQ(listener.activations, (std::vector<int>{1}));
    EXPECT_EQ(host::WindowSystem::Current()->GetForegroundWindow(), window->GetWindow());
    int width = 0;
    int height = 0;
    window->GetInnerSize(width, height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, work.bottom - work.top);
    ASSERT_FALSE(listener.sizes.empty());
    EXPECT_EQ(listener.sizes.back(), (std::pair<int, int>{240, work.bottom - work.top}));

    // Full screen: the whole screen, the menu bar pushed below it.
    window->ShowFullScreen();
    rect = ScreenRect(window->GetWindow());
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.bottom, 320);
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_GE(ScreenRect(bar).top, 320);
    velka::PlatformRect placement;
    int state = -1;
    window->GetPlacement(placement, state);
    EXPECT_EQ(state, velka::kPlacementFullScreen);

    // And back to the work area, the menu bar below it again.
    window->Restore();
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(ScreenRect(window->GetWindow()).bottom, work.bottom);
    EXPECT_EQ(ScreenRect(bar).top, work.bottom);
    window->GetPlacement(placement, state);
    EXPECT_EQ(state, velka::kPlacementNormal);
    EXPECT_EQ(placement.height, work.bottom - work.top);
}

TEST_F(TopLevelWindowTest, ARefusedCloseLeavesTheWindowOpen) {
    RecordingWindowListener listener;  // outlives the windows
    std::unique_ptr<TopLevelWindow> window(MakeTopLevel());
    listener.allow_close = 0;
    window->SetListener(&listener);
    window->Close(1);
    EXPECT_FALSE(window->IsDestroyed());
    EXPECT_TRUE(host::IsWindow(window->GetWindow()));

    listener.allow_close = 1;
    host::WindowHandle handle = window->GetWindow();
    window->Close(7);
    EXPECT_TRUE(window->IsDestroyed());
    EXPECT_FALSE(host::IsWindow(handle));
    EXPECT_EQ(listener.destroyed, (std::vector<int>{7}));
    EXPECT_EQ(TopLevelWindow::FromWindowHandle(handle), nullptr);
}

TEST_F(TopLevelWindowTest, ANewTransientPopupClosesTheOldOne) {
    std::unique_ptr<TopLevelWindow> frame(MakeTopLevel());
    frame->Show({}, velka::kPlacementNormal, 0, 0, 0);
    std::unique_ptr<TopLevelWindow> first(MakeTopLevel(velka::kWindowTypeTransient, frame.get()));
    first->SetVisible(1);
    EXPECT_TRUE(host::WindowSystem::Current()->GetExStyle(first->GetWindow()) & host::kWsExTopmost);
    std::unique_ptr<TopLevelWindow> second(MakeTopLevel(velka::kWindowTypeTransient, frame.get()));
    Drain();
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_FALSE(second->IsDestroyed());

    // Activating any top-level window closes the popup too.
    std::unique_ptr<TopLevelWindow> other(MakeTopLevel());
    other->Show({}, velka::kPlacementNormal, 0, 0, 0);
    other->SetListener(nullptr);
    frame->Activate(0);
    Drain();
    EXPECT_TRUE(second->IsDestroyed());
}

TEST_F(TopLevelWindowTest, AModalWindowDisablesItsParentAndItsLoopEndsWithIt) {
    RecordingWindowListener listener;  // outlives the windows
    std::unique_ptr<TopLevelWindow> frame(MakeTopLevel());
    frame->Show({}, velka::kPlacementNormal, 0, 0, 0);
    std::unique_ptr<TopLevelWindow> modal(MakeTopLevel(velka::kWindowTypeModalLoop, frame.get()));
    modal->SetListener(&listener);
    // The loop runs inside Show until the window is gone: the message waits
    // for it there.
    host::PostMessage(modal->GetWindow(), velka::kWmClosePopup, 0, 0);
    modal->Show({}, velka::kPlacementNormal, 0, 0, 0);
    EXPECT_TRUE(modal->IsDestroyed());
    EXPECT_EQ(listener.destroyed.size(), 1u);
    EXPECT_TRUE(host::WindowSystem::Current()->IsWindowEnabled(frame->GetWindow()));

    std::unique_ptr<TopLevelWindow> modal4(MakeTopLevel(velka::kWindowTypeModal, frame.get()));
    modal4->Show({}, velka::kPlacementNormal, 0, 0, 0);
    EXPECT_FALSE(host::WindowSystem::Current()->IsWindowEnabled(frame->GetWindow()));
    modal4->Close(0);
    EXPECT_TRUE(host::WindowSystem::Current()->IsWindowEnabled(frame->GetWindow()));
}

TEST_F(TopLevelWindowTest, AttentionFlashesFiveTimes) {
    std::unique_ptr<TopLevelWindow> front(MakeTopLevel());
    std::unique_ptr<TopLevelWindow> back(MakeTopLevel());
    back->Show({}, velka::kPlacementNormal, 0, 0, 0);
    front->Show({}, velka::kPlacementNormal, 0, 0, 0);
    back->RequestAttention();
    EXPECT_EQ(back->AttentionCount(), 5);
    front->RequestAttention();  // the foreground window needs none
    EXPECT_EQ(front->AttentionCount(), 0);
    int flips = 0;
    for (int tick = 0; tick < 20 && back->AttentionCount() > 0; ++tick) {
        int phase = back->AttentionPhase();
        velka::WindowAttention::Tick();
        if (back->AttentionPhase() != phase) ++flips;
    }
    EXPECT_EQ(flips, 5);
    EXPECT_FALSE(velka::WindowAttention::IsListed(back.get()));
}

// The first visible window: a browser-like frame with a view and its menu
// bar.
TEST_F(TopLevelWindowTest, FrameWithViewAndMenuBarLooksRight) {
    std::unique_ptr<TopLevelWindow> window(MakeTopLevel());
    ASSERT_EQ(window->CreateMenuBar(), 0);
    window->Show({}, velka::kPlacementNormal, 0, 0, 0);
    int width = 0;
    int height = 0;
    window->GetInnerSize(width, height);
    std::unique_ptr<velka::ViewWindow> view(MakeView(window.get(), 0, 0, width, height));
    RecordingPaintListener listener;
    listener.color = 0xE8F0FF;
    view->SetPaintListener(&listener);
    view->Invalidate(0, 0, width, height);
    std::unique_ptr<velka::ViewWindow> inner(MakeChildView(view.get(), 20, 20, 100, 60));
    RecordingPaintListener inner_listener;
    inner_listener.color = 0x3060C0;
    inner->SetPaintListener(&inner_listener);
    inner->Invalidate(0, 0, 100, 60);
    Drain();
    EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "platform", "frame_with_menu_bar",
                              64));
}

}  // namespace
