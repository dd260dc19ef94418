#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "forms/buttons/button_widget.h"
#include "platform/windows/ime_listener.h"
#include "tests/host/golden_image.h"
#include "widget_fixture.h"

namespace velka::test {

// Anti-aliased glyph edges may differ between FreeType builds.
inline constexpr int kGlyphEdgeTolerance = 48;
inline constexpr int kFontSize = 13;

class WidgetGoldenTest : public WidgetTest {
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
        DeviceWindows::Drain();
        host::Surface screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
        if (held_.empty()) held_.assign(static_cast<std::size_t>(screen.stride) * screen.height, 0xFF);
        host::Surface view = DeviceWindows::ViewSurface(container->GetViewWindow());
        std::ptrdiff_t offset = view.pixels - screen.pixels;
        for (int y = 0; y < view.height; ++y)
            std::copy_n(view.Row(y), 4 * view.width, held_.data() + offset + static_cast<std::ptrdiff_t>(y) * screen.stride);
    }
    // The held pixels of the area that covers every container.
    host::Surface Held(const std::vector<host::Rect>& extra = {}) {
        host::Surface area = Covering(extra);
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

}  // namespace velka::test
