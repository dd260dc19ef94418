/*
 * Makes a drawing context whose origin is a window's screen corner and whose clip is its screen
 * rectangle cut down by each ancestor's.
 */
#include "platform/host/window_device_context.h"

#include <algorithm>

#include "platform/host/window_system.h"

namespace host {

std::unique_ptr<DeviceContext> GetWindowDeviceContext(WindowHandle window) {
    WindowSystem* system = WindowSystem::Current();
    Rect area;
    if (!system || !system->GetScreenRect(window, area)) return nullptr;
    // Drawing stays inside every ancestor too.
    Rect visible = area;
    for (WindowHandle parent = system->GetParent(window); parent; parent = system->GetParent(parent)) {
        Rect parent_area;
        // Without this ancestor's rectangle the clip would be too wide.
        if (!system->GetScreenRect(parent, parent_area)) return nullptr;
        visible = {std::max(visible.left, parent_area.left), std::max(visible.top, parent_area.top),
                   std::min(visible.right, parent_area.right), std::min(visible.bottom, parent_area.bottom)};
    }
    auto context = std::make_unique<DeviceContext>(system->GetFramebuffer(), area);
    // The clip is relative to the window: with its left at 100 and the visible part from 120, it
    // starts at 20.
    context->RestrictArea({visible.left - area.left, visible.top - area.top, visible.right - area.left,
                           visible.bottom - area.top});
    return context;
}

}  // namespace host
