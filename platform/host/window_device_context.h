#pragma once

#include <memory>

#include "platform/host/device_context.h"
#include "platform/host/host_types.h"

namespace host {

// A drawing context on the framebuffer for a window: logical 0, 0 is the
// window's top-left corner and drawing stays inside the window and inside
// each of its ancestors. Null without a current window system or for a window that does
// not exist.
std::unique_ptr<DeviceContext> GetWindowDeviceContext(WindowHandle window);

}  // namespace host
