// The default look of list boxes, their rows and drop-downs.

#include <algorithm>

#include "core/status.h"
#include "forms/dropdown/dropdown_widget.h"
#include "forms/list/list_widget.h"
#include "forms/options/option_item.h"
#include "forms/painter/default_widget_painter.h"
#include "forms/painter/device_color.h"
#include "forms/painter/widget_metrics.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "render/device/drawing_device.h"

namespace velka {

// Answers 1 even when there is no device or the widget is of another type, so
// WidgetPainterRegistry::Ask takes the part as drawn and does not turn to its second painter.
int DefaultWidgetPainter::DrawListBox(const PlatformRect& rect) {
    if (!device_ || !widget_ || widget_->GetType() != kWidgetTypeListBox) return 1;
    auto* list = static_cast<ListWidget*>(widget_);
    if (!list->IsTransparent()) {
        // The strip under a visible scrollbar is left out of the fill: a rect 120 wide with a bar
        // of 17 is filled 103 wide.
        int width = rect.width - (list->IsScrollbarVisible() ? WidgetMetrics::GetScrollbarWidth(list) : 0);
        FillWithColor(device_, rect.x, rect.y, width, rect.height, BackgroundColor());
    }
    // The frame comes after the fill, which starts at the same corner and would cover it.
    SunkenFrame(rect);
    return 1;
}

int DefaultWidgetPainter::DrawListItem(const PlatformRect& rect, OptionItem* item, bool in_list, bool focus_rect) {
    if (!device_ || !widget_ || !item) return 1;
    bool focused = widget_->IsFocused(false);
    std::uint32_t text = TextColor();
    std::uint32_t background = BackgroundColor();
    // A selected list row keeps the selection colours without focus; the face of a drop-down
    // (in_list false) shows them only while the widget has it.
    if (item->IsSelected() && (focused || in_list)) {
        background = WidgetMetrics::GetColor(kColorSelection);
        text = WidgetMetrics::GetColor(kColorSelectionText);
    }
    // Tested after the selection so that grey wins over the selection text colour; the selection
    // background stays.
    if (!widget_->IsEnabled() || !item->IsEnabled()) text = WidgetMetrics::GetColor(kColorGreyText);
    FillWithColor(device_, rect.x, rect.y, rect.width, rect.height, background);
    PlatformRect area{rect.x + WidgetMetrics::GetListItemSpacing(kSideLeft),
                      rect.y + WidgetMetrics::GetListItemSpacing(kSideTop),
                      rect.width - WidgetMetrics::GetListItemSpacing(kSideLeft) -
                          WidgetMetrics::GetListItemSpacing(kSideRight),
                      rect.height - WidgetMetrics::GetListItemSpacing(kSideTop) -
                          WidgetMetrics::GetListItemSpacing(kSideBottom)};
    WidgetString* second = item->GetSecondText();
    // The second text is set against the right edge and the first gives up its width plus the gap.
    // In a row 100 wide the area is 96; a second text of 20 leaves the first 72, and the second
    // starts 76 into the area.
    int second_width = second ? second->GetWidth() + kSecondTextGap : 0;
    item->Draw(area.x, area.y, area.width - second_width, area.height, device_, text, kNoCaret,
               second ? kTruncateEnd : kTruncateNone, false);
    if (second)
        second->Draw(area.x + area.width - second->GetWidth(), area.y, second->GetWidth(), area.height, device_, text,
                     kNoCaret, kTruncateNone, false);
    if (focused && focus_rect) FocusRect(rect);
    return 1;
}

int DefaultWidgetPainter::DrawDropdownButton(const PlatformRect& rect, bool pressed) {
    if (!device_ || !widget_ || rect.width <= 0 || rect.height <= 0) return 1;
    ArrowButton(rect, kArrowDown, pressed, Palette(), widget_->IsEnabled());
    return 1;
}

int DefaultWidgetPainter::DrawDropdown(const PlatformRect& rect) {
    if (!device_ || !widget_ || widget_->GetType() != kWidgetTypeDropdown) return 1;
    auto* dropdown = static_cast<DropdownWidget*>(widget_);
    SunkenFrame(rect);
    PlatformRect content = WidgetMetrics::GetContentRect(dropdown, kWidgetTypeDropdown, rect);
    // The button never takes more than the content has, so in a narrow drop-down the item's width
    // goes down to 0, not below.
    int button = std::min(WidgetMetrics::GetDropdownButtonWidth(dropdown), content.width);
    content.width -= button;
    // Popped only if the push succeeded, to keep the device's clip stack balanced. The button is
    // drawn after the pop because it lies outside this clip.
    if (device_->PushClipRect(content.x, content.y, content.width, content.height) == kStatusOk) {
        OptionItem* item = dropdown->GetDisplayedItem();
        if (item)
            DrawListItem(content, item, false, true);
        else if (!dropdown->IsTransparent())
            FillWithColor(device_, content.x, content.y, content.width, content.height, BackgroundColor());
        device_->PopClipRect();
    }
    DrawDropdownButton({content.x + content.width, content.y, button, content.height}, dropdown->IsPopupOpen());
    return 1;
}

}  // namespace velka
