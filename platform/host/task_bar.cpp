#include "platform/host/task_bar.h"

#include <cstdio>
#include <ctime>

#include "platform/host/control_painting.h"
#include "platform/host/system_metrics.h"
#include "platform/host/utf16.h"
#include "platform/host/window_messages.h"

namespace host {

namespace {

constexpr unsigned kClockTimer = 1;
// The clock is checked this often; the bar repaints when the minute changes.
constexpr std::uint32_t kClockCheckMs = 1000;

// The caption the bar shows: the foreground window's, else its owner's (a
// dialog without a title stands for the window it belongs to).
std::u16string ForegroundCaption(WindowSystem& system) {
    WindowHandle window = system.GetForegroundWindow();
    while (window) {
        std::u16string text = system.GetWindowText(window);
        if (!text.empty()) return text;
        window = system.GetOwner(window);
    }
    return {};
}

// A band in the active caption colour: the caption from the left edge,
// cut short with an ellipsis where it would run into the time at the right.
void DrawBand(DeviceContext& context, const Rect& client, const std::u16string& caption, const std::u16string& clock) {
    int height = client.bottom - client.top;
    int margin = height / 4;
    context.FillRect(client, GetSysColor(kColorActiveCaption));
    context.SetTextColor(GetSysColor(kColorCaptionText));
    Point clock_extent = context.GetTextExtent(clock.c_str(), static_cast<int>(clock.size()));
    int clock_x = client.right - margin - clock_extent.x;
    context.TextOut(clock_x, (height - clock_extent.y) / 2, clock.c_str(), static_cast<int>(clock.size()));
    int room = clock_x - 2 * margin;
    std::u16string shown = caption;
    auto width_of = [&](const std::u16string& text) {
        return context.GetTextExtent(text.c_str(), static_cast<int>(text.size())).x;
    };
    if (width_of(shown) > room) {
        while (!shown.empty() && width_of(shown + u"...") > room) shown.pop_back();
        shown += u"...";
    }
    Point extent = context.GetTextExtent(shown.c_str(), static_cast<int>(shown.size()));
    context.TextOut(margin, (height - extent.y) / 2, shown.c_str(), static_cast<int>(shown.size()));
}

// What the bar keeps: the clock text last painted, so that the timer
// repaints only when it changes.
struct TaskBarRecord {
    std::u16string painted_clock;
};

LResult TaskBarProcedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    WindowSystem* system = WindowSystem::Current();
    auto* record = reinterpret_cast<TaskBarRecord*>(GetWindowUserData(window));
    switch (message) {
        case kWmPaint: {
            std::u16string caption = ForegroundCaption(*system);
            std::u16string clock = TaskBarClockText();
            if (record) record->painted_clock = clock;
            PaintControl(window, [&](DeviceContext& context, const Rect& client) {
                DrawBand(context, client, caption, clock);
            });
            return 0;
        }
        case kWmTimer:
            if (record && TaskBarClockText() != record->painted_clock) system->InvalidateRect(window, nullptr);
            return 0;
        case kWmDestroy:
            SetWindowUserData(window, 0);
            delete record;
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

std::u16string TaskBarClockText() {
    WindowSystem* system = WindowSystem::Current();
    if (system && !system->Config().clock.empty()) return FromUtf8(system->Config().clock);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
    return FromUtf8(text);
}

WindowHandle CreateTaskBar() {
    WindowSystem* system = WindowSystem::Current();
    if (!system || system->Config().taskbar_height <= 0) return nullptr;
    if (system->FindWindow(kTaskBarClass, nullptr)) return nullptr;
    WindowClass window_class{0, &TaskBarProcedure, kTaskBarClass};
    RegisterWindowClass(window_class);
    WindowHandle bar = CreateWindow(kWsExTopmost | kWsExNoActivate, kTaskBarClass, u"", kWsPopup, 0, 0,
                                    system->Config().screen_width, system->Config().taskbar_height, nullptr, nullptr);
    if (!bar) return nullptr;
    SetWindowUserData(bar, reinterpret_cast<LParam>(new TaskBarRecord));
    // A fixed clock never changes: no timer then.
    if (system->Config().clock.empty()) system->SetTimer(bar, kClockTimer, kClockCheckMs);
    system->SetWindowPos(bar, kHwndTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate | kSwpShowWindow);
    return bar;
}

}  // namespace host
