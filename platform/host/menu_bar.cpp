/*
 * Creates and runs a two-button bar window at the bottom of the screen. CreateMenuBar attaches a
 * record with the owner, the buttons and the menu to the window's user data, and the lookup
 * functions reach it again through the window handle. A tap is turned into a button index by the
 * half it falls in, and the press then posts the button's command to the owner. The window
 * procedure paints from the same record and frees it when the window is destroyed.
 */
#include "platform/host/menu_bar.h"

#include "platform/host/device_context.h"
#include "platform/host/region.h"
#include "platform/host/system_metrics.h"
#include "platform/host/window_device_context.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"

namespace host {

namespace {

// Belongs to the bar window and is deleted at kWmDestroy together with the menu, so pointers from
// GetMenuBarMenu end with the bar.
struct MenuBarRecord {
    WindowHandle owner = nullptr;
    std::vector<MenuBarButton> buttons;
    std::unique_ptr<Menu> menu;
};

MenuBarRecord* RecordOf(WindowHandle bar) {
    // The class is checked before the cast, because the user data of another class's window need
    // not be a MenuBarRecord.
    if (GetClassName(bar) != kMenuBarClass) return nullptr;
    return reinterpret_cast<MenuBarRecord*>(GetWindowUserData(bar));
}

std::uint32_t Color(SystemColor index) {
    return GetSysColor(index);
}

// The bar: a face-coloured strip with a line along its top, each button's
// text centred in its half and a line between the halves.
void DrawBar(DeviceContext& context, const MenuBarRecord& record, const Rect& client) {
    int width = client.right - client.left;
    context.FillRect(client, Color(kColorButtonFace));
    context.FillRect({0, 0, width, 1}, Color(kColorButtonShadow));
    if (record.buttons.size() > 1) context.FillRect({width / 2, 4, width / 2 + 1, client.bottom - 3}, Color(kColorButtonShadow));
    context.SetBkMode(BackgroundMode::kTransparent);
    context.SetTextColor(Color(kColorButtonText));
    int count = static_cast<int>(record.buttons.size());
    for (int index = 0; index < count && index < 2; ++index) {
        const std::u16string& text = record.buttons[index].text;
        Point extent = context.GetTextExtent(text.c_str(), static_cast<int>(text.size()));
        // With a width of 240 the second half starts at 120, and a text 40 wide is drawn at 120 +
        // (120 - 40) / 2 = 160. A single button still uses just the left half.
        int half_left = index * width / 2;
        int x = half_left + (width / 2 - extent.x) / 2;
        // The 1 leaves out the line along the top, so the text is centred in the rest of the
        // height.
        int y = 1 + (client.bottom - 1 - extent.y) / 2;
        context.TextOut(x, y, text.c_str(), static_cast<int>(text.size()));
    }
}

LResult MenuBarProcedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    WindowSystem* system = WindowSystem::Current();
    MenuBarRecord* record = reinterpret_cast<MenuBarRecord*>(GetWindowUserData(window));
    switch (message) {
        case kWmPaint: {
            Region update;
            system->BeginPaint(window, update);
            Rect client;
            if (!record || !system->GetClientRect(window, client)) return 0;
            // Draws the complete bar once for each rectangle to be updated, with a fresh context
            // restricted to that rectangle, so pixels outside the update region stay as they are.
            for (const Rect& rect : update.Rects()) {
                std::unique_ptr<DeviceContext> context = GetWindowDeviceContext(window);
                if (!context) return 0;
                context->RestrictArea(rect);
                DrawBar(*context, *record, client);
            }
            return 0;
        }
        case kWmLButtonUp: {
            Rect client;
            if (!system->GetClientRect(window, client) || client.right <= 0) return 0;
            int x = static_cast<std::int16_t>(lparam & 0xFFFF);
            // In a bar 240 wide, x 119 presses button 0 and x 120 button 1. A half without a
            // button is refused by the index check there.
            PressMenuBarButton(window, x < client.right / 2 ? 0 : 1);
            return 0;
        }
        case kWmDestroy:
            // Cleared before the delete, so later lookups through RecordOf find null instead of a
            // freed record.
            SetWindowUserData(window, 0);
            delete record;
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

int GlobalMenuBarHeight() {
    WindowSystem* system = WindowSystem::Current();
    return system ? system->Config().menu_bar_height : 0;
}

WindowHandle CreateMenuBar(WindowHandle owner, std::vector<MenuBarButton> buttons, std::unique_ptr<Menu> menu) {
    WindowSystem* system = WindowSystem::Current();
    if (!system || !IsWindow(owner)) return nullptr;
    // Registered with the first bar of each window system; a second
    // registration is refused and changes nothing.
    WindowClass window_class{0, &MenuBarProcedure, kMenuBarClass};
    RegisterWindowClass(window_class);
    Rect work = system->GetWorkArea();
    // Created without a visible style. The record can be attached only once the handle exists, so
    // messages handled during creation find none; the bar is shown after that. On failure the
    // buttons and the menu are released with the parameters.
    WindowHandle bar = CreateWindow(0, kMenuBarClass, u"", kWsPopup, 0, work.bottom, system->Config().screen_width,
                                    GlobalMenuBarHeight(), owner, nullptr);
    if (!bar) return nullptr;
    auto* record = new MenuBarRecord{owner, std::move(buttons), std::move(menu)};
    SetWindowUserData(bar, reinterpret_cast<LParam>(record));
    system->SetWindowPos(bar, kHwndTop, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate | kSwpShowWindow);
    return bar;
}

WindowHandle FindMenuBar(WindowHandle owner) {
    WindowSystem* system = WindowSystem::Current();
    if (!system || !owner) return nullptr;
    return system->FindOwnedWindow(owner, kMenuBarClass);
}

Menu* GetMenuBarMenu(WindowHandle bar) {
    MenuBarRecord* record = RecordOf(bar);
    return record ? record->menu.get() : nullptr;
}

// Changes the first button with the command and invalidates the bar, so the new text appears with
// the next paint.
bool SetMenuBarButtonText(WindowHandle bar, unsigned command, const std::u16string& text) {
    MenuBarRecord* record = RecordOf(bar);
    if (!record) return false;
    for (MenuBarButton& button : record->buttons) {
        if (button.command != command) continue;
        button.text = text;
        WindowSystem::Current()->InvalidateRect(bar, nullptr);
        return true;
    }
    return false;
}

std::u16string GetMenuBarButtonText(WindowHandle bar, unsigned command) {
    MenuBarRecord* record = RecordOf(bar);
    if (record)
        for (const MenuBarButton& button : record->buttons)
            if (button.command == command) return button.text;
    return {};
}

// Needs no tap, so other code can press a button through it. True means that the button exists
// and, unless it is a drop-down, that its command was posted.
bool PressMenuBarButton(WindowHandle bar, int index) {
    MenuBarRecord* record = RecordOf(bar);
    if (!record || index < 0 || index >= static_cast<int>(record->buttons.size())) return false;
    const MenuBarButton& button = record->buttons[index];
    // A drop-down button's commands come from its popup's items.
    if (button.dropdown) return true;
    // Posted rather than sent, so the owner handles the command from its message queue and not
    // inside this call.
    return PostMessage(record->owner, kWmCommand, button.command, 0);
}

}  // namespace host
