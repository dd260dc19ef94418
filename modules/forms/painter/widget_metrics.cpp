/*
 * Answers the measures and colours that painters and layout share, taking system colours and bar
 * thicknesses from the system information and the rest from small constants. Bar thicknesses pass
 * through a conversion from screen pixels to document units, so they depend on the zoom of the
 * widget's device. Preferred sizes are built from the same bar widths, spacings and frame inset
 * that the painters use when drawing, so a change to one of these shifts both layout and painting.
 */
#include "forms/painter/widget_metrics.h"

#include <algorithm>

#include "forms/buttons/button_widget.h"
#include "forms/dropdown/dropdown_widget.h"
#include "forms/list/list_widget.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/textarea/text_area_widget.h"
#include "platform/system/system_info.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The system information, or one of this module's while start-up has made
// none (tools and tests).
SystemInfo& Info() {
    // Looked up at each call, so the global object takes over as soon as it exists; the local one
    // is made only on first need.
    if (GlobalSystemInfo) return *GlobalSystemInfo;
    static SystemInfo fallback;
    return fallback;
}

// A length of screen pixels in the units of the widget's device (at least
// one), rounded to the nearest.
int ScreenPixelsInDeviceUnits(const Widget* widget, int pixels) {
    const DrawingDevice* device = widget ? widget->GetDevice() : nullptr;
    // Zoom is a percentage; a missing device or a zoom of 0 or less counts as 100, which also
    // keeps the division below from dividing by zero.
    const int zoom = device && device->GetZoom() > 0 ? device->GetZoom() : 100;
    // Adding half the divisor rounds to the nearest: 17 pixels at zoom 200 give (1700 + 100) / 200
    // = 9 units, at zoom 100 they stay 17.
    return std::max(1, (pixels * 100 + zoom / 2) / zoom);
}

constexpr int kMarkWidgetSize = 18;
constexpr int kFramelessCheckBoxSize = 14;
// GetContentRect takes this off each side and GetPreferredSize adds it back twice per dimension,
// so both must keep using the same value.
constexpr int kFrameInset = 2;

}  // namespace

std::uint32_t WidgetMetrics::GetColor(int kind) {
    return Info().GetSystemColor(kind);
}

int WidgetMetrics::GetScrollbarWidth(const Widget* widget) {
    return ScreenPixelsInDeviceUnits(widget, Info().GetVerticalScrollbarWidth());
}

int WidgetMetrics::GetScrollbarHeight(const Widget* widget) {
    return ScreenPixelsInDeviceUnits(widget, Info().GetHorizontalScrollbarHeight());
}

// The size is not clamped: a framed rect 3 wide gives a content width of -1, so callers must cope
// with zero or negative sizes.
PlatformRect WidgetMetrics::GetContentRect(const Widget* widget, int, const PlatformRect& rect) {
    if (widget && widget->IsFrameless()) return rect;
    return {rect.x + kFrameInset, rect.y + kFrameInset, rect.width - 2 * kFrameInset, rect.height - 2 * kFrameInset};
}

// Width and height are written only where a case can work them out, so the caller must set them
// beforehand.
void WidgetMetrics::GetPreferredSize(Widget* widget, int type, int& width, int& height, int columns, int rows) {
    switch (type) {
        case kWidgetTypeButton: {
            DrawingDevice* device = widget->GetDevice();
            if (!device) return;
            WidgetString& label = static_cast<ButtonWidget*>(widget)->Label();
            int label_height = label.GetHeight();
            int label_width = label.GetWidth();
            // The device reports measures of its current font, so the widget's font has to be
            // applied before the character width is read. A label of 60 x 15 with characters of 6
            // gives 78 x 20.
            widget->ApplyFont();
            width = label_width + 3 * device->GetFontAverageCharWidth();
            height = label_height + label_height / 3;
            return;
        }
        case kWidgetTypeRadioButton: width = height = kMarkWidgetSize; return;
        case kWidgetTypeCheckBox:
            width = height = widget->IsFrameless() ? kFramelessCheckBoxSize : kMarkWidgetSize;
            return;
        case kWidgetTypeListBox: {
            OptionCollection& options = static_cast<ListWidget*>(widget)->Options();
            int frame = widget->IsFrameless() ? 0 : 2 * kFrameInset;
            // Width and height are settled separately: without a row width the caller's width
            // stays, and without a positive row count its height stays.
            if (options.GetItemWidth() > 0) width = options.GetItemWidth() + GetScrollbarWidth(widget) + frame;
            if (rows > 0) {
                int row = options.GetItemHeight();
                DrawingDevice* device = widget->GetDevice();
                // Options without a row height yet are measured as one line of the widget's font
                // plus the row spacing: with a font height of 16 a row is 18, and four rows in a
                // frame make 76.
                if (row <= 0 && device) {
                    widget->ApplyFont();
                    row = device->GetFontHeight() + GetListItemSpacing(kSideTop) + GetListItemSpacing(kSideBottom);
                }
                height = rows * row + frame;
            }
            return;
        }
        case kWidgetTypeDropdown: {
            OptionCollection& options = static_cast<DropdownWidget*>(widget)->Options();
            // With no measured options neither output changes, not even the height.
            if (options.GetItemWidth() <= 0) return;
            int frame = widget->IsFrameless() ? 0 : 2 * kFrameInset;
            width = options.GetItemWidth() + GetDropdownButtonWidth(widget) + frame;
            height = options.GetItemHeight() + frame;
            return;
        }
        case kWidgetTypeTextArea: {
            DrawingDevice* device = widget->GetDevice();
            if (!device) return;
            widget->ApplyFont();
            int frame = widget->IsFrameless() ? 0 : 2 * kFrameInset;
            int spacing = GetTextAreaSpacing(kSideLeft) + GetTextAreaSpacing(kSideRight);
            // Counts below 1 are taken as 1. At 20 columns of 7, a bar of 17, spacing 2 and frame
            // 4, the width is 163.
            width = std::max(columns, 1) * device->GetFontAverageCharWidth() + GetScrollbarWidth(widget) + spacing + frame;
            spacing = GetTextAreaSpacing(kSideTop) + GetTextAreaSpacing(kSideBottom);
            height = std::max(rows, 1) * TextAreaWidget::LineHeightOf(widget) + spacing + frame;
            return;
        }
        case kWidgetTypeScrollbar:
            if (static_cast<ScrollbarWidget*>(widget)->IsHorizontal())
                height = GetScrollbarHeight(widget);
            else
                width = GetScrollbarWidth(widget);
            return;
        default: return;
    }
}

}  // namespace velka
