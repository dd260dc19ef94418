// Fills, rectangles, ellipses, lines and inverted frames.

#include "platform/graphics/color_value.h"
#include "platform/graphics/painter.h"
#include "render/device/drawing_device.h"

namespace velka {

// Draws shapes through painter_ and does nothing while there is none. ToScreenArea adds the view
// offset, subtracts the scroll position and then scales, so with no offset and a scroll of 100, a
// top of 130 becomes 30 and, at 200 percent, pixel 60. The plain shapes take whatever color the
// painter has, while FillRectWithColor sets its own for one fill.
PlatformRect DrawingDevice::ToScreenArea(const PlatformRect& rect) const {
    return ToScreenRect(rect.x + view_offset_x_ - scroll_x_, rect.y + view_offset_y_ - scroll_y_, rect.width,
                        rect.height);
}

void DrawingDevice::FillRectWithColor(int x, int y, int width, int height, std::int32_t color) {
    if (!painter_ || color == kNoColor) return;
    PlatformRect rect =
        ToScreenRectSized(x + view_offset_x_ - scroll_x_, y + view_offset_y_ - scroll_y_, width, height);
    if (color == kInvertColor) {
        painter_->InvertRect(rect);
        return;
    }
    std::uint32_t use = color == kCurrentColor ? current_color_ : static_cast<std::uint32_t>(ResolveColor(color));
    // The lowest byte is passed first: 0x336699 gives 0x99, 0x66, 0x33.
    painter_->SetColor(use & 0xFF, use >> 8 & 0xFF, use >> 16 & 0xFF, 255);
    painter_->FillRect(rect);
    // The fill changed the painter's color, and later shapes rely on the device's own.
    ApplyColor();
}

void DrawingDevice::FillRect(const PlatformRect& rect) {
    if (painter_) painter_->FillRect(ToScreenArea(rect));
}

void DrawingDevice::DrawRect(const PlatformRect& rect) {
    if (painter_) painter_->DrawRect(ToScreenArea(rect));
}

void DrawingDevice::InvertRect(const PlatformRect& rect) {
    if (painter_) painter_->InvertRect(ToScreenArea(rect));
}

void DrawingDevice::FillEllipse(const PlatformRect& rect) {
    if (painter_) painter_->FillEllipse(ToScreenArea(rect));
}

void DrawingDevice::DrawEllipse(int x, int y, int width, int height) {
    if (painter_) painter_->DrawEllipse(ToScreenArea({x, y, width, height}));
}

void DrawingDevice::DrawLine(PlatformPoint from, PlatformPoint to, int width) {
    if (!painter_) return;
    painter_->DrawLine(DocumentToScreen(from.x, from.y), DocumentToScreen(to.x, to.y), ToScreenWidth(width));
}

void DrawingDevice::DrawAxisLine(PlatformPoint point, int length, bool vertical, int width) {
    if (!painter_) return;
    // The painter's flag means the opposite of vertical, hence the negation.
    painter_->DrawAxisLine(DocumentToScreen(point.x, point.y), ToScreenLength(length), !vertical,
                           ToScreenWidth(width));
}

void DrawingDevice::InvertFrame(const PlatformRect& rect, int frame_width) {
    // Neither scroll position nor view offset is applied, so the rectangle is relative to the
    // view; frame_width is passed on unscaled.
    if (painter_) painter_->InvertFrame(ToScreenRect(rect.x, rect.y, rect.width, rect.height), frame_width);
}

void DrawingDevice::InvertViewFrame() {
    // These sizes are already screen pixels and are not scaled again.
    if (is_frame_ && painter_)
        painter_->InvertFrame({0, 0, GetWidthWithoutScrollbar(), GetHeightWithoutScrollbar()}, 1);
}

}  // namespace velka
