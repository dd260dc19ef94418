// The drop-down: keyboard choices while closed, the popup list that opens
// below or above it, a choice kept by Enter or undone when the focus goes,
// popup sizes and places, and items removed while the popup is open.

#include <string>
#include <vector>

#include "forms/dropdown/dropdown_popup.h"
#include "forms/dropdown/dropdown_widget.h"
#include "forms/list/list_widget.h"
#include "platform/input/action_names.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"
#include "widget_fixture.h"

namespace velka {
namespace {

using test::Heard;

// Builds a drop-down in a container at a chosen place of the screen, sends it numbered actions and
// reads back the selection, the popup and the reports in listener_. With the popup closed, an
// action changes the selection at once and reports it. With the popup open, the list's current
// item moves while a saved index keeps the old choice, until Enter or the loss of focus settles
// it. After either of these the tests call Pump before they expect the popup to be gone.
class DropdownWidgetTest : public test::WidgetTest {
protected:
    // A drop-down of items at a place of the screen (in a container there).
    DropdownWidget* MakeDropdown(const std::vector<const char16_t*>& items, const PlatformRect& place = {20, 20, 160, 30},
                                 int zoom = 100) {
        WidgetContainer* container = MakeContainer(place, zoom);
        // The popup tests rely on this place: the drop-down starts 2 units below the container's
        // top, and its popup comes out 122 units wide.
        auto* dropdown = Add(container->GetRoot(), new DropdownWidget, {2, 2, 120, 22});
        dropdown->SetFont(-1, 13, false, 4, kAlignLeft, 0);
        dropdown->SetListener(&listener_, true);
        int index = -1;
        for (const char16_t* item : items) EXPECT_EQ(dropdown->InsertItem(item, -1, index, 0), 0);
        return dropdown;
    }
    int Act(Widget* widget, int number, int data = 0) {
        UserAction action(number, data);
        return widget->OnUserAction(&action);
    }
    int PressEnter(DropdownWidget* dropdown) {
        UserAction enter(kActionKeyPress, static_cast<int>(kKeyEnter));
        // Enter is offered inside a pre-check notice that carries a pointer to the key press, so
        // both have to live until the call returns. The answer is 1 with an open popup and 0
        // without one.
        UserAction notice(kActionPreCheck);
        notice.SetCarried(&enter);
        return dropdown->OnUserAction(&notice);
    }
    std::size_t Changes() const {
        std::size_t count = 0;
        for (const Heard& heard : listener_.heard) count += heard.kind == Heard::kChange ? 1 : 0;
        return count;
    }

    test::RecordingListener listener_;
};

TEST_F(DropdownWidgetTest, KeysStepOverDisabledItemsAndStopAtTheEnds) {
    DropdownWidget* dropdown = MakeDropdown({u"zero", u"one", u"two", u"three"});
    EXPECT_EQ(dropdown->GetSelectedIndex(), 0);  // the first item shows
    dropdown->SetItemEnabled(0, false);
    dropdown->SetItemEnabled(3, false);
    struct Step {
        int action;
        int selected;
        std::size_t changes;
    };
    const Step steps[] = {
        {kActionNextItem, 1, 1},     {kActionNextItem, 2, 2},
        {kActionNextItem, 2, 2},     // the last enabled item: no change
        {kActionGoToStart, 1, 3},    // item 0 is disabled
        {kActionPreviousItem, 1, 3}, {kActionGoToEnd, 2, 4},
    };
    for (const Step& step : steps) {
        // A step that cannot move still returns 1, so the key counts as used; only the count of
        // changes tells that nothing happened.
        EXPECT_EQ(Act(dropdown, step.action), 1) << step.action;
        EXPECT_EQ(dropdown->GetSelectedIndex(), step.selected) << step.action;
        EXPECT_EQ(Changes(), step.changes) << step.action;
    }
    EXPECT_EQ(Act(dropdown, kActionCloseDropdown), 0);
    EXPECT_EQ(Act(dropdown, kActionGo), 0);
    EXPECT_EQ(dropdown->GetType(), kWidgetTypeDropdown);
    EXPECT_EQ(std::u16string(dropdown->GetContextName()), u"Dropdown Widget");
}

TEST_F(DropdownWidgetTest, LettersChooseTheNextItemThatStartsWithThem) {
    DropdownWidget* dropdown = MakeDropdown({u"Oslo", u"Bergen", u"Trondheim", u"Bodo", u"Tromso"});
    // B goes from Bergen to Bodo and then wraps round to Bergen. The key-up in the notice ends
    // each search; with the key still held the next letter would be added to it, as happens with T
    // and R below.
    for (int expected : {1, 3, 1}) {
        Act(dropdown, kActionKeyDown, u'B');
        EXPECT_EQ(Act(dropdown, kActionKeyPress, u'b'), 1);
        UserAction up(kActionKeyUp, u'B');
        UserAction notice(kActionPreCheck);
        notice.SetCarried(&up);
        EXPECT_EQ(dropdown->OnUserAction(&notice), 0);
        EXPECT_EQ(dropdown->GetSelectedIndex(), expected);
    }
    // T held, R typed: the next "TR" after the current item.
    Act(dropdown, kActionKeyDown, u'T');
    Act(dropdown, kActionKeyPress, u't');
    EXPECT_EQ(dropdown->GetSelectedIndex(), 2);
    Act(dropdown, kActionKeyPress, u'r');
    EXPECT_EQ(dropdown->GetSelectedIndex(), 4);
    EXPECT_EQ(Changes(), 5u);
    // SetText picks an item by its exact text without a report.
    EXPECT_EQ(dropdown->SetText(u"Oslo"), 0);
    EXPECT_EQ(dropdown->GetSelectedIndex(), 0);
    EXPECT_EQ(dropdown->SetText(u"oslo"), 0);
    EXPECT_EQ(dropdown->GetSelectedIndex(), 0);
    EXPECT_EQ(Changes(), 5u);
}

TEST_F(DropdownWidgetTest, LosingTheFocusUndoesAChoiceThatEnterWouldKeep) {
    DropdownWidget* dropdown = MakeDropdown({u"a", u"b", u"c", u"d"});
    dropdown->SetSelectedIndex(1, true);
    // Both rounds start from item 1, as the first one undoes its choice. Two steps take the list
    // to 3, and a change is reported only with Enter, one for both steps.
    for (bool confirm : {false, true}) {
        listener_.heard.clear();
        EXPECT_EQ(Act(dropdown, kActionShowDropdown), 1);
        ASSERT_TRUE(dropdown->IsPopupOpen());
        EXPECT_EQ(dropdown->GetSavedIndex(), 1);
        ListWidget* list = dropdown->GetPopup()->GetList();
        EXPECT_EQ(list->GetItemCount(), 4);
        Act(dropdown, kActionNextItem);
        Act(dropdown, kActionNextItem);
        EXPECT_EQ(list->Options().GetCurrent(), 3);
        // The drop-down goes on showing item 1 while the list's current item is 3.
        EXPECT_EQ(dropdown->GetDisplayedItem(), dropdown->Options().GetVisibleItem(1));
        if (confirm) {
            EXPECT_EQ(PressEnter(dropdown), 1);
        } else {
            dropdown->OnFocus(false, 0);
        }
        Pump();
        EXPECT_FALSE(dropdown->IsPopupOpen());
        EXPECT_EQ(dropdown->GetSelectedIndex(), confirm ? 3 : 1);
        EXPECT_EQ(Changes(), confirm ? 1u : 0u);
        // One item alone may stay selected, so keeping or undoing a choice must also clear the
        // mark of the other item.
        std::vector<int> selected;
        for (int i = 0; i < dropdown->GetItemCount(); ++i)
            if (dropdown->IsItemSelected(i)) selected.push_back(i);
        EXPECT_EQ(selected, std::vector<int>{confirm ? 3 : 1});
    }
    EXPECT_EQ(PressEnter(dropdown), 0);
}

TEST_F(DropdownWidgetTest, PopupHeightsAtZoom100And150) {
    struct Case {
        int rows;
        int row_height;
        int zoom;
        int height;
    };
    // 50 rows of 16 make 800, cut to 25 whole rows, 400, plus 2 for the frame. That 402 is the
    // same at zoom 150, while 51 x 1.5 = 76.5 is rounded down to 76. No rows with a height of 0
    // give the bare frame, so that height must not be divided by.
    const Case cases[] = {
        {50, 16, 100, 402},  // at most 400 in whole rows, and the frame
        {3, 16, 100, 50},
        {3, 16, 150, 76},    // (48 + 2 + 1) x 1.5
        {50, 16, 150, 402},
        {1, 17, 100, 19},
        {0, 0, 100, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupListHeight(c.rows, c.row_height, c.zoom), c.height) << c.rows << ' ' << c.zoom;
}

TEST_F(DropdownWidgetTest, PopupsOpenBelowAboveOrSqueezedAtTheTop) {
    const PlatformRect work{0, 20, 800, 580};
    struct Case {
        const char* name;
        PlatformPoint corner;
        int width;
        int height;
        bool force_above;
        PlatformRect expected;
    };
    // The corner is where a popup below begins, and 22 is the height of the field over it, so a
    // popup above starts at 300 - 22 - 200 = 78. The work area ends at 600. In the fourth case
    // neither an end at 702 nor a start at -124 fits, so the popup starts at 20 with the 300 - 22
    // - 20 = 258 left. In the fifth only 28 would be left, raised to 40.
    const Case cases[] = {
        {"below", {100, 100}, 120, 200, false, {100, 100, 120, 200}},
        {"forced above", {100, 300}, 120, 200, true, {100, 78, 120, 200}},
        {"near the bottom", {100, 560}, 120, 200, false, {100, 338, 120, 200}},
        {"no room either way", {100, 300}, 120, 402, false, {100, 20, 120, 258}},
        {"less than 40 above", {100, 70}, 120, 560, false, {100, 20, 120, 40}},
        {"too wide", {700, 100}, 700, 100, false, {200, 100, 600, 100}},
        {"passes the right edge", {750, 100}, 120, 100, false, {680, 100, 120, 100}},
        {"left of the screen", {-30, 100}, 120, 100, false, {0, 100, 120, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlacePopupInWorkArea(work, c.corner, 22, c.width, c.height, c.force_above), c.expected) << c.name;
    // A popup taller than a small work area never passes it.
    PlatformRect small{0, 0, 320, 100};
    PlatformRect squeezed = PlacePopupInWorkArea(small, {10, 60}, 22, 100, 402, false);
    EXPECT_LE(squeezed.height, small.height);
    EXPECT_GE(squeezed.y, small.y);
}

TEST_F(DropdownWidgetTest, ThePopupOfADropdownNearTheScreenBottomOpensAbove) {
    for (int zoom : {100, 150}) {
        DropdownWidget* dropdown = MakeDropdown({u"a", u"b", u"c"}, {20, 540, 200, 50}, zoom);
        Act(dropdown, kActionShowDropdown);
        ASSERT_TRUE(dropdown->IsPopupOpen());
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        dropdown->GetPopup()->GetWindow()->GetOuterPosition(x, y);
        dropdown->GetPopup()->GetWindow()->GetOuterSize(width, height);
        int row = dropdown->Options().GetItemHeight();
        EXPECT_EQ(height, PopupListHeight(3, row, zoom)) << zoom;
        // At zoom 150 the popup is 183 wide on the screen; back in document units that is 183 x
        // 100 / 150 = 122, and less 2 for the frame the list gets 120.
        EXPECT_EQ(width, 122 * zoom / 100) << zoom;
        // It ends where the drop-down begins on the screen.
        PlatformPoint top = dropdown->GetDevice()->GetViewWindow()->ClientToScreen({0, 2 * zoom / 100});
        EXPECT_EQ(y + height, top.y) << zoom;
        // The list fills the popup inside its frame, in document units.
        EXPECT_EQ(dropdown->GetPopup()->GetList()->GetRect(false).width, width * 100 / zoom - 2);
        // The next round opens a popup of its own, so this one is closed first; ClosePopup takes
        // effect here without a Pump.
        dropdown->ClosePopup(true);
        EXPECT_FALSE(dropdown->IsPopupOpen());
    }
}

TEST_F(DropdownWidgetTest, ItemsRemovedWhileThePopupIsOpen) {
    std::vector<const char16_t*> items(300, u"item");
    DropdownWidget* dropdown = MakeDropdown(items);
    // The saved choice is 299, an index that is gone once the items are removed. The loss of focus
    // must not go back to it and ends at -1.
    dropdown->SetSelectedIndex(299, true);
    Act(dropdown, kActionShowDropdown);
    ASSERT_TRUE(dropdown->IsPopupOpen());
    // The current item moves to 0, the one that outlasts the loop.
    Act(dropdown, kActionGoToStart);
    while (dropdown->GetItemCount() > 1) dropdown->RemoveItem(dropdown->GetItemCount() - 1);
    EXPECT_EQ(dropdown->GetPopup()->GetList()->GetItemCount(), 1);
    // The windows are drained once after the list has shrunk to one item and again when it is
    // empty, so both states are met with the popup open.
    test::DeviceWindows::Drain();
    dropdown->RemoveItem(0);
    EXPECT_EQ(dropdown->GetDisplayedItem(), nullptr);
    test::DeviceWindows::Drain();
    dropdown->OnFocus(false, 0);
    Pump();
    EXPECT_FALSE(dropdown->IsPopupOpen());
    EXPECT_EQ(dropdown->GetSelectedIndex(), -1);
    // Without items the popup does not open.
    Act(dropdown, kActionShowDropdown);
    EXPECT_FALSE(dropdown->IsPopupOpen());
}

TEST_F(DropdownWidgetTest, ADropdownDeletedWhileItsPopupIsOpen) {
    DropdownWidget* dropdown = MakeDropdown({u"a", u"b"});
    Act(dropdown, kActionShowDropdown);
    ASSERT_TRUE(dropdown->IsPopupOpen());
    Act(dropdown, kActionNextItem);
    // The pointer is not used after Delete. The pumps and the drain run what the open popup may
    // have left waiting, which must not reach the drop-down any more; the test passes by getting
    // to its end.
    dropdown->Delete();
    Pump();
    test::DeviceWindows::Drain();
    Pump();
}

}  // namespace
}  // namespace velka
