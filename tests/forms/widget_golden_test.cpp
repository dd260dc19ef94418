// The standard look of buttons, check boxes, radio buttons, scrollbars,
// edit fields and text areas, drawn through real drawing devices on the headless backend at zoom 100
// (left) and 150 (right) and compared with golden pictures.

#include <functional>
#include <string>
#include <vector>

#include "forms/buttons/button_widget.h"
#include "forms/edit/edit_widget.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/textarea/text_area_widget.h"
#include "platform/input/user_action.h"
#include "widget_golden_fixture.h"

namespace velka {
namespace {

using test::kFocusReasonKeyboard;
using test::kFontSize;
using test::kGlyphEdgeTolerance;
using test::WidgetGoldenTest;

// The three factories are plain functions because PaintStates takes a function pointer. It calls
// the factory once per state and zoom, so six states give twelve widgets, and Add hands each one
// to the container's tree.
ButtonWidget* MakeButton() {
    return new ButtonWidget;
}
ButtonWidget* MakeCheckBox() {
    return new CheckboxWidget;
}
ButtonWidget* MakeRadio() {
    return new RadioButtonWidget;
}

// Disable and Check fit State::set, so the tables can name them directly. PaintStates runs set
// after the font and the text and before the focus.
void Disable(ButtonWidget* widget) {
    widget->SetEnabled(false);
}
void Check(ButtonWidget* widget) {
    widget->SetChecked(1);
}

// Six rows make a container 6 * 26 + 4 = 160 pixels high, 240 at zoom 150. With a width of 90 the
// columns are 98 and 147 pixels wide, the second starting at x = 4 + 98 + 6 = 108.
TEST_F(WidgetGoldenTest, Buttons) {
    // Mark at most one state as focused: PaintStates remembers only the last one and focuses it
    // just before painting the whole column.
    std::vector<State> states = {
        {u"Normal", nullptr},
        {u"Focused", nullptr, true},
        {u"Disabled", Disable},
        {u"Pressed", Check},
        {u"Default", [](ButtonWidget* widget) { widget->SetDefault(true); }},
        {u"Styled", [](ButtonWidget* widget) {
             widget->SetBackgroundColor(0x40A0F0);
             widget->SetForegroundColor(0x602000);
         }},
    };
    EXPECT_TRUE(MatchesGolden(PaintStates(MakeButton, states, 90), "forms", "button", kGlyphEdgeTolerance));
}

TEST_F(WidgetGoldenTest, CheckBoxes) {
    // The last row passes a null label, which SetText must accept with 0; it shows the mark
    // without any text.
    std::vector<State> states = {
        {u"Normal", nullptr},
        {u"Checked", Check},
        {u"Focused", Check, true},
        {u"Disabled", Disable},
        {u"Disabled", [](ButtonWidget* widget) {
             Check(widget);
             Disable(widget);
         }},
        {nullptr, Check},
    };
    EXPECT_TRUE(MatchesGolden(PaintStates(MakeCheckBox, states, 90), "forms", "checkbox", kGlyphEdgeTolerance));
}

// Uses the same states as the check boxes, so only the factory and the golden name differ. A state
// added to one table belongs in the other too if the two pictures are to stay comparable.
TEST_F(WidgetGoldenTest, RadioButtons) {
    std::vector<State> states = {
        {u"Normal", nullptr},
        {u"Checked", Check},
        {u"Focused", Check, true},
        {u"Disabled", Disable},
        {u"Disabled", [](ButtonWidget* widget) {
             Check(widget);
             Disable(widget);
         }},
        {nullptr, Check},
    };
    EXPECT_TRUE(MatchesGolden(PaintStates(MakeRadio, states, 90), "forms", "radio", kGlyphEdgeTolerance));
}

// Per thickness (8, 12, 30 pixels, top to bottom) and zoom: horizontal
// bars across the top and vertical ones at the right, each in the system's
// colours, in page colours, and without a range.
TEST_F(WidgetGoldenTest, Scrollbars) {
    ScrollbarPageColors page;
    page.base = 0xC06030;
    page.arrow = 0xFFFFFF;
    int x = 4;
    for (int zoom : {100, 150}) {
        int y = 4;
        for (int thickness : {8, 12, 30}) {
            // GlobalSystemInfo points at this one object, so its answer changes for every
            // container at once. PaintAndHold below therefore has to copy the pixels before the
            // next thickness is set.
            system_info_.scrollbar = thickness;
            int width = 160 + 3 * thickness + 10;
            // The vertical bars decide the height: even at thickness 30 the horizontal ones need
            // only 3 * 30 + 10 = 100, less than 102.
            int height = std::max(3 * thickness + 10, 102);
            WidgetContainer* container = WhiteContainer({x, y, width * zoom / 100, height * zoom / 100}, zoom);
            for (int kind = 0; kind < 3; ++kind) {
                // One offset serves both directions, down for horizontal bars and right for
                // vertical ones. At thickness 12 the three kinds sit at 0, 16 and 32.
                int across = kind * (thickness + 4);
                auto* horizontal = Add(container->GetRoot(), new ScrollbarWidget(true), {0, across, 150, thickness});
                auto* vertical = Add(container->GetRoot(), new ScrollbarWidget(false), {160 + across, 0, thickness, 100});
                for (ScrollbarWidget* scrollbar : {horizontal, vertical}) {
                    // Kind 2 gets neither limits nor a value, so it paints in the state its
                    // constructor left.
                    if (kind < 2) {
                        scrollbar->SetLimits(0, 100, 50);
                        scrollbar->SetValue(30, kScrollReasonProgram, false, false);
                    }
                    if (kind == 1) scrollbar->SetPageColors(page);
                }
            }
            PaintAndHold(container);
            y += height * zoom / 100 + 4;
        }
        // Steps by the width of the thickest bars, 260, so the zoom 150 column starts at 4 + 260 +
        // 6 = 270, clear of all three containers. It ends at 270 + 390 = 660, inside the 800-pixel
        // screen.
        x += (160 + 3 * 30 + 10) * zoom / 100 + 6;
    }
    EXPECT_TRUE(MatchesGolden(Held(), "forms", "scrollbar"));
}

// Edit fields: empty, with text, a selection, the caret, a password mask,
// a composition, scrolled to the end of a long text, disabled.
TEST_F(WidgetGoldenTest, EditFields) {
    // The composition is a fixture member because the widget is given its address and paints after
    // the state function has returned.
    ASSERT_EQ(composition_.text.SetText(u"\u4E2D\u6587"), 0);
    composition_.cursor = 2;
    composition_.clause_start = 0;
    composition_.clause_length = 1;
    // A failed ASSERT_EQ leaves only this lambda, so the test goes on and paints the remaining
    // states.
    auto text = [](EditWidget* edit, const char16_t* value) { ASSERT_EQ(edit->SetText(value), 0); };
    // Each function runs once per zoom on a new widget that has only its rectangle and font, so a
    // state can't build on the one before.
    std::vector<std::function<void(EditWidget*)>> states = {
        [](EditWidget*) {},
        [&](EditWidget* edit) { text(edit, u"Hello, world"); },
        [&](EditWidget* edit) {
            text(edit, u"Hello, world");
            // The text has 12 characters, so this range covers "world" up to the very end.
            edit->SetSelection(7, 12);
        },
        [&](EditWidget* edit) {
            text(edit, u"Hello, world");
            edit->SetFocus(kFocusReasonKeyboard);
            // Clearing after the focus keeps any selection made by focusing out of the picture;
            // the caret then goes behind "Hello".
            edit->ClearSelection();
            edit->SetCaretPosition(5);
        },
        [&](EditWidget* edit) {
            edit->SetPasswordMode(true);
            text(edit, u"secret");
        },
        [&](EditWidget* edit) {
            text(edit, u"ab");
            edit->SetFocus(kFocusReasonKeyboard);
            edit->ClearSelection();
            // Puts the composition between "a" and "b". The results of the two calls that follow
            // are dropped; the first is made to hand the composition to the widget.
            edit->SetCaretPosition(1);
            (void)edit->GetImeCaretRect(&composition_);
            (void)edit->GetImeCompositionRect();
        },
        [&](EditWidget* edit) {
            text(edit, u"The beginning is scrolled out of view; the end shows");
            edit->SetFocus(kFocusReasonKeyboard);
            edit->ClearSelection();
            // The caret has to be at the end before ScrollToCaret, which takes no position of its
            // own.
            edit->SetCaretPosition(edit->GetTextLength());
            edit->ScrollToCaret(false);
        },
        [&](EditWidget* edit) {
            text(edit, u"Disabled");
            edit->SetEnabled(false);
        },
    };
    EXPECT_TRUE(MatchesGolden(PaintTextStates(states, 150, 22, 8), "forms", "edit", kGlyphEdgeTolerance));
}

// Text areas: empty, wrapped text, a selection over two lines, the caret,
// a composition, scrolled to the end, disabled, and without wrapping
// scrolled sideways.
TEST_F(WidgetGoldenTest, TextAreas) {
    ASSERT_EQ(composition_.text.SetText(u"\u4E2D\u6587"), 0);
    composition_.cursor = 2;
    // Here the clause is the second character, while the edit fields mark the first.
    composition_.clause_start = 1;
    composition_.clause_length = 1;
    const char16_t* kText = u"The quick brown fox jumps over the lazy dog.\nSecond line";
    auto text = [](TextAreaWidget* area, const char16_t* value) { ASSERT_EQ(area->SetText(value), 0); };
    std::vector<std::function<void(TextAreaWidget*)>> states = {
        [](TextAreaWidget*) {},
        [&](TextAreaWidget* area) { text(area, kText); },
        [&](TextAreaWidget* area) {
            text(area, kText);
            // Selects "brown fox jumps over". The first line break is at offset 44, so the two
            // lines of this selection come from wrapping alone.
            area->SetSelection(10, 30);
        },
        [&](TextAreaWidget* area) {
            text(area, kText);
            area->SetFocus(kFocusReasonKeyboard);
            area->Layout().SetCaretOffset(16);
        },
        [&](TextAreaWidget* area) {
            text(area, kText);
            area->SetFocus(kFocusReasonKeyboard);
            area->Layout().SetCaretOffset(4);
            (void)area->GetImeCaretRect(&composition_);
            (void)area->GetImeCompositionRect();
        },
        [&](TextAreaWidget* area) {
            text(area, u"one\ntwo\nthree\nfour\nfive\nsix\nseven\neight");
            area->SetFocus(kFocusReasonKeyboard);
            // Goes through the action handler instead of setting the offset on the layout. Eight
            // lines at font size 13 can't fit in 60 pixels, so the end lies below the view.
            UserAction end(kActionGoToEnd);
            area->OnUserAction(&end);
        },
        [&](TextAreaWidget* area) {
            text(area, kText);
            area->SetEnabled(false);
        },
        [&](TextAreaWidget* area) {
            area->SetWrap(false);
            // One pixel higher than the rectangle Add gave the widget, so this call brings a real
            // change of size after wrapping is turned off.
            area->SetRect({4, 4, 140, 61}, true);
            text(area, u"A line far too long for the view, scrolled to its end\nnext");
            area->SetFocus(kFocusReasonKeyboard);
            UserAction end(kActionGoToLineEnd);
            area->OnUserAction(&end);
        },
    };
    // Four rows per column keep the picture on the 600-pixel screen: at zoom 150 a row takes 102 +
    // 2 pixels, so eight would need 832. The four columns end at x = 762.
    EXPECT_TRUE(MatchesGolden(PaintTextStates(states, 140, 60, 4), "forms", "text_area", kGlyphEdgeTolerance));
}

}  // namespace
}  // namespace velka
