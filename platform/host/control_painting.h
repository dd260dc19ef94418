#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/device_context.h"
#include "platform/host/region.h"
#include "platform/host/window_device_context.h"
#include "platform/host/window_system.h"

namespace host {

// What the dialog manager's controls share: telling the parent, painting
// the update region and measuring text.

// WM_COMMAND to the parent with the control's id and the code.
void NotifyParent(WindowHandle control, int code);

// Paints the update region part by part with the drawing function, which
// takes the context and the client rectangle.
template <typename Draw>
void PaintControl(WindowHandle window, Draw draw) {
    WindowSystem& system = *WindowSystem::Current();
    Region update;
    system.BeginPaint(window, update);
    Rect client;
    if (!system.GetClientRect(window, client)) return;
    for (const Rect& part : update.Rects()) {
        std::unique_ptr<DeviceContext> context = GetWindowDeviceContext(window);
        if (!context) return;
        context->RestrictArea(part);
        context->SetBkMode(BackgroundMode::kTransparent);
        draw(*context, client);
    }
}

// A one-pixel frame just inside the rectangle.
void FrameRect(DeviceContext& context, const Rect& rect, std::uint32_t color);
int TextWidth(DeviceContext& context, const std::u16string& text);
int LineHeight(DeviceContext& context);

}  // namespace host
