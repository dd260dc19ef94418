#pragma once

#include <cstdint>

#include "render/device/drawing_device.h"

namespace velka {

// Makes a widget colour (0x00BBGGRR, the top byte ignored) the device's
// current colour.
inline void SetDeviceColor(DrawingDevice* device, std::uint32_t color) {
    device->SetColor(static_cast<int>(color & 0xFF), static_cast<int>(color >> 8 & 0xFF),
                     static_cast<int>(color >> 16 & 0xFF));
}

// Fills a rectangle of document units in a widget colour.
inline void FillWithColor(DrawingDevice* device, int x, int y, int width, int height, std::uint32_t color) {
    device->FillRectWithColor(x, y, width, height, static_cast<std::int32_t>(color & 0xFFFFFF));
}

}  // namespace velka
