// The standard look of list boxes, drop-downs and file choosers at zoom
// 100 (left) and 150 (right), compared with golden pictures.

#include <functional>
#include <vector>

#include "platform/input/action_names.h"
#include "platform/input/user_action.h"

#include "forms/dropdown/dropdown_popup.h"
#include "forms/dropdown/dropdown_widget.h"
#include "forms/filechooser/file_chooser_widget.h"
#include "forms/list/list_widget.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "widget_golden_fixture.h"

namespace velka {
namespace {

using test::kFocusReasonKeyboard;
using test::kFontSize;
using test::kGlyphEdgeTolerance;

// Builds list boxes that share one font and show their focus, so that the pictures differ only in
// rows, selection and scrolling. The rows are added at -1, the end, and the index handed back is
// not used.
class SelectGoldenTest : public test::WidgetGoldenTest {
protected:
    ListWidget* AddList(WidgetContainer* container, bool multiple, const PlatformRect& rect) {
        auto* list = Add(container->GetRoot(), new ListWidget(multiple), rect);
        list->SetFont(-1, kFontSize, false, 4, kAlignLeft, 0);
        list->SetShowFocusTree(true);
        return list;
    }
    static void AddRows(ListWidget* list, const std::vector<const char16_t*>& rows) {
        int index = -1;
        for (const char16_t* row : rows) EXPECT_EQ(list->AddItem(row, -1, index, 0, false), 0);
    }
};

// Left of each pair: a focused single list with two groups, a disabled
// row and a selection; right: a multiple list with three rows selected,
// scrolled by its scrollbar.
TEST_F(SelectGoldenTest, ListBoxes) {
    int x = 4;
    for (int zoom : {100, 150}) {
        // Only the container is scaled here; the rectangles of the widgets inside stay in units of
        // zoom 100. At 150 the width is 270 * 150 / 100 = 405, and that container starts at x = 4
        // + 270 + 6 = 280.
        int width = 270 * zoom / 100;
        WidgetContainer* container = WhiteContainer({x, 4, width, 172 * zoom / 100}, zoom);
        ListWidget* groups = AddList(container, false, {4, 4, 120, 164});
        int index = -1;
        EXPECT_EQ(groups->AddItem(u"Any fruit", -1, index, 0, false), 0);
        EXPECT_EQ(groups->BeginGroup(u"Apples"), 0);
        AddRows(groups, {u"Cox", u"Gala"});
        EXPECT_EQ(groups->EndGroup(), 0);
        EXPECT_EQ(groups->BeginGroup(u"Pears"), 0);
        AddRows(groups, {u"Conference", u"Comice"});
        EXPECT_EQ(groups->EndGroup(), 0);
        AddRows(groups, {u"Plum"});
        // Group labels take no option index: Any fruit is 0, Cox 1, Gala 2, Conference 3 and
        // Comice 4. So Comice is disabled and Gala is selected.
        groups->SetItemEnabled(4, false);
        groups->SelectItem(2, true);
        ListWidget* multiple = AddList(container, true, {136, 4, 120, 110});
        AddRows(multiple, {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday",
                           u"Holiday", u"Weekend"});
        for (int row : {2, 3, 5}) multiple->SelectItem(row, true);
        // One row's height, so the list is shown scrolled down by a single row.
        multiple->GetScrollbar()->SetChecked(multiple->Options().GetItemHeight());
        // The focus is set once both lists are filled, right before painting, so the picture shows
        // it on the list with groups.
        groups->SetFocus(kFocusReasonKeyboard);
        PaintAndHold(container);
        x += width + 6;
    }
    EXPECT_TRUE(MatchesGolden(Held(), "forms", "list_box", kGlyphEdgeTolerance));
}

// Per zoom: a closed drop-down, the same focused, and one whose popup is
// open below it with a choice moved by the keyboard.
TEST_F(SelectGoldenTest, Dropdowns) {
    int x = 4;
    // Each popup is a window of its own, so its screen rectangle is gathered here and handed to
    // Held() for the final picture.
    std::vector<host::Rect> popups;
    for (int zoom : {100, 150}) {
        int width = 140 * zoom / 100;
        WidgetContainer* container = WhiteContainer({x, 4, width, 180 * zoom / 100}, zoom);
        DropdownWidget* shown[3] = {};
        for (int i = 0; i < 3; ++i) {
            // The tops are 4, 34 and 64. The third ends at 86, which leaves the rest of the 180
            // units of height for its popup.
            auto* dropdown = Add(container->GetRoot(), new DropdownWidget, {4, 4 + 30 * i, 120, 22});
            dropdown->SetFont(-1, kFontSize, false, 4, kAlignLeft, 0);
            dropdown->SetShowFocusTree(true);
            int index = -1;
            for (const char16_t* item : {u"Small", u"Medium", u"Large", u"Extra large", u"Giant"})
                EXPECT_EQ(dropdown->InsertItem(item, -1, index, 0), 0);
            dropdown->SetSelectedIndex(1, true);
            shown[i] = dropdown;
        }
        shown[1]->SetFocus(kFocusReasonKeyboard);
        // Painted first with the focus on the second drop-down and no popup open, then again below
        // once the third has opened.
        PaintAndHold(container);
        UserAction show(kActionShowDropdown);
        ASSERT_EQ(shown[2]->OnUserAction(&show), 1);
        // The popup is dereferenced below, so the test must stop here if it did not open.
        ASSERT_TRUE(shown[2]->IsPopupOpen());
        // Medium, index 1, was selected above, so one step moves the choice in the popup to Large.
        UserAction next(kActionNextItem);
        ASSERT_EQ(shown[2]->OnUserAction(&next), 1);
        PaintAndHold(container);
        PaintAndHold(shown[2]->GetPopup()->GetContainer());
        popups.push_back(ScreenRectOf(shown[2]->GetPopup()->GetContainer()));
        x += width + 6;
    }
    EXPECT_TRUE(MatchesGolden(Held(popups), "forms", "dropdown", kGlyphEdgeTolerance));
}

// Empty, with a chosen path, with the focus on its button, and disabled.
TEST_F(SelectGoldenTest, FileChoosers) {
    auto browse = [](FileChooserWidget* chooser) {
        chooser->SetShowFocusTree(true);
        chooser->SetButtonText(u"Browse...");
    };
    // The order of the states is the order of the pictures. The lambdas hold browse by reference,
    // which is sound because both are locals of this test and the states run before it ends.
    std::vector<std::function<void(FileChooserWidget*)>> states = {
        browse,
        [&](FileChooserWidget* chooser) {
            browse(chooser);
            // This path is given in quotes and has a space in a folder name; the two states below
            // use a plain path.
            EXPECT_EQ(chooser->SetText(u"\"\\My Documents\\photo.jpg\""), 0);
        },
        [&](FileChooserWidget* chooser) {
            browse(chooser);
            EXPECT_EQ(chooser->SetText(u"\\Temp\\notes.txt"), 0);
            chooser->SetFocus(kFocusReasonKeyboard);
        },
        [&](FileChooserWidget* chooser) {
            browse(chooser);
            EXPECT_EQ(chooser->SetText(u"\\Temp\\notes.txt"), 0);
            chooser->SetEnabled(false);
        },
    };
    EXPECT_TRUE(MatchesGolden(PaintTextStates(states, 230, 24, 4), "forms", "file_chooser", kGlyphEdgeTolerance));
}

}  // namespace
}  // namespace velka
