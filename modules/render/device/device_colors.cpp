// Colours, the background and the default font of the drawing device.

#include "platform/graphics/color_value.h"
#include "platform/graphics/painter.h"
#include "render/device/avoid_flicker.h"
#include "render/device/color_triple.h"
#include "render/device/drawing_device.h"
#include "render/fonts/style_table_port.h"

namespace velka {

// The current colour keeps red in its lowest byte and blue in its third.
void DrawingDevice::ApplyColor() {
    if (painter_)
        painter_->SetColor(current_color_ & 0xFF, current_color_ >> 8 & 0xFF, current_color_ >> 16 & 0xFF, 255);
}

Painter* DrawingDevice::ExchangePainter(Painter* painter) {
    Painter* previous = painter_;
    painter_ = painter;
    // The new painter has not been given this device's colour and font, so both are set again. A
    // null painter is accepted and detaches the device.
    ApplyColor();
    if (painter_ && current_font_) painter_->SetFont(current_font_);
    return previous;
}

void DrawingDevice::SetColor(int red, int green, int blue) {
    current_color_ = static_cast<std::uint32_t>(MakeRgb(red & 0xFF, green & 0xFF, blue & 0xFF));
    ApplyColor();
}

void DrawingDevice::SetColorValue(std::int32_t style_color) {
    auto color = static_cast<std::uint32_t>(ResolveColor(style_color));
    // Without a painter the current colour stays as it was, whereas SetColor stores it even then.
    if (!painter_) return;
    current_color_ = color & 0xFFFFFF;
    ApplyColor();
}

void DrawingDevice::SetBackgroundColor(std::int32_t style_color) {
    auto color = static_cast<std::uint32_t>(ResolveColor(style_color)) & 0xFFFFFF;
    // The early return needs the default to be off: while it is on, background_color_ may equal
    // the new colour without being the one painted.
    if (color == background_color_ && !use_default_background_) return;
    ColorTriple shades;
    shades.SetColor(color);
    background_color_ = color;
    dark_shade_ = shades.Dark();
    light_shade_ = shades.Light();
    use_default_background_ = false;
}

void DrawingDevice::FillBackground(int x1, int y1, int x2, int y2) {
    if (!painter_) return;
    // The corners are inclusive, so x1 = 0 and x2 = 9 fill 10 units.
    PlatformRect rect = ToScreenRect(x1 + view_offset_x_ - scroll_x_, y1 + view_offset_y_ - scroll_y_, x2 - x1 + 1,
                                     y2 - y1 + 1);
    // The default is looked up at each fill, so a later change to it shows without a call on this
    // device.
    std::uint32_t color = use_default_background_ ? DefaultBackgroundColors().Color() : background_color_;
    painter_->SetColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF, 255);
    painter_->FillRect(rect);
    ApplyColor();
}

void DrawingDevice::ResetFontAndColor() {
    // With the preference off and no default description from the style table, the previous font
    // description stays in place.
    if (AvoidFlicker()) font_description_ = kDefaultFontDescription;
    StyleTablePort* table = GetStyleTablePort();
    const FontDescription* base = table ? table->GetDefaultFontDescription() : nullptr;
    if (base) {
        font_description_.Assign(*base);
        current_font_number_ = base->font_number;
    }
    SetColor(0, 0, 0);
    extra_spacing_ = 0;
    SetViewOffset(0, 0);
}

}  // namespace velka
