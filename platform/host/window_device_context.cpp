#include "platform/host/window_device_context.h"

#include <algorithm>

#include "platform/host/window_system.h"

namespace host {

std::unique_ptr<DeviceContext> GetWindowDeviceContext(WindowHandle window) {
    WindowSystem* system = WindowSystem::Current();
    Rect area;
    if (!system || !system->GetWindowRect(window, area)) return nullptr;
    // Each ancestor moves the area by its own position and cuts it to itself.
    Rect visible{area.left, area.top, area.right, area.bottom};
    for (WindowHandle parent = system->GetParent(window); parent; parent = system->GetParent(parent)) {
        Rect parent_rect;
        if (!system->GetWindowRect(parent, parent_rect)) return nullptr;
        int dx = parent_rect.left;
        int dy = parent_rect.top;
        area = {area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
        visible = {std::max(visible.left + dx, parent_rect.left), std::max(visible.top + dy, parent_rect.top),
                   std::min(visible.right + dx, parent_rect.right), std::min(visible.bottom + dy, parent_rect.bottom)};
    }
    auto context = std::make_unique<DeviceContext>(system->framebuffer(), area);
    context->RestrictArea({visible.left - area.left, visible.top - area.top, visible.right - area.left,
                                visible.bottom - area.top});
    return context;
}

}  // namespace host
