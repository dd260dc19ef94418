// Popup windows: a widget container in a top-level window of its own that
// closes later when asked from inside its own widgets, and deletes itself
// with its window.

#include "forms/widgets/popup_window.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/view_window.h"
#include "widget_fixture.h"

namespace velka {
namespace {

using PopupWindowTest = test::WidgetTest;

TEST_F(PopupWindowTest, ShowsItsWidgetsAtTheRectangleGiven) {
    auto* popup = new PopupWindow;
    ASSERT_EQ(popup->Create(kWindowTypeToolPopup, windows_.GetFrame()), 0);
    WidgetContainer* container = popup->GetContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(popup->AcceptsFocus(0), 0);
    EXPECT_EQ(container->GetParentContext(), popup);
    PlatformRect rect{20, 30, 120, 80};
    popup->Show(true, &rect);
    int width = 0;
    int height = 0;
    container->GetViewWindow()->GetSize(width, height);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 80);
    EXPECT_EQ(container->GetRoot()->GetBounds(), (PlatformRect{0, 0, 120, 80}));
    popup->Close(true, false);
    test::DeviceWindows::Drain();
}

// A close asked twice from inside a handler posts two messages: the first
// closes the window, which deletes the popup; the second finds no popup.
TEST_F(PopupWindowTest, AClosePostedTwiceClosesOnce) {
    auto* popup = new PopupWindow;
    ASSERT_EQ(popup->Create(kWindowTypeToolPopup, windows_.GetFrame()), 0);
    popup->Close(false, false);
    popup->Close(false, false);
    EXPECT_EQ(queue_.Waiting(), 2u);
    Pump();
    test::DeviceWindows::Drain();
    EXPECT_EQ(queue_.Waiting(), 0u);
}

}  // namespace
}  // namespace velka
