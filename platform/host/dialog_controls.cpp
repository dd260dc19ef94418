#include "platform/host/dialog_controls.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/device_context.h"
#include "platform/host/dialog_box.h"
#include "platform/host/keyboard.h"
#include "platform/host/region.h"
#include "platform/host/system_metrics.h"
#include "platform/host/window_device_context.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"

namespace host {

namespace {

constexpr unsigned kVkUp = 0x26;
constexpr unsigned kVkDown = 0x28;
constexpr int kSelectionChanged = 1;

// What list boxes keep besides their window text.
struct ListBoxState {
    std::vector<std::u16string> items;
    int selection = -1;
};

WindowSystem& System() {
    return *WindowSystem::Current();
}

void Notify(WindowHandle control, int code) {
    WindowHandle parent = System().GetParent(control);
    if (parent) SendMessage(parent, kWmCommand, static_cast<WParam>(code << 16 | (GetDlgCtrlId(control) & 0xFFFF)),
                            reinterpret_cast<LParam>(control));
}

// Paints the update region part by part with the drawing function.
template <typename Draw>
void Paint(WindowHandle window, Draw draw) {
    Region update;
    System().BeginPaint(window, update);
    Rect client;
    if (!System().GetClientRect(window, client)) return;
    for (const Rect& part : update.rects()) {
        std::unique_ptr<DeviceContext> context = GetWindowDeviceContext(window);
        if (!context) return;
        context->RestrictArea(part);
        context->SetBkMode(BackgroundMode::kTransparent);
        draw(*context, client);
    }
}

void Frame(DeviceContext& context, const Rect& rect, std::uint32_t color) {
    context.FillRect({rect.left, rect.top, rect.right, rect.top + 1}, color);
    context.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
    context.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, color);
    context.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

int TextWidth(DeviceContext& context, const std::u16string& text) {
    return context.GetTextExtent(text.c_str(), static_cast<int>(text.size())).x;
}

int LineHeight(DeviceContext& context) {
    return context.GetTextExtent(u"Ag", 2).y;
}

// Static text: words wrapped to the width, lines broken at "\n"; centred
// with kSsCenter.
LResult StaticProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    if (message != kWmPaint) return DefWindowProc(window, message, wparam, lparam);
    std::u16string text = System().GetWindowText(window);
    bool centre = (System().GetStyle(window) & kSsCenter) != 0;
    Paint(window, [&](DeviceContext& context, const Rect& client) {
        context.FillRect(client, GetSysColor(kColorWindow));
        context.SetTextColor(GetSysColor(kColorWindowText));
        int y = 0;
        int height = LineHeight(context);
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find(u'\n', start);
            std::u16string paragraph = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
            if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.pop_back();
            // Words go on a line while they fit.
            std::u16string line;
            std::size_t pos = 0;
            auto flush = [&] {
                int x = centre ? (client.right - TextWidth(context, line)) / 2 : 0;
                context.TextOut(x, y, line.c_str(), static_cast<int>(line.size()));
                y += height;
                line.clear();
            };
            while (pos <= paragraph.size()) {
                std::size_t space = paragraph.find(u' ', pos);
                std::u16string word = paragraph.substr(pos, space == std::u16string::npos ? std::u16string::npos : space - pos);
                std::u16string candidate = line.empty() ? word : line + u" " + word;
                if (!line.empty() && TextWidth(context, candidate) > client.right) {
                    flush();
                    line = word;
                } else {
                    line = candidate;
                }
                if (space == std::u16string::npos) break;
                pos = space + 1;
            }
            flush();
            if (end == std::u16string::npos) break;
            start = end + 1;
        }
    });
    return 0;
}

LResult ButtonProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    switch (message) {
        case kWmPaint: {
            std::u16string text = System().GetWindowText(window);
            bool strong = GetFocus() == window || (System().GetStyle(window) & kBsDefPushButton);
            Paint(window, [&](DeviceContext& context, const Rect& client) {
                context.FillRect(client, GetSysColor(kColorButtonFace));
                Frame(context, client, GetSysColor(kColorWindowFrame));
                if (strong) Frame(context, {1, 1, client.right - 1, client.bottom - 1}, GetSysColor(kColorWindowFrame));
                context.SetTextColor(GetSysColor(kColorButtonText));
                Point extent = context.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
                context.TextOut((client.right - extent.x) / 2, (client.bottom - extent.y) / 2, text.c_str(),
                                static_cast<int>(text.size()));
            });
            return 0;
        }
        case kWmLButtonUp:
            Notify(window, 0);
            return 0;
        case kWmKeyDown:
            if ((wparam & 0xFFFF) == kVkSpace) Notify(window, 0);
            return 0;
        case kWmSetFocus:
        case kWmKillFocus:
            System().InvalidateRect(window, nullptr);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

LResult EditProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    switch (message) {
        case kWmPaint: {
            std::u16string text = System().GetWindowText(window);
            if (System().GetStyle(window) & kEsPassword) text.assign(text.size(), u'*');
            bool focused = GetFocus() == window;
            Paint(window, [&](DeviceContext& context, const Rect& client) {
                context.FillRect(client, GetSysColor(kColorWindow));
                Frame(context, client, GetSysColor(focused ? kColorWindowFrame : kColorButtonShadow));
                context.SetTextColor(GetSysColor(kColorWindowText));
                Point extent = context.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
                int y = (client.bottom - LineHeight(context)) / 2;
                // A long text shows its end, where typing happens.
                int x = std::min(3, client.right - 4 - extent.x);
                context.TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
                if (focused) context.FillRect({x + extent.x, y, x + extent.x + 1, y + LineHeight(context)},
                                              GetSysColor(kColorWindowText));
            });
            return 0;
        }
        case kWmChar: {
            char16_t character = static_cast<char16_t>(wparam);
            std::u16string text = System().GetWindowText(window);
            if (character == kVkBack) {
                if (text.empty()) return 0;
                text.pop_back();
            } else if (character >= 0x20) {
                text += character;
            } else {
                return 0;
            }
            System().SetWindowText(window, text.c_str());
            System().InvalidateRect(window, nullptr);
            return 0;
        }
        case kWmSetFocus:
        case kWmKillFocus:
            System().InvalidateRect(window, nullptr);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

ListBoxState* ListState(WindowHandle window) {
    return reinterpret_cast<ListBoxState*>(GetWindowUserData(window));
}

void Select(WindowHandle window, ListBoxState& state, int index, bool notify) {
    if (index < -1 || index >= static_cast<int>(state.items.size()) || index == state.selection) return;
    state.selection = index;
    System().InvalidateRect(window, nullptr);
    if (notify) Notify(window, kSelectionChanged);
}

LResult ListBoxProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    ListBoxState* state = ListState(window);
    switch (message) {
        case kWmCreate:
            SetWindowUserData(window, reinterpret_cast<LParam>(new ListBoxState()));
            return 0;
        case kWmDestroy:
            SetWindowUserData(window, 0);
            delete state;
            return 0;
        default:
            break;
    }
    if (!state) return DefWindowProc(window, message, wparam, lparam);
    switch (message) {
        case kLbAddString:
            state->items.emplace_back(reinterpret_cast<const char16_t*>(lparam));
            System().InvalidateRect(window, nullptr);
            return static_cast<LResult>(state->items.size()) - 1;
        case kLbResetContent:
            state->items.clear();
            state->selection = -1;
            System().InvalidateRect(window, nullptr);
            return 0;
        case kLbSetCurSel:
            Select(window, *state, static_cast<int>(wparam), false);
            return state->selection;
        case kLbGetCurSel:
            return state->selection;
        case kLbGetCount:
            return static_cast<LResult>(state->items.size());
        case kLbGetText: {
            int index = static_cast<int>(wparam);
            if (index < 0 || index >= static_cast<int>(state->items.size()) || !lparam) return -1;
            *reinterpret_cast<std::u16string*>(lparam) = state->items[index];
            return static_cast<LResult>(state->items[index].size());
        }
        case kWmKeyDown: {
            unsigned key = static_cast<unsigned>(wparam & 0xFFFF);
            if (key == kVkDown) Select(window, *state, std::min<int>(state->selection + 1, static_cast<int>(state->items.size()) - 1), true);
            if (key == kVkUp && state->selection > 0) Select(window, *state, state->selection - 1, true);
            return 0;
        }
        case kWmLButtonDown: {
            DeviceContext measure;
            int height = LineHeight(measure) + 2;
            int y = static_cast<std::int16_t>(lparam >> 16 & 0xFFFF);
            Select(window, *state, std::min<int>((y - 1) / height, static_cast<int>(state->items.size()) - 1), true);
            return 0;
        }
        case kWmPaint: {
            bool focused = GetFocus() == window;
            Paint(window, [&](DeviceContext& context, const Rect& client) {
                context.FillRect(client, GetSysColor(kColorWindow));
                Frame(context, client, GetSysColor(focused ? kColorWindowFrame : kColorButtonShadow));
                int height = LineHeight(context) + 2;
                for (int i = 0; i < static_cast<int>(state->items.size()); ++i) {
                    int top = 1 + i * height;
                    if (top >= client.bottom - 1) break;
                    bool selected = i == state->selection;
                    if (selected) context.FillRect({1, top, client.right - 1, top + height}, GetSysColor(kColorHighlight));
                    context.SetTextColor(GetSysColor(selected ? kColorHighlightText : kColorWindowText));
                    const std::u16string& item = state->items[i];
                    context.TextOut(4, top + 1, item.c_str(), static_cast<int>(item.size()));
                }
            });
            return 0;
        }
        case kWmSetFocus:
        case kWmKillFocus:
            System().InvalidateRect(window, nullptr);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

void RegisterControlClasses() {
    RegisterWindowClass({0, &StaticProc, kStaticClass});
    RegisterWindowClass({0, &ButtonProc, kButtonClass});
    RegisterWindowClass({0, &EditProc, kEditClass});
    RegisterWindowClass({0, &ListBoxProc, kListBoxClass});
}

void SetControlId(WindowHandle control, int id) {
    System().SetWindowId(control, id);
}

int GetDlgCtrlId(WindowHandle control) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->GetWindowId(control) : 0;
}

}  // namespace host
