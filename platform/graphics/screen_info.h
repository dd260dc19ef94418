#pragma once

#include <cstdint>

#include "platform/graphics/platform_rect.h"
#include "platform/host/device_context.h"

namespace velka {

// The screen's size, colour depth, planes and dots per inch, and the full
// and work areas of the monitor at a point. Core start-up keeps one; the
// drawing device makes temporary ones.
class ScreenInfo {
public:
    ScreenInfo() = default;
    virtual ~ScreenInfo() = default;
    ScreenInfo(const ScreenInfo&) = delete;
    ScreenInfo& operator=(const ScreenInfo&) = delete;

    // Run by the factory: 0.
    [[nodiscard]] int Init();
    virtual int GetWidth();
    virtual int GetHeight();
    // The work area (without the task bar) when `work` is set, else the whole
    // monitor nearest to x, y, as x, y, width, height: the area's right
    // edge, or 0 (rectangle untouched) without a monitor.
    virtual int GetWorkArea(PlatformRect& out, int x, int y, int work);
    virtual int GetBitsPerPixel();
    virtual int GetPlanes();
    virtual void GetDpi(int& x, int& y);
    // The pixel-memory size of a DibBitmap of these parameters.
    virtual std::int64_t GetBitmapMemorySize(int width, int height, int has_transparent_index, int has_alpha,
                                             int indexed_bits);

    // A memory context compatible with the screen, owned by this object.
    host::DeviceContext* GetDeviceContext() { return &context_; }

private:
    host::DeviceContext context_;
};

// Made by core start-up, deleted by core shut-down.
inline ScreenInfo* GlobalScreenInfo = nullptr;

}  // namespace velka
