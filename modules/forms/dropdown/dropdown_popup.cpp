/*
 * Builds, sizes and places the window that holds a drop-down's list. Build makes the window, puts
 * a list widget in it and copies the owner's items; the owner then asks for a rectangle and shows
 * the popup there. Widget measures are in unzoomed units and window measures in screen pixels, so
 * the zoom percentage is applied in both directions. The placement functions at the end need no
 * popup object.
 */
#include "forms/dropdown/dropdown_popup.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/status.h"
#include "forms/dropdown/dropdown_widget.h"
#include "forms/list/list_widget.h"
#include "forms/painter/widget_metrics.h"
#include "forms/widgets/widget_container.h"
#include "platform/graphics/screen_info.h"
#include "platform/platform_factory.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/view_window.h"
#include "render/device/drawing_device.h"

namespace velka {

namespace {

// The frame around the list, black: the container's background shows.
constexpr int kFrame = 1;
constexpr std::uint32_t kFrameColor = 0;
// The least height of a popup squeezed in above its widget.
constexpr int kLeastSqueezedHeight = 40;

}  // namespace

DropdownPopup::DropdownPopup(DropdownWidget* owner) : owner_(owner) {}

DropdownPopup::~DropdownPopup() {
    // After a failed Build the owner has not stored this popup yet, so it is told nothing.
    // Otherwise it gets the list's current row and decides from it whether to undo a choice.
    if (owner_ && owner_->GetPopup() == this) owner_->OnPopupClosed(list_ ? list_->Options().GetCurrent() : -1);
}

int DropdownPopup::Build() {
    DrawingDevice* device = owner_->GetDevice();
    zoom_ = device ? device->GetZoom() : 100;
    VELKA_RETURN_IF_FAILED(Create(kWindowTypeTransient, owner_->GetOwnerWindow()));
    WidgetContainer* container = GetContainer();
    if (container->GetDrawingDevice()) container->GetDrawingDevice()->SetZoom(zoom_, true);
    ListWidget* list = nullptr;
    VELKA_RETURN_IF_FAILED(CreateListWidget(list, false));
    container->GetRoot()->AddChild(list, false, false);
    list_ = list;
    container->SetFillBackground(true);
    container->GetRoot()->SetBackgroundColor(kFrameColor);
    list->SetFrameless(true);
    // With a listener that ignores everything, moving through the rows is not reported as a change
    // of the drop-down.
    list->SetListener(owner_->GetQuietListener(), true);
    const WidgetColors& colors = owner_->GetColors();
    if (!colors.foreground_is_default) list->SetForegroundColor(colors.foreground);
    if (!colors.background_is_default) list->SetBackgroundColor(colors.background);
    list->SetFont(owner_->GetFontNumber(), owner_->GetFontSize(), owner_->IsItalic(), owner_->GetFontWeight(),
                  owner_->GetTextAlign(), owner_->GetLetterSpacing());
    return TakeItems();
}

int DropdownPopup::TakeItems() {
    if (!list_) return kStatusFailed;
    VELKA_RETURN_IF_FAILED(list_->Options().CopyFrom(owner_->Options(), false));
    list_->UpdateScrollbar();
    return kStatusOk;
}

void DropdownPopup::OnResize(int width, int height) {
    PopupWindow::OnResize(width, height);
    PlaceList(width, height);
}

void DropdownPopup::PlaceList(int width, int height) {
    if (!list_) return;
    // Screen pixels go back to unzoomed units: 300 pixels at zoom 150 are 200 units, 198 inside
    // the frame. The lower bound of 1 prevents a division by zero.
    int zoom = std::max(zoom_, 1);
    list_->SetRect({kFrame, kFrame, width * 100 / zoom - 2 * kFrame, height * 100 / zoom - 2 * kFrame}, true);
}

PlatformRect DropdownPopup::ComputeRect() const {
    const OptionCollection& items = owner_->Options();
    int row = items.GetItemHeight();
    int rows = row > 0 ? items.GetTotalHeight() / row : 0;
    int width = (owner_->GetBounds().width + 2 * kFrame) * zoom_ / 100;
    return PlacePopup(owner_, width, PopupListHeight(rows, row, zoom_), false);
}

void DropdownPopup::ShowAt(const PlatformRect& rect) {
    Show(true, &rect);
    PlaceList(rect.width, rect.height);
}

int PopupListHeight(int rows, int row_height, int zoom) {
    // At a zoom that is no multiple of 100 one unit makes up for rounding down: 5 rows of 17 at
    // 125 give 88 units, so 110 pixels, where 87 would give 108.
    int whole = rows * row_height + 2 * kFrame + (zoom % 100 != 0 ? 1 : 0);
    int largest = row_height > 0 ? WidgetMetrics::GetLargestPopupHeight() / row_height * row_height + 2 * kFrame
                                 : 2 * kFrame;
    return std::min(largest, whole * zoom / 100);
}

PlatformRect PlacePopupInWorkArea(const PlatformRect& work, PlatformPoint bottom_left, int widget_height, int width,
                                  int height, bool force_above) {
    PlatformRect rect{bottom_left.x, bottom_left.y, width, height};
    int top = bottom_left.y - widget_height;
    int work_bottom = work.y + work.height;
    // With a work area from 0 to 1000, a widget 20 tall ending at 900 and a popup of 200, below
    // would reach 1100; above, it starts at 880 - 200 = 680.
    if (!force_above && bottom_left.y + height <= work_bottom) {
        rect.y = bottom_left.y;
    } else if (top - height >= work.y) {
        rect.y = top - height;
    } else {
        // Neither side has room: in an area 300 tall, a widget from 140 to 160 with a popup of 200
        // gets a popup from 0 to 140.
        rect.y = work.y;
        rect.height = std::min(std::max(top - work.y, kLeastSqueezedHeight), work.height);
    }
    int work_right = work.x + work.width;
    if (rect.x + rect.width > work_right) {
        // A popup 800 wide at x 900 in an area 1000 wide is cut to 750 and moved to x 250.
        rect.width = std::min(rect.width, work.width * 3 / 4);
        if (rect.x + rect.width > work_right) rect.x = work_right - rect.width;
    }
    rect.x = std::max(rect.x, work.x);
    return rect;
}

PlatformRect PlacePopup(Widget* widget, int width, int height, bool force_above) {
    DrawingDevice* device = widget->GetDevice();
    ViewWindow* view = device ? device->GetViewWindow() : nullptr;
    int zoom = device ? device->GetZoom() : 100;
    PlatformRect bounds = widget->GetRect(true);
    int widget_height = bounds.height * zoom / 100;
    PlatformPoint corner{0, 0};
    if (device && view) {
        if (widget->GetFormOwner()) {
            // A form's widget is positioned in the document, so the scroll offset comes off before
            // zooming: a bottom edge at 520 scrolled by 300 lies 330 pixels below the view's
            // origin at zoom 150.
            PlatformPoint document = widget->GetDocumentPosition();
            PlatformPoint origin = view->ClientToScreen({0, 0});
            corner = {origin.x + (document.x - device->GetScrollX()) * zoom / 100,
                      origin.y + (document.y + bounds.height - device->GetScrollY()) * zoom / 100};
        } else {
            PlatformPoint screen = device->ToScreenPoint(bounds.x, bounds.y + bounds.height);
            corner = view->ClientToScreen(screen);
        }
    }
    PlatformRect work{0, 0, 0, 0};
    ScreenInfo* info = nullptr;
    // Without a known work area the popup goes right below the widget at full size, and
    // force_above has no effect.
    if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateScreenInfo(info) < 0 || !info)
        return {corner.x, corner.y, width, height};
    std::unique_ptr<ScreenInfo> owned(info);
    if (owned->GetWorkArea(work, corner.x, corner.y, 1) == 0) return {corner.x, corner.y, width, height};
    return PlacePopupInWorkArea(work, corner, widget_height, width, height, force_above);
}

}  // namespace velka
