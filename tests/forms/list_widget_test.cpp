// The list box: keyboard moves, Shift ranges, type-ahead with held keys,
// pages, the scrollbar that shows only when rows do not fit, and the
// change reports.

#include <cstdint>
#include <string>
#include <vector>

#include "forms/list/list_widget.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "render/device/drawing_device.h"
#include "widget_fixture.h"

namespace velka {
namespace {

using test::Heard;

// System information whose Shift key the test holds.
class ShiftInfo : public test::SizedSystemInfo {
public:
    // The list asks the system for the state of Shift, so a test holds or releases the key by
    // setting the flag and needs no key events.
    int GetModifierKeys() override { return shift ? kModifierShift : 0; }
    bool shift = false;
};

class ListWidgetTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // This follows the base class's setup, so that the tests run with this object and its
        // Shift flag in place.
        GlobalSystemInfo = &info_;
    }
    // A list of rows in a container, 13-pixel text.
    ListWidget* MakeList(bool multiple, const std::vector<const char16_t*>& rows, int height = 150) {
        // Each call makes a container of its own, so a test can have two lists side by side.
        WidgetContainer* container = MakeContainer({0, 0, 200, 300});
        auto* list = Add(container->GetRoot(), new ListWidget(multiple), {0, 0, 150, height});
        list->SetFont(-1, 13, false, 4, kAlignLeft, 0);
        list->SetListener(&listener_, true);
        // AddItem writes the new row's index here; a position of -1 adds the row at the end.
        int index = -1;
        // An EXPECT is used because the ASSERT macros return without a value and do not compile in
        // a function that returns one.
        for (const char16_t* row : rows) EXPECT_EQ(list->AddItem(row, -1, index, 0, false), 0);
        return list;
    }
    // The result is 1 when the list took the action and 0 when it left it to others.
    int Act(ListWidget* list, int number, int data = 0) {
        UserAction action(number, data);
        return list->OnUserAction(&action);
    }
    // A key typed as the keyboard delivers it: down, press, and the notice
    // of its release.
    void KeyDown(ListWidget* list, char16_t key) { Act(list, kActionKeyDown, key); }
    void KeyPress(ListWidget* list, char16_t key) { Act(list, kActionKeyPress, key); }
    void KeyUp(ListWidget* list, char16_t key) {
        UserAction up(kActionKeyUp, key);
        // The list learns of a release from a notice that carries the key-up action. It must take
        // note of it and still answer 0, so that the action goes on.
        UserAction notice(kActionPreCheck);
        notice.SetCarried(&up);
        EXPECT_EQ(list->OnUserAction(&notice), 0);
    }
    std::vector<int> Selected(ListWidget* list) {
        std::vector<int> selected;
        for (int i = 0; i < list->GetItemCount(); ++i)
            if (list->IsItemSelected(i)) selected.push_back(i);
        return selected;
    }
    std::size_t Changes() const {
        std::size_t count = 0;
        // The listener also records events of other kinds; just the change reports count here.
        for (const Heard& heard : listener_.heard) count += heard.kind == Heard::kChange ? 1 : 0;
        return count;
    }

    ShiftInfo info_;
    test::RecordingListener listener_;
};

TEST_F(ListWidgetTest, TheFirstNextItemOfAnUnselectedListSelectsTheCurrentRow) {
    ListWidget* list = MakeList(false, {u"a", u"b", u"c"});
    // IsChecked gives the index of the selected row, or -1 when there is none.
    EXPECT_EQ(list->IsChecked(), -1);
    // Row 0 is current but not selected, so the first step selects it instead of moving on to row
    // 1.
    EXPECT_EQ(Act(list, kActionNextItem), 1);
    EXPECT_EQ(Selected(list), std::vector<int>{0});
    EXPECT_EQ(Act(list, kActionNextItem), 1);
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(Changes(), 2u);
    // At the last enabled row nothing changes and nothing is reported.
    list->SetItemEnabled(2, false);
    // Row 2 is disabled, so there is nowhere to go, yet the action counts as taken.
    EXPECT_EQ(Act(list, kActionNextItem), 1);
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    EXPECT_EQ(Changes(), 2u);
    EXPECT_EQ(Act(list, kActionPreviousLine), 1);
    EXPECT_EQ(Selected(list), std::vector<int>{0});
    EXPECT_EQ(Act(list, kActionGoToLineEnd), 0);
}

TEST_F(ListWidgetTest, ShiftRangesGrowOnlyWhileShiftIsHeld) {
    ListWidget* list = MakeList(true, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"});
    // This row becomes the fixed end of the range that the next steps extend.
    list->SelectItem(2, true);
    info_.shift = true;
    // Three steps move the free end from 2 to 5 while the rows passed stay selected.
    for (int i = 0; i < 3; ++i) Act(list, kActionRangeNextItem);
    EXPECT_EQ(Selected(list), (std::vector<int>{2, 3, 4, 5}));
    info_.shift = false;
    // Without Shift the move starts from the free end, row 5, and drops the range, leaving row 6
    // alone.
    Act(list, kActionNextItem);
    EXPECT_EQ(Selected(list), std::vector<int>{6});
    // A range to the start, and "Select all" in a multiple list.
    info_.shift = true;
    Act(list, kActionRangeGoToStart);
    // The range now runs from row 6, where the plain move ended, back to 0 with both ends
    // included; the old fixed end at 2 is forgotten.
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    info_.shift = false;
    // A disabled row is left out of "Select all".
    list->SetItemEnabled(7, false);
    Act(list, kActionSelectAll);
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ListWidget* single = MakeList(false, {u"a", u"b"});
    Act(single, kActionSelectAll);
    // A single-choice list could not hold the result, so the selection stays empty.
    EXPECT_TRUE(Selected(single).empty());
}

TEST_F(ListWidgetTest, TypeAheadByOneLetterOrByAHeldAndATypedOne) {
    ListWidget* list = MakeList(false, {u"Ap", u"Ar", u"B", u"Apt", u"Arc"});
    list->SelectItem(0, true);
    struct Step {
        char16_t key;
        bool hold;  // the key stays down for the next step
        int selected;
    };
    // The search starts after the selected row and goes round: from "Ap" at 0 a typed A finds rows
    // 1, 3 and 4 and then 0 again. While A is held, R looks for "AR" and passes "Apt" at 3 to
    // reach "Arc" at 4.
    const Step steps[] = {
        {u'a', false, 1},  // the current row is skipped
        {u'a', false, 3},
        {u'a', false, 4},
        {u'a', false, 0},  // wraps to the start
        {u'a', true, 1},   // A goes down and stays ...
        {u'r', false, 4},  // ... R typed meanwhile: "AR" after row 1
        {u'b', false, 2},  // A released: one letter again
    };
    bool held = false;
    char16_t held_key = 0;
    for (const Step& step : steps) {
        KeyDown(list, step.key);
        KeyPress(list, step.key);
        if (!step.hold) KeyUp(list, step.key);
        // The held key is let go after the next key has been typed in full. Released any sooner, R
        // would search by itself and find no row.
        if (held && !step.hold) {
            KeyUp(list, held_key);
            held = false;
        }
        if (step.hold) {
            held = true;
            held_key = step.key;
        }
        // The step's key is added to the message, as several steps share the letter A.
        EXPECT_EQ(Selected(list), std::vector<int>{step.selected}) << char(step.key);
    }
    // Keys with modifiers and named keys are not type-ahead.
    UserAction ctrl(kActionKeyPress, u'a');
    ctrl.SetModifiers(kStrokeCtrl);
    // Ctrl with A is left to others, although a plain A would have found a row.
    EXPECT_EQ(list->OnUserAction(&ctrl), 0);
    EXPECT_EQ(Act(list, kActionKeyPress, 0xE011), 0);
}

TEST_F(ListWidgetTest, TheScrollbarShowsOnlyWhenTheRowsDoNotFit) {
    ListWidget* list = MakeList(false, {u"a", u"b", u"c"});
    int row = list->Options().GetItemHeight();
    ASSERT_GT(row, 0);
    EXPECT_FALSE(list->IsScrollbarVisible());
    // Without a scrollbar the rows have the full width of the content.
    EXPECT_EQ(list->GetRowArea().width, list->GetContentRect().width);
    int index = -1;
    // The loop stops at the first row too many, so the overflow is at most one row and the top of
    // the last row still shows.
    while (list->Options().GetTotalHeight() <= list->GetContentRect().height)
        ASSERT_EQ(list->AddItem(u"more", -1, index, 0, false), 0);
    EXPECT_TRUE(list->IsScrollbarVisible());
    // A last row whose top shows is not scrolled to; one further down is.
    Act(list, kActionGoToEnd);
    EXPECT_EQ(list->GetScrollbar()->GetValue(), 0);
    // Twice the visible height puts the last row well below the view, which makes the next move to
    // the end scroll.
    while (list->Options().GetTotalHeight() < 2 * list->GetContentRect().height)
        ASSERT_EQ(list->AddItem(u"more", -1, index, 0, false), 0);
    EXPECT_LT(list->GetRowArea().width, list->GetContentRect().width);
    ScrollbarWidget* scrollbar = list->GetScrollbar();
    int visible = list->GetContentRect().height;
    // The value is the offset of the first visible pixel, so it ends where the last row touches
    // the bottom: 400 pixels of rows in a view of 150 would give 250.
    EXPECT_EQ(scrollbar->GetMaximum(), list->Options().GetTotalHeight() - visible);
    EXPECT_EQ(scrollbar->GetSmallStep(), row);
    // A page step is one row short of the view, so a row seen before the step remains visible
    // after it.
    EXPECT_EQ(scrollbar->GetLargeStep(), visible - row);
    // The last row scrolls fully into view; going back up shows its top.
    Act(list, kActionGoToEnd);
    EXPECT_EQ(scrollbar->GetValue(), scrollbar->GetMaximum());
    Act(list, kActionGoToStart);
    EXPECT_EQ(scrollbar->GetValue(), 0);
    // Removing rows until they fit hides it again.
    while (list->GetItemCount() > 3) list->RemoveItem(list->GetItemCount() - 1);
    EXPECT_FALSE(list->IsScrollbarVisible());
}

// After the keyboard scrolled the list, it shows what a whole repaint
// shows.
TEST_F(ListWidgetTest, ScrolledRowsMatchAWholeRepaint) {
    // The strings are built in full before their pointers are taken below. A vector that grows
    // moves its strings, and pointers taken earlier could then dangle. They must also live until
    // MakeList has added the rows.
    std::vector<std::u16string> texts;
    // Neighbouring rows end in different letters, so a picture shifted by a row does not pass for
    // the right one.
    for (int i = 0; i < 40; ++i) texts.push_back(u"row " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)));
    std::vector<const char16_t*> rows;
    for (const std::u16string& text : texts) rows.push_back(text.c_str());
    ListWidget* list = MakeList(false, rows, 120);
    list->SelectItem(0, true);
    // A full first painting gives the later scrolling a finished picture to start from.
    PaintAll();
    auto pixels = [&] {
        host::Surface surface = test::DeviceWindows::ViewSurface(list->GetDevice()->GetViewWindow());
        std::vector<std::uint8_t> copy;
        // Copying row by row, at 4 bytes a pixel, leaves out any padding between the rows of the
        // surface.
        for (int y = 0; y < surface.height; ++y) copy.insert(copy.end(), surface.Row(y), surface.Row(y) + 4 * surface.width);
        return copy;
    };
    for (int step = 0; step < 3; ++step) {
        Act(list, kActionPageDown);
        Act(list, kActionNextItem);
        // Pending window work is finished first, so the picture read below is the one the
        // scrolling left.
        test::DeviceWindows::Drain();
        // Had the list not scrolled, the comparison would prove nothing.
        ASSERT_GT(list->GetScrollPosition(), 0);
        // This copy has to be taken before PaintAll, which draws over the same surface.
        std::vector<std::uint8_t> scrolled = pixels();
        PaintAll();
        EXPECT_EQ(scrolled, pixels()) << step;
    }
}

// Option texts of 10 000 characters in groups never closed, measured and
// painted.
TEST_F(ListWidgetTest, LongTextsInOpenGroupsPaint) {
    ListWidget* list = MakeList(true, {});
    std::u16string long_text(10000, u'W');
    int index = -1;
    for (int i = 0; i < 3; ++i) {
        // Each group begins while the ones before it are still open, so the later rows lie in
        // several groups at once.
        ASSERT_EQ(list->BeginGroup(long_text.c_str()), 0);
        ASSERT_EQ(list->AddItem(long_text.c_str(), -1, index, 0, true), 0);
    }
    // This closes one of the three groups; the others stay open through the painting below.
    EXPECT_EQ(list->EndGroup(), 0);
    // The width is measured from the whole text, more than a pixel for each of its 10 000
    // characters, and is not cut to the list's 150.
    EXPECT_GT(list->Options().GetItemWidth(), 10000);
    PaintAll();
    // The second painting covers the rows with everything selected.
    Act(list, kActionSelectAll);
    PaintAll();
    // The group headings take no index of their own: three options, rows 0 to 2.
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2}));
}

TEST_F(ListWidgetTest, PagesMoveByTheRowsTheListHolds) {
    std::vector<const char16_t*> rows(40, u"row");
    ListWidget* list = MakeList(false, rows, 100);
    // The division drops a partly visible row: rows of 15 pixels would give pages of 100 / 15 = 6.
    int page = 100 / list->Options().GetItemHeight();
    list->SelectItem(0, true);
    Act(list, kActionPageDown);
    EXPECT_EQ(list->GetSelectedIndex(), page);
    Act(list, kActionPageDown);
    Act(list, kActionPageUp);
    // Two pages down and one up end one page from the start.
    EXPECT_EQ(list->GetSelectedIndex(), page);
    Act(list, kActionPageUp);
    // One page up already reaches row 0, so this one must stop there and not go below it.
    Act(list, kActionPageUp);
    EXPECT_EQ(list->GetSelectedIndex(), 0);
    Act(list, kActionGoToEnd);
    Act(list, kActionPageDown);
    // In the same way a page down from the last of the 40 rows stays on it.
    EXPECT_EQ(list->GetSelectedIndex(), 39);
}

TEST_F(ListWidgetTest, SelectingAndRemovingRows) {
    ListWidget* list = MakeList(false, {});
    EXPECT_EQ(list->IsChecked(), -1);
    int index = -1;
    ASSERT_EQ(list->AddItem(u"a", -1, index, 0, false), 0);
    // The last argument adds the row selected.
    ASSERT_EQ(list->AddItem(u"b", -1, index, 0, true), 0);
    EXPECT_EQ(index, 1);
    // Inserting at 0 moves the others down, and the selection goes with its row: "b" was at 1 and
    // is now at 2.
    ASSERT_EQ(list->AddItem(u"first", 0, index, 0, false), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list->IsChecked(), 2);
    // An index of -1 clears the selection, and the current row returns to 0.
    list->SelectItem(-1, true);
    EXPECT_EQ(list->IsChecked(), -1);
    EXPECT_EQ(list->Options().GetCurrent(), 0);
    list->SelectItem(2, true);
    // When the selected last row is removed, the selection passes to the row before it, index 1.
    list->RemoveItem(2);
    EXPECT_EQ(list->IsChecked(), 1);
    EXPECT_EQ(list->GetType(), kWidgetTypeListBox);
    EXPECT_EQ(std::u16string(list->GetContextName()), u"List Widget");
}

}  // namespace
}  // namespace velka
