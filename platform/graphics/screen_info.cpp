/*
 * Answers questions about the screen from two sources: size, depth, planes and dots per inch are
 * capabilities of the object's own memory context, while the work area comes from the window
 * system's configuration. Bitmap memory sizes are worked out by DibBitmap.
 */
#include "platform/graphics/screen_info.h"

#include "core/status.h"
#include "platform/graphics/dib_bitmap.h"
#include "platform/host/window_system.h"

namespace velka {

int ScreenInfo::Init() {
    return kStatusOk;
}

int ScreenInfo::GetWidth() {
    return context_.GetDeviceCaps(host::DeviceCap::kHorzRes);
}

int ScreenInfo::GetHeight() {
    return context_.GetDeviceCaps(host::DeviceCap::kVertRes);
}

int ScreenInfo::GetWorkArea(PlatformRect& out, int, int, int work) {
    // The device has one monitor: the screen, whose task bar takes its top.
    host::WindowSystem* system = host::WindowSystem::Current();
    if (!system) return 0;
    const host::DeviceConfig& config = system->Config();
    int top = work ? config.taskbar_height : 0;
    // On a 480 x 800 screen with a task bar of 24, the work area is 0, 24, 480, 776. It starts at
    // x 0, so the screen width returned below is also its right edge.
    out = {0, top, config.screen_width, config.screen_height - top};
    return config.screen_width;
}

int ScreenInfo::GetBitsPerPixel() {
    return context_.GetDeviceCaps(host::DeviceCap::kBitsPixel) & 0xFF;
}

int ScreenInfo::GetPlanes() {
    return context_.GetDeviceCaps(host::DeviceCap::kPlanes) & 0xFF;
}

void ScreenInfo::GetDpi(int& x, int& y) {
    x = context_.GetDeviceCaps(host::DeviceCap::kLogPixelsX);
    y = context_.GetDeviceCaps(host::DeviceCap::kLogPixelsY);
}

std::int64_t ScreenInfo::GetBitmapMemorySize(int width, int height, int has_transparent_index, int has_alpha,
                                              int indexed_bits) {
    return DibBitmap::MemorySize(width, height, has_transparent_index, has_alpha, indexed_bits);
}

}  // namespace velka
