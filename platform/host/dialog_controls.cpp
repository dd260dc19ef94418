/*
 * Gives the dialog's static text, buttons, edit fields and list boxes their behaviour, one window
 * procedure per class, registered together by RegisterControlClasses. Text and style live in the
 * window system, while the window's user data holds what else a class needs: a font for edit
 * fields, a ListBoxState for list boxes. Input changes that state and marks the window for
 * repainting; drawing happens only when kWmPaint arrives. Buttons and list boxes report to the
 * parent through NotifyParent as kWmCommand, which is how the dialog procedure hears of them.
 */
#include "platform/host/dialog_controls.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/control_painting.h"
#include "platform/host/device_context.h"
#include "platform/host/dialog_box.h"
#include "platform/host/font_face.h"
#include "platform/host/keyboard.h"
#include "platform/host/list_view.h"
#include "platform/host/up_down.h"
#include "platform/host/region.h"
#include "platform/host/system_metrics.h"
#include "platform/host/window_device_context.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"

namespace host {

namespace {

// Sent in the high word of kWmCommand. Button clicks use 0 there.
constexpr int kSelectionChanged = 1;

// What list boxes keep besides their window text.
struct ListBoxItem {
    std::u16string text;
    LParam data = 0;
};

struct ListBoxState {
    std::vector<ListBoxItem> items;
    // An index into items, or -1 for none. Whatever inserts or clears items has to keep it in
    // step.
    int selection = -1;
};

// Folds A to Z only; other letters compare exactly. Sorting and searching both use it, so they
// agree on which texts are equal.
char16_t LowerAscii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// An empty prefix matches any text.
bool StartsWithIgnoringCase(const std::u16string& text, const char16_t* prefix) {
    for (std::size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
    return true;
}

bool BeforeIgnoringCase(const ListBoxItem& a, const ListBoxItem& b) {
    return std::lexicographical_compare(a.text.begin(), a.text.end(), b.text.begin(), b.text.end(),
                                        [](char16_t x, char16_t y) { return LowerAscii(x) < LowerAscii(y); });
}

// The first row shown: the selection stays in view.
int FirstShownRow(const ListBoxState& state, int client_height, int row_height) {
    int visible = std::max(1, (client_height - 2) / row_height);
    return std::max(0, state.selection - visible + 1);
}

// Static text: words wrapped to the width, lines broken at "\n"; centred
// with kSsCenter.
LResult StaticProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    if (message != kWmPaint) return DefWindowProc(window, message, wparam, lparam);
    std::u16string text = System().GetWindowText(window);
    bool centre = (System().GetStyle(window) & kSsCenter) != 0;
    PaintControl(window, [&](DeviceContext& context, const Rect& client) {
        context.FillRect(client, GetSysColor(kColorWindow));
        context.SetTextColor(GetSysColor(kColorWindowText));
        int y = 0;
        int height = LineHeight(context);
        std::size_t start = 0;
        // The end position itself is allowed, so empty text and text after a final "\n" still make
        // one blank line.
        while (start <= text.size()) {
            std::size_t end = text.find(u'\n', start);
            std::u16string paragraph = text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
            // Text with "\r\n" breaks leaves a carriage return at the end of each paragraph, which
            // must not be drawn or measured.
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
                // Words are joined again with one space, and an empty word between two spaces
                // keeps the second one. Spaces at the start of a line vanish, as the line is still
                // empty then.
                std::u16string candidate = line.empty() ? word : line + u" " + word;
                // A word wider than the control is not split: the test needs a line already begun,
                // so the word gets a line of its own and runs over the edge.
                if (!line.empty() && TextWidth(context, candidate) > client.right) {
                    flush();
                    line = word;
                } else {
                    line = candidate;
                }
                if (space == std::u16string::npos) break;
                pos = space + 1;
            }
            // The last line of a paragraph is still waiting here, as the loop draws a line only
            // when the next word does not fit.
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
            // The second frame marks both the focused button and the default one, which is why
            // focus changes ask for a repaint below.
            bool strong = GetFocus() == window || (System().GetStyle(window) & kBsDefPushButton);
            PaintControl(window, [&](DeviceContext& context, const Rect& client) {
                context.FillRect(client, GetSysColor(kColorButtonFace));
                FrameRect(context, client, GetSysColor(kColorWindowFrame));
                if (strong) FrameRect(context, {1, 1, client.right - 1, client.bottom - 1}, GetSysColor(kColorWindowFrame));
                context.SetTextColor(GetSysColor(kColorButtonText));
                Point extent = context.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
                context.TextOut((client.right - extent.x) / 2, (client.bottom - extent.y) / 2, text.c_str(),
                                static_cast<int>(text.size()));
            });
            return 0;
        }
        case kWmLButtonUp:
            // Code 0 leaves just the id in wparam, the same command the dialog sends for Enter, so
            // one case in the dialog procedure serves mouse, Space and Enter.
            NotifyParent(window, 0);
            return 0;
        case kWmKeyDown:
            // Enter never needs handling here, because the dialog's loop takes it before it is
            // dispatched.
            if ((wparam & 0xFFFF) == kVkSpace) NotifyParent(window, 0);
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
            // One star for each character, so the caret still moves as the user types.
            if (System().GetStyle(window) & kEsPassword) text.assign(text.size(), u'*');
            bool focused = GetFocus() == window;
            auto* font = reinterpret_cast<FontFace*>(GetWindowUserData(window));
            PaintControl(window, [&](DeviceContext& context, const Rect& client) {
                // Has to come before anything is measured, since the text width and line height
                // below depend on the font.
                context.SelectFont(font);
                context.FillRect(client, GetSysColor(kColorWindow));
                FrameRect(context, client, GetSysColor(focused ? kColorWindowFrame : kColorButtonShadow));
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
        case kWmSetFont:
            // Only the pointer is kept and nothing here frees it, so the font has to outlive its
            // use by this field.
            SetWindowUserData(window, static_cast<LParam>(wparam));
            if (lparam) System().InvalidateRect(window, nullptr);
            return 0;
        case kWmChar: {
            char16_t character = static_cast<char16_t>(wparam);
            std::u16string text = System().GetWindowText(window);
            if (character == kVkBack) {
                if (text.empty()) return 0;
                // Backspace is itself below 0x20, so it has to be tested before the other control
                // characters are dropped.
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

// Index -1 clears the selection. An index out of range or already selected does nothing, so the
// parent is not told of a change that did not happen.
void Select(WindowHandle window, ListBoxState& state, int index, bool notify) {
    if (index < -1 || index >= static_cast<int>(state.items.size()) || index == state.selection) return;
    state.selection = index;
    System().InvalidateRect(window, nullptr);
    // Told last, when the new index is in place, so a parent that asks for kLbGetCurSel in its
    // handler gets the new selection.
    if (notify) NotifyParent(window, kSelectionChanged);
}

LResult ListBoxProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    ListBoxState* state = ListState(window);
    switch (message) {
        case kWmCreate:
            // The window owns this state from creation until kWmDestroy deletes it.
            SetWindowUserData(window, reinterpret_cast<LParam>(new ListBoxState()));
            return 0;
        case kWmDestroy:
            // Cleared before the delete, so a message arriving later finds null and goes to the
            // default handling.
            SetWindowUserData(window, 0);
            delete state;
            return 0;
        default:
            break;
    }
    if (!state) return DefWindowProc(window, message, wparam, lparam);
    switch (message) {
        case kLbAddString: {
            // The text is copied into the item, so the caller may free its string afterwards. The
            // pointer must not be null.
            ListBoxItem item{reinterpret_cast<const char16_t*>(lparam)};
            auto at = state->items.end();
            // Sorted lists keep their items in order without regard to case.
            if (System().GetStyle(window) & kLbsSort)
                at = std::upper_bound(state->items.begin(), state->items.end(), item, BeforeIgnoringCase);
            int index = static_cast<int>(at - state->items.begin());
            state->items.insert(at, std::move(item));
            // Keeps the same item selected, not the same index: with item 1 selected, an insertion
            // at 1 moves the selection to 2. With nothing selected, -1 is below any index and
            // stays.
            if (state->selection >= index) ++state->selection;
            System().InvalidateRect(window, nullptr);
            return index;
        }
        case kLbSetItemData:
        case kLbGetItemData: {
            int index = static_cast<int>(wparam);
            if (index < 0 || index >= static_cast<int>(state->items.size())) return -1;
            if (message == kLbGetItemData) return state->items[index].data;
            state->items[index].data = lparam;
            return 0;
        }
        case kLbSelectString: {
            // The first item from the one after wparam on (wrapping) that
            // begins with the text.
            int count = static_cast<int>(state->items.size());
            // With five items and wparam 3 the order is 4, 0, 1, 2, 3, so the item given is tried
            // last. A wparam of -1 starts at 0.
            int start = static_cast<int>(wparam) + 1;
            const char16_t* prefix = reinterpret_cast<const char16_t*>(lparam);
            for (int i = 0; prefix && i < count; ++i) {
                int index = ((start < 0 ? 0 : start) + i) % count;
                if (!StartsWithIgnoringCase(state->items[index].text, prefix)) continue;
                // Silent, like kLbSetCurSel: only the user's own keys and clicks notify the
                // parent.
                Select(window, *state, index, false);
                return index;
            }
            return -1;
        }
        case kLbResetContent:
            state->items.clear();
            state->selection = -1;
            System().InvalidateRect(window, nullptr);
            return 0;
        case kLbSetCurSel:
            Select(window, *state, static_cast<int>(wparam), false);
            // Answers the selection now in force, which is the old one when the index was out of
            // range.
            return state->selection;
        case kLbGetCurSel:
            return state->selection;
        case kLbGetCount:
            return static_cast<LResult>(state->items.size());
        case kLbGetText: {
            int index = static_cast<int>(wparam);
            if (index < 0 || index >= static_cast<int>(state->items.size()) || !lparam) return -1;
            *reinterpret_cast<std::u16string*>(lparam) = state->items[index].text;
            return static_cast<LResult>(state->items[index].text.size());
        }
        case kWmKeyDown: {
            unsigned key = static_cast<unsigned>(wparam & 0xFFFF);
            // Capped at the last item, where Select sees no change. In an empty list min(0, -1) is
            // -1, which is again no change.
            if (key == kVkDown) Select(window, *state, std::min<int>(state->selection + 1, static_cast<int>(state->items.size()) - 1), true);
            if (key == kVkUp && state->selection > 0) Select(window, *state, state->selection - 1, true);
            return 0;
        }
        case kWmLButtonDown: {
            DeviceContext measure;
            // The two extra pixels are the row spacing used in painting; both places must agree.
            int height = LineHeight(measure) + 2;
            int y = static_cast<std::int16_t>(lparam >> 16 & 0xFFFF);
            Rect client;
            System().GetClientRect(window, client);
            int first = FirstShownRow(*state, client.bottom, height);
            // The 1 skips the top frame. With rows of 15, first row 2 and y 32, (32 - 1) / 15 = 2
            // gives item 4. A click below the last item selects the last one.
            Select(window, *state, std::min<int>(first + (y - 1) / height, static_cast<int>(state->items.size()) - 1), true);
            return 0;
        }
        case kWmPaint: {
            bool focused = GetFocus() == window;
            PaintControl(window, [&](DeviceContext& context, const Rect& client) {
                context.FillRect(client, GetSysColor(kColorWindow));
                FrameRect(context, client, GetSysColor(focused ? kColorWindowFrame : kColorButtonShadow));
                int height = LineHeight(context) + 2;
                int first = FirstShownRow(*state, client.bottom, height);
                for (int i = first; i < static_cast<int>(state->items.size()); ++i) {
                    int top = 1 + (i - first) * height;
                    // Stops at the bottom frame; a row that begins above it is still drawn, even
                    // if only part of it fits.
                    if (top >= client.bottom - 1) break;
                    bool selected = i == state->selection;
                    if (selected) context.FillRect({1, top, client.right - 1, top + height}, GetSysColor(kColorHighlight));
                    context.SetTextColor(GetSysColor(selected ? kColorHighlightText : kColorWindowText));
                    const std::u16string& item = state->items[i].text;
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

// Packs the code above the low 16 bits of the id: code 1 from control 1001 gives 65536 + 1001 =
// 66537. The handle in lparam tells a control's report from a command made by the keyboard, which
// carries 0.
void NotifyParent(WindowHandle control, int code) {
    WindowHandle parent = System().GetParent(control);
    if (parent) SendMessage(parent, kWmCommand, static_cast<WParam>(code << 16 | (GetDlgCtrlId(control) & 0xFFFF)),
                            reinterpret_cast<LParam>(control));
}

// Draws four strips one pixel thick inside the rectangle. Right and bottom are exclusive, so the
// last column filled is right - 1.
void FrameRect(DeviceContext& context, const Rect& rect, std::uint32_t color) {
    context.FillRect({rect.left, rect.top, rect.right, rect.top + 1}, color);
    context.FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
    context.FillRect({rect.left, rect.top, rect.left + 1, rect.bottom}, color);
    context.FillRect({rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

int TextWidth(DeviceContext& context, const std::u16string& text) {
    return context.GetTextExtent(text.c_str(), static_cast<int>(text.size())).x;
}

// Measures a fixed sample with a tall letter and a descender, so the height does not depend on the
// text shown, only on the font selected in the context.
int LineHeight(DeviceContext& context) {
    return context.GetTextExtent(u"Ag", 2).y;
}

// Has to run before a dialog creates its controls, as CreateWindow finds their procedures by class
// name.
void RegisterControlClasses() {
    RegisterWindowClass({0, &StaticProc, kStaticClass});
    RegisterWindowClass({0, &ButtonProc, kButtonClass});
    RegisterWindowClass({0, &EditProc, kEditClass});
    RegisterWindowClass({0, &ListBoxProc, kListBoxClass});
    RegisterListViewClass();
    RegisterUpDownClass();
}

void SetControlId(WindowHandle control, int id) {
    System().SetWindowId(control, id);
}

// Answers 0 when there is no window system, so 0 cannot be told from a control whose id is 0.
int GetDlgCtrlId(WindowHandle control) {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->GetWindowId(control) : 0;
}

}  // namespace host
