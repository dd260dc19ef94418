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
#include "platform/windows/ime_listener.h"
#include "tests/host/golden_image.h"
#include "widget_fixture.h"

namespace velka {
namespace {

// Anti-aliased glyph edges may differ between FreeType builds.
constexpr int kGlyphEdgeTolerance = 48;
constexpr int kFocusReasonKeyboard = 1;
constexpr int kFontSize = 13;

class WidgetGoldenTest : public test::WidgetTest {
protected:
    // A column of labelled widgets of one kind, one row per state, in a
    // container at each zoom; the state's focused widget is given the focus
    // while its container paints.
    struct State {
        const char16_t* label;
        std::function<void(ButtonWidget*)> set;
        bool focused = false;
    };
    host::Surface PaintStates(ButtonWidget* (*make)(), const std::vector<State>& states, int width) {
        constexpr int kRow = 26;
        int height = static_cast<int>(states.size()) * kRow + 4;
        int x = 4;
        for (int zoom : {100, 150}) {
            int screen_width = (width + 8) * zoom / 100;
            WidgetContainer* container = WhiteContainer({x, 4, screen_width, height * zoom / 100}, zoom);
            container->GetRoot()->SetShowFocusTree(true);
            ButtonWidget* focused = nullptr;
            int y = 4;
            for (const State& state : states) {
                ButtonWidget* widget = Add(container->GetRoot(), make(), {4, y, width, kRow - 4});
                widget->SetFont(-1, kFontSize, false, 4, kAlignCenter, 0);
                EXPECT_EQ(widget->SetText(state.label), 0);
                widget->SetShowFocusTree(true);
                if (state.set) state.set(widget);
                if (state.focused) focused = widget;
                y += kRow;
            }
            if (focused) focused->SetFocus(kFocusReasonKeyboard);
            PaintAndHold(container);
            x += screen_width + 6;
        }
        return Held();
    }
    // A container whose root fills its area in white.
    WidgetContainer* WhiteContainer(const PlatformRect& rect, int zoom) {
        WidgetContainer* container = MakeContainer(rect, zoom);
        container->SetFillBackground(true);
        container->GetRoot()->SetBackgroundColor(0xFFFFFF);
        return container;
    }
    // Paints the container and keeps a copy of its pixels, so that later
    // focus changes do not reach the picture.
    void PaintAndHold(WidgetContainer* container) {
        int width = 0;
        int height = 0;
        container->GetViewWindow()->GetSize(width, height);
        container->GetViewWindow()->Invalidate(0, 0, width, height);
        test::DeviceWindows::Drain();
        host::Surface screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
        if (held_.empty()) held_.assign(static_cast<std::size_t>(screen.stride) * screen.height, 0xFF);
        host::Surface view = test::DeviceWindows::ViewSurface(container->GetViewWindow());
        std::ptrdiff_t offset = view.pixels - screen.pixels;
        for (int y = 0; y < view.height; ++y)
            std::copy_n(view.Row(y), 4 * view.width, held_.data() + offset + static_cast<std::ptrdiff_t>(y) * screen.stride);
    }
    // The held pixels of the area that covers every container.
    host::Surface Held() {
        host::Surface area = Covering();
        host::Surface screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
        area.pixels = held_.data() + (area.pixels - screen.pixels);
        return area;
    }

    // One row per state, each in a container of its own so that every
    // focused state paints with the focus, in columns of at most
    // per_column rows, at zoom 100 (left) and 150.
    template <typename W>
    host::Surface PaintTextStates(const std::vector<std::function<void(W*)>>& states, int width, int height,
                                  int per_column) {
        int x = 4;
        for (int zoom : {100, 150}) {
            int screen_width = (width + 8) * zoom / 100;
            int screen_height = (height + 8) * zoom / 100;
            for (std::size_t first = 0; first < states.size(); first += static_cast<std::size_t>(per_column)) {
                int y = 4;
                for (std::size_t i = first; i < std::min(states.size(), first + per_column); ++i) {
                    WidgetContainer* container = WhiteContainer({x, y, screen_width, screen_height}, zoom);
                    W* widget = Add(container->GetRoot(), new W, {4, 4, width, height});
                    widget->SetFont(-1, kFontSize, false, 4, kAlignLeft, 0);
                    states[i](widget);
                    PaintAndHold(container);
                    container->GetRoot()->SetFocus(kFocusReasonKeyboard);
                    y += screen_height + 2;
                }
                x += screen_width + 6;
            }
        }
        return Held();
    }

    std::vector<std::uint8_t> held_;
    ImeCompositionText composition_;
};

ButtonWidget* MakeButton() {
    return new ButtonWidget;
}
ButtonWidget* MakeCheckBox() {
    return new CheckboxWidget;
}
ButtonWidget* MakeRadio() {
    return new RadioButtonWidget;
}

void Disable(ButtonWidget* widget) {
    widget->SetEnabled(false);
}
void Check(ButtonWidget* widget) {
    widget->SetChecked(1);
}

TEST_F(WidgetGoldenTest, Buttons) {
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
            system_info_.scrollbar = thickness;
            int width = 160 + 3 * thickness + 10;
            int height = std::max(3 * thickness + 10, 102);
            WidgetContainer* container = WhiteContainer({x, y, width * zoom / 100, height * zoom / 100}, zoom);
            for (int kind = 0; kind < 3; ++kind) {
                int across = kind * (thickness + 4);
                auto* horizontal = Add(container->GetRoot(), new ScrollbarWidget(true), {0, across, 150, thickness});
                auto* vertical = Add(container->GetRoot(), new ScrollbarWidget(false), {160 + across, 0, thickness, 100});
                for (ScrollbarWidget* scrollbar : {horizontal, vertical}) {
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
        x += (160 + 3 * 30 + 10) * zoom / 100 + 6;
    }
    EXPECT_TRUE(MatchesGolden(Held(), "forms", "scrollbar"));
}

// Edit fields: empty, with text, a selection, the caret, a password mask,
// a composition, scrolled to the end of a long text, disabled.
TEST_F(WidgetGoldenTest, EditFields) {
    ASSERT_EQ(composition_.text.SetText(u"\u4E2D\u6587"), 0);
    composition_.cursor = 2;
    composition_.clause_start = 0;
    composition_.clause_length = 1;
    auto text = [](EditWidget* edit, const char16_t* value) { ASSERT_EQ(edit->SetText(value), 0); };
    std::vector<std::function<void(EditWidget*)>> states = {
        [](EditWidget*) {},
        [&](EditWidget* edit) { text(edit, u"Hello, world"); },
        [&](EditWidget* edit) {
            text(edit, u"Hello, world");
            edit->SetSelection(7, 12);
        },
        [&](EditWidget* edit) {
            text(edit, u"Hello, world");
            edit->SetFocus(kFocusReasonKeyboard);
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
            edit->SetCaretPosition(1);
            (void)edit->GetImeCaretRect(&composition_);
            (void)edit->GetImeCompositionRect();
        },
        [&](EditWidget* edit) {
            text(edit, u"The beginning is scrolled out of view; the end shows");
            edit->SetFocus(kFocusReasonKeyboard);
            edit->ClearSelection();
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
    composition_.clause_start = 1;
    composition_.clause_length = 1;
    const char16_t* kText = u"The quick brown fox jumps over the lazy dog.\nSecond line";
    auto text = [](TextAreaWidget* area, const char16_t* value) { ASSERT_EQ(area->SetText(value), 0); };
    std::vector<std::function<void(TextAreaWidget*)>> states = {
        [](TextAreaWidget*) {},
        [&](TextAreaWidget* area) { text(area, kText); },
        [&](TextAreaWidget* area) {
            text(area, kText);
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
            UserAction end(kActionGoToEnd);
            area->OnUserAction(&end);
        },
        [&](TextAreaWidget* area) {
            text(area, kText);
            area->SetEnabled(false);
        },
        [&](TextAreaWidget* area) {
            area->SetWrap(false);
            area->SetRect({4, 4, 140, 61}, true);
            text(area, u"A line far too long for the view, scrolled to its end\nnext");
            area->SetFocus(kFocusReasonKeyboard);
            UserAction end(kActionGoToLineEnd);
            area->OnUserAction(&end);
        },
    };
    EXPECT_TRUE(MatchesGolden(PaintTextStates(states, 140, 60, 4), "forms", "text_area", kGlyphEdgeTolerance));
}

}  // namespace
}  // namespace velka
