#include <memory>

#include "core_window_double.h"
#include "platform/application/application.h"
#include "platform/application/ui_document_window.h"
#include "platform/host/menu.h"
#include "platform/host/menu_bar.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "platform/network/connection_manager.h"
#include "platform/shell_windows.h"
#include "platform/windows/menu_bar_resources.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_controller_manager.h"
#include "application_fixture.h"

namespace {


TEST_F(ApplicationTest, MakesAUserInterfaceWindowForEveryCoreWindow) {
    WindowController* first = OpenWindow();
    ASSERT_NE(first, nullptr);
    WindowController* second = OpenWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GlobalApplication.Windows().Count(), 2);
    EXPECT_EQ(host_.windows.size(), 2u);
    UiDocumentWindow* current = GlobalApplication.CurrentWindow();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->Controller(), second);
    EXPECT_EQ(current->WindowNumber() - 1, static_cast<UiDocumentWindow*>(GlobalApplication.Windows().First())->WindowNumber());

    // The window fills the work area above its menu bar, fit to screen is
    // checked and the core window's focus target sits under the
    // application.
    velka::TopLevelWindow* frame = current->GetTopLevelWindow();
    host::Rect work = host::WindowSystem::Current()->GetWorkArea();
    EXPECT_EQ(ScreenRect(frame->GetWindow()).bottom, work.bottom);
    host::WindowHandle bar = host::FindMenuBar(frame->GetWindow());
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(host::GetMenuBarMenu(bar)->FindCommand(velka::kCommandToggleFitToScreen)->checked);
    EXPECT_FALSE(host::GetMenuBarMenu(bar)->FindCommand(velka::kCommandToggleFullScreen)->checked);
    EXPECT_EQ(host_.Last()->focus_target.GetParentContext(), &GlobalApplication);
    EXPECT_EQ(host_.Last()->layout_mode, 2);

    // Activating a window makes it the active and current one.
    velka::TopLevelWindow* first_frame = static_cast<UiDocumentWindow*>(GlobalApplication.Windows().First())->GetTopLevelWindow();
    first_frame->Activate(0);
    EXPECT_EQ(velka::GlobalActiveTopLevelWindow, first_frame);
    EXPECT_EQ(GlobalApplication.GetCurrentWindowHandle(), first_frame->GetWindow());
    EXPECT_EQ(velka::FindControllerOfTopLevelWindow(first_frame), first);

    // Released by the core: the window and its core window go.
    GlobalApplication.ReleaseUiWindow(first);
    EXPECT_EQ(GlobalApplication.Windows().Count(), 1);
    EXPECT_EQ(host_.windows.size(), 1u);
    EXPECT_EQ(velka::GlobalActiveTopLevelWindow, nullptr);
}

TEST_F(ApplicationTest, NoCoreWindowMeansNoUserInterfaceWindow) {
    host_.refuse = true;
    EXPECT_EQ(OpenWindow(), nullptr);
    EXPECT_TRUE(GlobalApplication.Windows().IsEmpty());
    EXPECT_EQ(GlobalApplication.CurrentWindow(), nullptr);
}

TEST_F(ApplicationTest, CyclesThroughTheWindowsAndTogglesFullScreen) {
    OpenWindow();
    OpenWindow();
    OpenWindow();
    auto* first = static_cast<UiDocumentWindow*>(GlobalApplication.Windows().First());
    auto* last = static_cast<UiDocumentWindow*>(GlobalApplication.Windows().Last());
    ASSERT_EQ(GlobalApplication.CurrentWindow(), last);
    velka::UserAction next(102);
    EXPECT_EQ(GlobalApplication.OnUserAction(&next), 0);
    EXPECT_EQ(GlobalApplication.CurrentWindow(), first);  // wrapped
    EXPECT_EQ(velka::GlobalRememberedActiveWindow, first->GetTopLevelWindow()->GetWindow());
    velka::UserAction previous(103);
    GlobalApplication.OnUserAction(&previous);
    EXPECT_EQ(GlobalApplication.CurrentWindow(), last);

    last->GetTopLevelWindow()->Activate(0);
    velka::UserAction full(98);
    EXPECT_EQ(GlobalApplication.OnUserAction(&full), 1);
    EXPECT_TRUE(last->GetTopLevelWindow()->IsFullScreen());
    host::Menu* menu = host::GetMenuBarMenu(host::FindMenuBar(last->GetTopLevelWindow()->GetWindow()));
    EXPECT_TRUE(menu->FindCommand(velka::kCommandToggleFullScreen)->checked);
    velka::UserAction leave(99);
    GlobalApplication.OnUserAction(&leave);
    EXPECT_FALSE(last->GetTopLevelWindow()->IsFullScreen());
    EXPECT_FALSE(menu->FindCommand(velka::kCommandToggleFullScreen)->checked);

    // Fit to screen toggles the layout mode.
    velka::UserAction handheld(94);
    GlobalApplication.OnUserAction(&handheld);
    EXPECT_EQ(host_.windows.back()->layout_mode, 0);
    GlobalApplication.OnUserAction(&handheld);
    EXPECT_EQ(host_.windows.back()->layout_mode, 2);
    velka::UserAction unknown(7);
    EXPECT_EQ(GlobalApplication.OnUserAction(&unknown), 0);
}

TEST_F(ApplicationTest, BackAndForwardMoveThroughTheCurrentWindowsHistory) {
    OpenWindow();
    GlobalApplication.CurrentWindow()->GetTopLevelWindow()->Activate(0);
    CoreWindowDouble& window = *host_.Last();
    window.current = 3;
    window.highest = 3;
    velka::UserAction back(velka::kActionBack);
    velka::UserAction forward(velka::kActionForward);
    EXPECT_EQ(GlobalApplication.OnUserAction(&forward), 1);
    EXPECT_EQ(window.current, 3) << "nothing after the newest page";
    for (int expected : {2, 1}) {
        EXPECT_EQ(GlobalApplication.OnUserAction(&back), 1);
        EXPECT_EQ(window.current, expected);
    }
    for (int expected : {2, 3, 3}) {
        EXPECT_EQ(GlobalApplication.OnUserAction(&forward), 1);
        EXPECT_EQ(window.current, expected);
    }
}

TEST_F(ApplicationTest, ReloadReloadsTheCurrentWindow) {
    velka::UserAction reload(velka::kActionReload);
    EXPECT_EQ(GlobalApplication.OnUserAction(&reload), 1) << "handled without a window";
    OpenWindow();
    OpenWindow();
    auto* first = static_cast<UiDocumentWindow*>(GlobalApplication.Windows().First());
    first->GetTopLevelWindow()->Activate(0);
    EXPECT_EQ(GlobalApplication.OnUserAction(&reload), 1);
    EXPECT_EQ(host_.windows.front()->reloads, 1);
    EXPECT_EQ(host_.windows.back()->reloads, 0) << "only the active window reloads";
}

TEST_F(ApplicationTest, TypedAddressesOpenOnceTheConnectionIsUp) {
    OpenWindow();
    GlobalApplication.CurrentWindow()->GetTopLevelWindow()->Activate(0);
    CoreWindowDouble& window = *host_.Last();
    EXPECT_EQ(GlobalApplication.GoToAddress(u"", nullptr), 0);

    // Connected: opened at once.
    EXPECT_EQ(GlobalApplication.GoToAddress(u"example.com", nullptr), 1);
    ASSERT_EQ(window.opened.size(), 1u);
    EXPECT_EQ(window.opened[0], u"example.com");
    EXPECT_EQ(window.stops, 1);

    // Not connected: a local file still opens, a network address waits.
    velka::ConnectionScript script;
    script.status = 0x20;
    velka::ConnectionManager::Instance()->SetScript(&script);
    EXPECT_EQ(GlobalApplication.GoToAddress(u"file://localhost/index.html", nullptr), 1);
    EXPECT_EQ(window.opened.size(), 2u);
    EXPECT_EQ(GlobalApplication.GoToAddress(u"velka.example", nullptr), 1);
    EXPECT_EQ(window.opened.size(), 2u);
    EXPECT_EQ(GlobalApplication.GetWaitingUrl(), u"velka.example");
    GlobalApplication.ForgetWaitingUrl();
}

}  // namespace
