// Conversions between document units and screen pixels.

#include "render/device/drawing_device.h"

namespace velka {

// At any zoom but 100 the result is at least 1, so thin lines do not vanish.
int DrawingDevice::ToScreenWidth(int v) const {
    if (zoom_ == 100) return v;
    int width = (v * zoom_ + zoom_ / 2) / 100;
    return width < 1 ? 1 : width;
}

// Scales both edges and takes the difference, so rectangles that touch in the document touch on
// screen. At zoom 150, x 1 and width 1 give 1 to 3, and a neighbour at x 2 starts at 3.
PlatformRect DrawingDevice::ToScreenRect(int x, int y, int width, int height) const {
    if (zoom_ == 100) return {x, y, width, height};
    int left = x * zoom_ / 100;
    int top = y * zoom_ / 100;
    int scaled_width = (x + width) * zoom_ / 100 - left;
    int scaled_height = (y + height) * zoom_ / 100 - top;
    if (scaled_width == 0 && width != 0) scaled_width = 1;
    if (scaled_height == 0 && height != 0) scaled_height = 1;
    return {left, top, scaled_width, scaled_height};
}

// Scales the size by itself, so it does not depend on the position: width 1 at zoom 150 is 1 pixel
// everywhere.
PlatformRect DrawingDevice::ToScreenRectSized(int x, int y, int width, int height) const {
    if (zoom_ == 100) return {x, y, width, height};
    PlatformRect rect{x * zoom_ / 100, y * zoom_ / 100, width * zoom_ / 100, height * zoom_ / 100};
    if (rect.width == 0 && width != 0) rect.width = 1;
    if (rect.height == 0 && height >= 1) rect.height = 1;
    return rect;
}

PlatformRect DrawingDevice::ToDocumentRect(int x, int y, int width, int height) const {
    return {ToDocumentLength(x), ToDocumentLength(y), ToDocumentLength(width), ToDocumentLength(height)};
}

PlatformPoint DrawingDevice::DocumentToScreen(int x, int y) const {
    return ToScreenPoint(x + view_offset_x_ - scroll_x_, y + view_offset_y_ - scroll_y_);
}

// Changes position itself: with a step of 10, 37 becomes 30 and the result is 3.
int DrawingDevice::RoundDownToScrollStep(int& position) const {
    int steps = position / scroll_step_;
    position = scroll_step_ * steps;
    return steps;
}

// With a step of 10, 31 becomes 40 and 30 stays 30.
int DrawingDevice::RoundUpToScrollStep(int length) const {
    return scroll_step_ * ((length + scroll_step_ - 1) / scroll_step_);
}

}  // namespace velka
