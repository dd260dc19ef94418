/*
 * Draws buttons, edits, text areas, radio and check marks and scrollbar parts out of filled
 * rectangles, lines, ellipses and widget text. BeginPaint has to run first, because it stores the
 * device, the widget and the colours that the Draw methods and their helpers read. A Draw method
 * returns 1 whether it painted or not, and paints nothing without a device. Edges are built from
 * Frame, a thin ring in two colours; two rings, one inside the other, make a raised or sunken
 * edge. Arrow heads and check marks are laid out in screen pixels instead.
 */
#include "forms/painter/default_widget_painter.h"

#include <algorithm>

#include "core/status.h"
#include "forms/buttons/button_widget.h"
#include "forms/edit/edit_widget.h"
#include "forms/painter/device_color.h"
#include "forms/painter/widget_metrics.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/textarea/text_area_widget.h"
#include "platform/graphics/painter.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

constexpr std::uint32_t kBlack = 0;
// The box of a radio button or check box, and the gap to its label.
constexpr int kMarkBox = 13;
constexpr int kLabelGap = 6;

PlatformRect Shrink(const PlatformRect& rect, int by) {
    return {rect.x + by, rect.y + by, rect.width - 2 * by, rect.height - 2 * by};
}

// The top byte is masked out, so colours that differ only there count as equal.
bool SameColor(std::uint32_t a, std::uint32_t b) {
    return (a & 0xFFFFFF) == (b & 0xFFFFFF);
}

}  // namespace

void DefaultWidgetPainter::BeginPaint(DrawingDevice* device, Widget* widget) {
    device_ = device;
    widget_ = widget;
    face_ = WidgetMetrics::GetColor(kColorFace);
    light_ = WidgetMetrics::GetColor(kColorLight);
    shadow_ = WidgetMetrics::GetColor(kColorShadow);
    dark_shadow_ = WidgetMetrics::GetColor(kColorDarkShadow);
    text_ = WidgetMetrics::GetColor(kColorText);
    bool enabled = widget && widget->IsEnabled();
    // The window colour is settled here, so BackgroundColor need not ask again whether the widget
    // is enabled. No widget counts as disabled.
    window_ = WidgetMetrics::GetColor(enabled ? kColorWindow : kColorDisabledWindow);
    colors_ = widget ? widget->GetColors() : WidgetColors{};
}

// A side of 8 gives 2 rows, 12 gives 3 and 16 gives 16 / 3 - 1 = 4. The formula starts with 3 at a
// side of 13, so the arrow never gets smaller as the side grows.
int DefaultWidgetPainter::ArrowRows(int smaller_side) {
    if (smaller_side < 9) return 2;
    if (smaller_side < 13) return 3;
    return smaller_side / 3 - 1;
}

std::uint32_t DefaultWidgetPainter::TextColor() const {
    // Grey wins over a foreground colour the widget has set for itself.
    if (widget_ && !widget_->IsEnabled()) return WidgetMetrics::GetColor(kColorGreyText);
    return colors_.foreground_is_default ? text_ : colors_.foreground;
}

std::uint32_t DefaultWidgetPainter::BackgroundColor() const {
    return colors_.background_is_default ? window_ : colors_.background;
}

ButtonWidget* DefaultWidgetPainter::Button() const {
    if (!widget_) return nullptr;
    int type = widget_->GetType();
    // The cast below is valid only for these types, so the type is tested first and callers have
    // to handle null.
    bool button = type == kWidgetTypeButton || type == kWidgetTypeRadioButton || type == kWidgetTypeCheckBox;
    return button ? static_cast<ButtonWidget*>(widget_) : nullptr;
}

ScrollbarPalette DefaultWidgetPainter::Palette() const {
    // The values are positional and must follow the field order of ScrollbarPalette. A scrollbar
    // widget may answer with a palette of its own; scrollbar parts of other widgets use these
    // defaults.
    ScrollbarPalette defaults{face_,  text_,   shadow_, dark_shadow_,
                              light_, face_, WidgetMetrics::GetColor(kColorScrollbarTrack)};
    if (widget_ && widget_->GetType() == kWidgetTypeScrollbar)
        return static_cast<const ScrollbarWidget*>(widget_)->GetPalette(defaults);
    return defaults;
}

// Frames and marks.

void DefaultWidgetPainter::Frame(const PlatformRect& rect, std::uint32_t top_left, std::uint32_t bottom_right) {
    if (rect.width <= 0 || rect.height <= 0) return;
    // The top and left lines stop one short, which gives the top right and bottom left corners to
    // the bottom_right colour.
    FillWithColor(device_, rect.x, rect.y, rect.width - 1, 1, top_left);
    FillWithColor(device_, rect.x, rect.y, 1, rect.height - 1, top_left);
    FillWithColor(device_, rect.x, rect.y + rect.height - 1, rect.width, 1, bottom_right);
    FillWithColor(device_, rect.x + rect.width - 1, rect.y, 1, rect.height, bottom_right);
}

void DefaultWidgetPainter::SunkenFrame(const PlatformRect& rect) {
    if (widget_ && widget_->IsFrameless()) return;
    Frame(rect, shadow_, light_);
    Frame(Shrink(rect, 1), dark_shadow_, face_);
}

void DefaultWidgetPainter::RaisedFrame(const PlatformRect& rect, std::uint32_t outer_top_left,
                                       std::uint32_t outer_bottom_right, std::uint32_t inner_top_left,
                                       std::uint32_t inner_bottom_right) {
    Frame(rect, outer_top_left, outer_bottom_right);
    Frame(Shrink(rect, 1), inner_top_left, inner_bottom_right);
}

void DefaultWidgetPainter::FocusRect(const PlatformRect& rect) {
    // At a width of 1 the left and right dots would be the same pixels, inverted twice and so back
    // to what they were.
    if (rect.width < 3 || rect.height < 3) return;
    // Only the dots inside the paint's clip, so a huge widget costs no
    // more than a small one.
    PlatformRect clip = device_->GetClipInDocument();
    clip.x += device_->GetScrollX() - device_->GetViewOffsetX();
    clip.y += device_->GetScrollY() - device_->GetViewOffsetY();
    auto dots = [](int from, int to, int low, int high, auto invert) {
        int start = std::max(from, low - 1);
        // Keeps the dots in step with the corner wherever the clip begins: with from at 10 and low
        // at 20, start is 19, an odd distance of 9, and moves to 20. Otherwise a widget painted in
        // parts would get dots where another part left gaps.
        start += (start - from) & 1;
        int stop = std::min(to, high + 1);
        for (int i = start; i < stop; i += 2) invert(i);
    };
    int right = rect.x + rect.width - 1;
    int bottom = rect.y + rect.height - 1;
    dots(rect.x + 1, right, clip.x, clip.x + clip.width, [&](int x) {
        device_->InvertRect({x, rect.y, 1, 1});
        device_->InvertRect({x, bottom, 1, 1});
    });
    dots(rect.y + 1, bottom, clip.y, clip.y + clip.height, [&](int y) {
        device_->InvertRect({rect.x, y, 1, 1});
        device_->InvertRect({right, y, 1, 1});
    });
}

void DefaultWidgetPainter::ScreenLine(int x, int y, int width, int height, std::uint32_t color) {
    Painter* painter = device_->GetPainter();
    if (!painter) return;
    SetDeviceColor(device_, color);
    painter->FillRect({x, y, width, height});
}

void DefaultWidgetPainter::ArrowHead(const PlatformRect& rect, int direction, std::uint32_t color) {
    // Both corners are converted and then subtracted, so the arrow is built from whole screen
    // pixels and its steps stay even at any zoom.
    PlatformPoint top_left = device_->DocumentToScreen(rect.x, rect.y);
    PlatformPoint bottom_right = device_->DocumentToScreen(rect.x + rect.width, rect.y + rect.height);
    int width = bottom_right.x - top_left.x;
    int height = bottom_right.y - top_left.y;
    int smaller = std::min(width, height);
    if (smaller <= 0) return;
    int rows = std::min(ArrowRows(smaller), smaller);
    int cx = top_left.x + width / 2;
    int cy = top_left.y + height / 2;
    int first = rows / 2 + 1;
    // Line i is 2 * i + 1 pixels long and i = 0 is the tip. With 4 rows the lengths are 1, 3, 5
    // and 7 and first is 3: an up arrow runs from cy - 3 down to cy, a down arrow from its tip at
    // cy + 1 up to cy - 2.
    for (int i = 0; i < rows; ++i) {
        int length = 2 * i + 1;
        switch (direction) {
            case kArrowUp: ScreenLine(cx - i - 1, cy - first + i, length, 1, color); break;
            case kArrowDown: ScreenLine(cx - i - 1, cy - first + rows - i, length, 1, color); break;
            case kArrowLeft: ScreenLine(cx - first + i, cy - i - 1, 1, length, color); break;
            default: ScreenLine(cx - first + rows - i, cy - i - 1, 1, length, color); break;
        }
    }
}

void DefaultWidgetPainter::CheckMark(const PlatformRect& whole, const PlatformRect& box, std::uint32_t color) {
    Painter* painter = device_->GetPainter();
    if (!painter) return;
    // At a scale of one, a 13 by 13 widget gives a thickness of 13 / 5 = 2, and a 50 by 50 one
    // gives 10, cut to 13 / 2 = 6. The inner max keeps the upper bound at 1 or more, as std::clamp
    // needs.
    PlatformRect screen = device_->ToScreenRect(whole.x, whole.y, whole.width, whole.height);
    // As thick as a fifth of the widget, never thicker than half its box.
    int thickness = std::clamp(std::min(screen.width, screen.height) / 5, 1,
                               std::max(device_->ToScreenLength(kMarkBox) / 2, 1));
    PlatformPoint corner = device_->DocumentToScreen(box.x + 5, box.y + 7);
    int short_arm = device_->ToScreenLength(2);
    int long_arm = device_->ToScreenLength(5);
    SetDeviceColor(device_, color);
    // Each pass draws the same two strokes one pixel lower, so the tick thickens downwards. At a
    // scale of one the first pass goes from (3, 5) to the corner (5, 7) and up to (10, 2), counted
    // from the box.
    for (int row = 0; row < thickness; ++row, ++corner.y) {
        painter->DrawLine({corner.x - short_arm, corner.y - short_arm}, corner, 1);
        painter->DrawLine(corner, {corner.x + long_arm, corner.y - long_arm}, 1);
    }
}

// Scrollbars.

void DefaultWidgetPainter::ArrowButton(const PlatformRect& rect, int direction, bool pressed,
                                       const ScrollbarPalette& palette, bool active) {
    FillWithColor(device_, rect.x, rect.y, rect.width, rect.height, palette.face);
    PlatformRect arrow = rect;
    // A pressed button swaps the bevel for a flat line, and its arrow moves one right and one
    // down.
    if (pressed) {
        Frame(rect, palette.shadow, palette.shadow);
        arrow.x += 1;
        arrow.y += 1;
    } else {
        RaisedFrame(rect, palette.light_3d, palette.dark_shadow, palette.highlight, palette.shadow);
    }
    if (active) {
        ArrowHead(arrow, direction, palette.arrow);
    } else {
        // The highlight copy goes first, one right and one down, and the shadow copy over it, so
        // that only a light rim shows and the arrow looks engraved.
        ArrowHead({arrow.x + 1, arrow.y + 1, arrow.width, arrow.height}, direction, palette.highlight);
        ArrowHead(arrow, direction, palette.shadow);
    }
}

int DefaultWidgetPainter::DrawScrollbarArrow(const PlatformRect& rect, int direction, bool pressed) {
    if (!device_ || rect.width <= 0 || rect.height <= 0) return 1;
    // A scrollbar widget has an active state of its own; for other widgets with scrollbar arrows,
    // being enabled decides.
    bool active = widget_->GetType() == kWidgetTypeScrollbar ? static_cast<ScrollbarWidget*>(widget_)->IsActive()
                                                              : widget_->IsEnabled();
    ArrowButton(rect, direction, pressed, Palette(), active);
    return 1;
}

int DefaultWidgetPainter::DrawScrollbarTrack(const PlatformRect& rect) {
    if (device_) FillWithColor(device_, rect.x, rect.y, rect.width, rect.height, Palette().track);
    return 1;
}

int DefaultWidgetPainter::DrawScrollbarThumb(const PlatformRect& rect) {
    if (!device_) return 1;
    // Only an active scrollbar widget gets a thumb; otherwise its place is filled like the track.
    bool active = widget_->GetType() == kWidgetTypeScrollbar && static_cast<ScrollbarWidget*>(widget_)->IsActive();
    if (!active) return DrawScrollbarTrack(rect);
    ScrollbarPalette palette = Palette();
    RaisedFrame(rect, palette.light_3d, palette.dark_shadow, palette.highlight, palette.shadow);
    PlatformRect inside = Shrink(rect, 2);
    FillWithColor(device_, inside.x, inside.y, inside.width, inside.height, palette.face);
    return 1;
}

// Buttons.

int DefaultWidgetPainter::DrawButton(const PlatformRect& rect, bool pressed, bool is_default) {
    ButtonWidget* button = Button();
    if (!device_ || !button) return 1;
    bool frameless = button->IsFrameless();
    PlatformRect area = rect;
    // Taken from rect and not from the area reduced below, so the label does not move when the
    // button becomes the default one.
    PlatformRect inner = frameless ? rect : Shrink(rect, 2);
    std::uint32_t face = colors_.background_is_default ? face_ : colors_.background;
    if (!frameless && is_default) {
        Frame(area, kBlack, kBlack);
        area = Shrink(area, 1);
    }
    if (!button->IsTransparent()) FillWithColor(device_, area.x, area.y, area.width, area.height, face);
    // After a failed push there is nothing to pop, hence the return before PopClipRect. The face
    // is already painted by then.
    if (device_->PushClipRect(area.x, area.y, area.width, area.height) != kStatusOk) return 1;
    if (pressed)
        SunkenFrame(area);
    else if (!frameless)
        RaisedFrame(area, face_, dark_shadow_, light_, shadow_);
    const std::int16_t* insets = button->GetInsets();
    // A pressed label moves one right and one down. The insets are used as left, top, right and
    // bottom: a framed button 80 wide with side insets of 4 leaves 80 - 4 - 8 = 68 for the label.
    int shift = pressed ? 1 : 0;
    button->Label().Draw(inner.x + insets[0] + shift, inner.y + insets[1] + shift, inner.width - insets[2] - insets[0],
                         inner.height - insets[3] - insets[1], device_, TextColor(), kNoCaret, kTruncateNone, false);
    if ((button->IsFocused(false) || button->IsHighlighted()) && button->ShowsFocus()) FocusRect(Shrink(area, 1));
    device_->PopClipRect();
    return 1;
}

int DefaultWidgetPainter::DrawEdit(const PlatformRect& rect) {
    if (!device_ || !widget_ || widget_->GetType() != kWidgetTypeEdit) return 1;
    auto* edit = static_cast<EditWidget*>(widget_);
    if (!edit->IsTransparent()) FillWithColor(device_, rect.x, rect.y, rect.width, rect.height, BackgroundColor());
    SunkenFrame(rect);
    PlatformRect content = WidgetMetrics::GetContentRect(edit, kWidgetTypeEdit, rect);
    // The clip comes after the frame, so it limits only the text, which the scroll offset can move
    // left past the content's edge.
    if (device_->PushClipRect(content.x, content.y, content.width, content.height) != kStatusOk) return 1;
    PlatformRect text = edit->GetTextRect();
    int caret = edit->IsCaretShown() ? edit->GetCaretPosition() : kNoCaret;
    edit->Text().Draw(text.x - edit->GetScrollOffset(), text.y, text.width, text.height, device_, TextColor(), caret,
                      kTruncateNone, false);
    device_->PopClipRect();
    return 1;
}

int DefaultWidgetPainter::DrawTextArea(const PlatformRect& rect) {
    if (!device_ || !widget_ || widget_->GetType() != kWidgetTypeTextArea) return 1;
    auto* area = static_cast<TextAreaWidget*>(widget_);
    PlatformRect view = area->GetViewRect();
    if (!area->IsTransparent()) FillWithColor(device_, view.x, view.y, view.width, view.height, BackgroundColor());
    SunkenFrame(rect);
    area->PaintText(TextColor());
    return 1;
}

void DefaultWidgetPainter::MarkColors(std::uint32_t& mark, std::uint32_t& inner) const {
    mark = TextColor();
    inner = BackgroundColor();
    // A mark in the colour of its box could not be seen. Callers draw the label in the changed
    // colour too.
    if (SameColor(mark, inner)) mark = kBlack;
}

PlatformRect DefaultWidgetPainter::MarkBox(const PlatformRect& rect, bool with_label) const {
    // In a height of 20 the box starts (20 - 13) / 2 = 3 below the top. Without a label it is
    // centred across the width as well.
    int y = rect.y + (rect.height - kMarkBox) / 2;
    int x = with_label ? rect.x : rect.x + (rect.width - kMarkBox) / 2;
    return {x, y, kMarkBox, kMarkBox};
}

PlatformRect DefaultWidgetPainter::MarkLabel(const PlatformRect& rect, const PlatformRect& box, std::uint32_t color) {
    // Needs a button widget, which both callers have checked. An empty result makes them put the
    // focus dots round the whole widget instead of the label.
    WidgetString& label = Button()->Label();
    if (label.GetLength() == 0) return {};
    int inset = widget_->IsFrameless() ? 0 : 2;
    PlatformRect area{box.x + kMarkBox + kLabelGap, rect.y + inset, label.GetWidth(), rect.height - 2 * inset};
    label.Draw(area.x, area.y, area.width, area.height, device_, color, kNoCaret, kTruncateNone, false);
    return area;
}

int DefaultWidgetPainter::DrawRadioButton(const PlatformRect& rect, bool on) {
    ButtonWidget* button = Button();
    if (!device_ || !button) return 1;
    std::uint32_t mark = 0;
    std::uint32_t inner = 0;
    MarkColors(mark, inner);
    PlatformRect box = MarkBox(rect, button->Label().GetLength() > 0);
    PlatformRect label = MarkLabel(rect, box, mark);
    // Each ring is an ellipse seen through a clip.
    auto ring = [&](int offset, int size, std::uint32_t color, const PlatformRect& clip) {
        if (device_->PushClipRect(box.x + clip.x, box.y + clip.y, clip.width, clip.height) != kStatusOk) return;
        SetDeviceColor(device_, color);
        device_->FillEllipseAt(box.x + offset, box.y + offset, size, size);
        device_->PopClipRect();
    };
    // The circles are painted from the outside in: sizes 13, 11, 9 and 5 at offsets 0, 1, 2 and 4
    // share one centre. The clips split each ring into an upper left and a lower right part, and
    // where these overlap the later colour wins.
    ring(0, kMarkBox, shadow_, {0, 0, 10, 10});
    ring(0, kMarkBox, light_, {3, 3, 10, 10});
    ring(1, 11, dark_shadow_, {1, 1, 9, 9});
    ring(1, 11, face_, {3, 3, 9, 9});
    SetDeviceColor(device_, inner);
    device_->FillEllipseAt(box.x + 2, box.y + 2, 9, 9);
    if (on) {
        SetDeviceColor(device_, mark);
        device_->FillEllipseAt(box.x + 4, box.y + 4, 5, 5);
    }
    if (button->IsFocused(false) && button->ShowsFocus())
        FocusRect(label.IsEmpty() ? rect : PlatformRect{label.x - 2, label.y, label.width + 4, label.height});
    return 1;
}

int DefaultWidgetPainter::DrawCheckBox(const PlatformRect& rect, bool on) {
    ButtonWidget* button = Button();
    if (!device_ || !button) return 1;
    std::uint32_t mark = 0;
    std::uint32_t inner = 0;
    MarkColors(mark, inner);
    // A button of another kind gets a centred box here, with neither label nor focus dots.
    bool labelled = button->GetKind() == kButtonCheckBox && button->Label().GetLength() > 0;
    PlatformRect box = MarkBox(rect, labelled);
    PlatformRect label = labelled ? MarkLabel(rect, box, mark) : PlatformRect{};
    // The fill has to come before the frame and the mark, or it would cover them.
    if (!button->IsTransparent()) FillWithColor(device_, box.x, box.y, box.width, box.height, inner);
    SunkenFrame(box);
    if (on) CheckMark(rect, box, mark);
    if (button->GetKind() == kButtonCheckBox && button->IsFocused(false) && button->ShowsFocus())
        FocusRect(label.IsEmpty() ? rect : PlatformRect{label.x - 2, label.y, label.width + 4, label.height});
    return 1;
}

}  // namespace velka
