/*
 * Registers a window class whose windows keep their buddy's handle in the window user data. A left
 * press picks a half of the client area and moves the buddy's selection by one through messages.
 * Painting splits the client at the same middle, so the arrow drawn and the direction taken agree.
 */
#include "platform/host/up_down.h"

#include "platform/host/control_painting.h"
#include "platform/host/dialog_box.h"
#include "platform/host/system_metrics.h"
#include "platform/host/window_messages.h"

namespace host {

namespace {

constexpr int kSelectionChanged = 1;

// Steps the buddy list box's selection, wrapping, and tells the list box's
// parent as a user's choice would.
void Step(WindowHandle window, int step) {
    auto buddy = reinterpret_cast<WindowHandle>(GetWindowUserData(window));
    // The buddy may have been destroyed since its handle was stored.
    if (!buddy || !IsWindow(buddy)) return;
    int count = static_cast<int>(SendMessage(buddy, kLbGetCount, 0, 0));
    if (count <= 0) return;
    int current = static_cast<int>(SendMessage(buddy, kLbGetCurSel, 0, 0));
    // Adding count keeps the result from being negative: with 5 entries, 0 - 1 gives -1 % 5 + 5 =
    // 4, and 4 + 1 gives 0. With nothing selected, both arrows pick entry 0.
    int next = ((current < 0 ? 0 : current + step) % count + count) % count;
    SendMessage(buddy, kLbSetCurSel, static_cast<WParam>(next), 0);
    NotifyParent(buddy, kSelectionChanged);
}

// Draws pixel columns from the tip on, each two pixels taller than the last: a box 20 high gives 5
// columns of 1, 3, 5, 7 and 9 pixels.
void DrawArrow(DeviceContext& context, const Rect& box, bool left) {
    int middle = (box.top + box.bottom) / 2;
    int size = std::max(2, (box.bottom - box.top) / 4);
    int centre = (box.left + box.right) / 2;
    for (int i = 0; i < size; ++i) {
        int x = left ? centre - size / 2 + i : centre + size / 2 - i;
        context.FillRect({x, middle - i, x + 1, middle + i + 1}, GetSysColor(kColorButtonText));
    }
}

LResult UpDownProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    switch (message) {
        case kUdmSetBuddy:
            return SetWindowUserData(window, static_cast<LParam>(wparam));
        case kUdmGetBuddy:
            return GetWindowUserData(window);
        case kWmLButtonDown: {
            Rect client;
            System().GetClientRect(window, client);
            // The low word is a signed coordinate, so the cast keeps a negative x negative.
            int x = static_cast<std::int16_t>(lparam & 0xFFFF);
            Step(window, x < client.right / 2 ? -1 : 1);
            return 0;
        }
        case kWmPaint:
            PaintControl(window, [](DeviceContext& context, const Rect& client) {
                int half = client.right / 2;
                for (const Rect& box : {Rect{0, 0, half, client.bottom}, Rect{half, 0, client.right, client.bottom}}) {
                    context.FillRect(box, GetSysColor(kColorButtonFace));
                    FrameRect(context, box, GetSysColor(kColorButtonShadow));
                    DrawArrow(context, box, box.left == 0);
                }
            });
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

void RegisterUpDownClass() {
    RegisterWindowClass({0, &UpDownProc, kUpDownClass});
}

}  // namespace host
