/*
 * Shows option rows in a framed column and scrolls them with a child scrollbar. The rows, their
 * selection and the current row live in options_, while the scroll position is kept only in the
 * scrollbar's value. Edits that change the number of rows redraw the list and go through
 * UpdateScrollbar, which sets the range, shows or hides the bar and ends in ScrollToCurrent. Moves
 * of the bar come back through ScrollbarListener to OnScrollbarMoved, which shifts the pixels
 * already drawn or has the list painted again.
 */
#include "forms/list/list_widget.h"

#include <algorithm>
#include <new>

#include "core/status.h"
#include "forms/painter/device_color.h"
#include "forms/painter/widget_metrics.h"
#include "forms/painter/widget_painter_registry.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "forms/widgets/rect_overlap.h"
#include "forms/widgets/widget_factory.h"
#include "render/device/drawing_device.h"

namespace velka {

// Hands the scrollbar's moves to the list.
class ListWidget::ScrollbarListener : public WidgetListener {
public:
    explicit ScrollbarListener(ListWidget* owner) : owner_(owner) {}
    void OnScroll(ScrollbarControl*, int old_value, int new_value, int reason) override {
        owner_->OnScrollbarMoved(old_value, new_value, reason);
    }

private:
    // Not owned. The list owns this listener, so the pointer stays valid for the listener's whole
    // life.
    ListWidget* owner_;
};

int CreateListWidget(ListWidget*& out, bool multiple) {
    return CreateConstructedWidget<ListWidget>(out, multiple);
}

ListWidget::ListWidget(bool multiple) : options_(multiple) {
    SetFocusable(true);
    // Allocated without throwing, so that running out of memory ends in construction_status_ like
    // a failed scrollbar.
    scrollbar_listener_.reset(new (std::nothrow) ScrollbarListener(this));
    if (!scrollbar_listener_ || CreateScrollbarWidget(scrollbar_, false) < 0) {
        construction_status_ = kStatusOutOfMemory;
        return;
    }
    // Starts hidden; UpdateScrollbar shows it once the list has a size and the rows exceed it.
    scrollbar_->SetVisible(false);
    AddChild(scrollbar_, true, false);
    scrollbar_->SetListener(scrollbar_listener_.get(), true);
}

// Defined here because the unique_ptr needs the complete ScrollbarListener to delete it, and the
// header only declares that class.
ListWidget::~ListWidget() = default;

// Rows.

int ListWidget::AddItem(const char16_t* text, int index, int& out_index, std::int32_t value, bool select) {
    // Inserting moves the rows behind it, so a remembered row index would no longer name the same
    // row.
    anchor_ = -1;
    int real = -1;
    int status = options_.InsertItem(text, index, real, this, value);
    out_index = -1;
    if (status < 0) return status;
    int count = options_.GetVisibleCount();
    // The count already includes the new row. With three rows before, count is 4: an index of -1
    // or 4 answers 3, and an index of 1 answers 1.
    out_index = index < 0 || index >= count ? count - 1 : index;
    if (select) options_.SetSelected(out_index, true);
    Invalidate();
    UpdateScrollbar();
    return kStatusOk;
}

void ListWidget::RemoveItem(int index) {
    anchor_ = -1;
    options_.RemoveItem(index);
    Invalidate();
    UpdateScrollbar();
}

int ListWidget::SetItemText(const char16_t* text, int index) {
    int status = options_.SetItemText(text, index, this);
    Invalidate();
    return status;
}

// The label takes up a row of its own, so the scroll range has to be worked out again.
int ListWidget::BeginGroup(const char16_t* label) {
    int status = options_.BeginGroup(label, this);
    Invalidate();
    UpdateScrollbar();
    return status;
}

// Needs no redraw or new range, as OnPaint gives the end of a group no height.
int ListWidget::EndGroup() {
    return options_.EndGroup(this);
}

void ListWidget::SelectItem(int index, bool select) {
    if (index == -1) {
        options_.SetCurrent(0);
        options_.SetSelected(0, false);
        ScrollToCurrent();
    } else {
        options_.SetSelected(index, select);
        // A multiple list stays where it is, so selecting several rows in turn does not make it
        // jump.
        if (!options_.IsMultiple()) ScrollToCurrent();
    }
    Invalidate();
}

void ListWidget::SetItemEnabled(int index, bool enabled) {
    options_.SetEnabled(index, enabled);
    Invalidate();
}

int ListWidget::GetSelectedIndex() const {
    int current = options_.GetCurrent();
    // The count is tested first, so an empty list is not asked about a row it does not have.
    return options_.GetVisibleCount() > 0 && options_.IsSelected(current) ? current : -1;
}

// Geometry and scrolling.

PlatformRect ListWidget::GetContentRect() const {
    return WidgetMetrics::GetContentRect(this, kWidgetTypeListBox, GetBounds());
}

PlatformRect ListWidget::GetRowArea() const {
    PlatformRect area = GetContentRect();
    if (IsScrollbarVisible()) area.width -= WidgetMetrics::GetScrollbarWidth(this);
    return area;
}

bool ListWidget::IsScrollbarVisible() const {
    return scrollbar_ && scrollbar_->IsVisible();
}

int ListWidget::GetScrollPosition() const {
    return scrollbar_ ? scrollbar_->GetValue() : 0;
}

void ListWidget::OnResize(int, int) {
    if (!scrollbar_) return;
    PlatformRect content = GetContentRect();
    int width = WidgetMetrics::GetScrollbarWidth(this);
    // The bar stands at the right edge inside the frame: with content at x 2, 100 wide, and a bar
    // of 16, it starts at 86.
    scrollbar_->SetRect({content.x + content.width - width, content.y, width, content.height}, true);
    UpdateScrollbar();
}

void ListWidget::OnAttached() {
    // Rows added before the list had a device could not be measured.
    options_.RecomputeSizes(this);
    UpdateScrollbar();
}

// Does nothing until the list has a size. With a view of 100, rows of 16 and a total of 160, the
// range is 60 and the bar shows; with a total of 100 or less, the range is 0 and the bar hides.
// The view is measured from the content rectangle, which does not depend on the bar, so showing it
// cannot change the answer.
void ListWidget::UpdateScrollbar() {
    PlatformRect bounds = GetBounds();
    if (!scrollbar_ || bounds.width <= 0 || bounds.height <= 0) return;
    int visible = GetContentRect().height;
    int row = options_.GetItemHeight();
    int total = options_.GetTotalHeight();
    // The larger step is one row short of the view, so a row stays in sight as a point of
    // reference.
    scrollbar_->SetSteps(row, visible - row);
    int range = std::max(total - visible, 0);
    scrollbar_->SetLimits(0, total > 0 ? range : 0, visible);
    bool show = total > 0 && range > 0;
    if (show != scrollbar_->IsVisible()) {
        scrollbar_->SetVisible(show);
        // The row area has just become narrower or wider, so all rows must be drawn again.
        Invalidate();
    }
    ScrollToCurrent();
}

// A row whose top is above the view becomes the first one shown, and one whose top is at or below
// its end becomes the last. With a view of 100 and rows of 16, a top of 112 at position 0 gives
// 112 + 16 - 100 = 28. Otherwise the position stays.
void ListWidget::ScrollToCurrent() {
    if (!scrollbar_) return;
    int visible = GetContentRect().height;
    int top = options_.GetItemOffset(options_.GetCurrent());
    int value = scrollbar_->GetValue();
    if (top - value < 0)
        value = top;
    else if (top - value >= visible)
        value = top + options_.GetItemHeight() - visible;
    scrollbar_->SetValue(value, kScrollReasonProgram, true, false);
}

void ListWidget::OnScrollbarMoved(int old_value, int new_value, int reason) {
    DrawingDevice* device = GetDevice();
    if (!device) return;
    if (!IsShown()) {
        Invalidate();
        return;
    }
    PlatformRect rows = GetRowArea();
    const Widget* root = this;
    while (root->GetParent()) root = root->GetParent();
    PlatformRect absolute = GetRect(true);
    PlatformRect root_rect = root->GetRect(false);
    PlatformPoint origin = root->GetDocumentPosition();
    // Takes the row area from the list's coordinates to the root's, then to the document's, and
    // finally to the view's by taking off the device's scroll position.
    rows.x += absolute.x - root_rect.x + origin.x - device->GetScrollX();
    rows.y += absolute.y - root_rect.y + origin.y - device->GetScrollY();
    // A list in a page moves only what its element's enclosing box lets the
    // view show of it, and only when the user moved its bar over an opaque
    // list; otherwise it is drawn again whole.
    if (IsPageWidget()) {
        PlatformRect box;
        if (reason != kScrollReasonUser || IsTransparent() || !GetEnclosingBoxRect(box)) {
            Invalidate();
            return;
        }
        rows = IntersectRects(rows, box);
        if (rows.IsEmpty()) return;
    }
    // The difference is how far the rows move on screen: going from 0 to 16 gives -16, which is 16
    // upwards, matching how OnPaint subtracts the position.
    device->ScrollWindowRect(rows, 0, device->ToScreenLength(old_value - new_value));
}

void ListWidget::InvalidateRow(int index) {
    PlatformRect rows = GetRowArea();
    // Starts one unit above the row. With the area at y 2, a row offset of 48 and a position of
    // 16, the band starts at 33.
    int top = rows.y + options_.GetItemOffset(index) - GetScrollPosition() - 1;
    InvalidateRect({0, top, GetBounds().width, options_.GetItemHeight() + 2}, true, false);
}

void ListWidget::GetPreferredSize(int& width, int& height, int columns, int rows) {
    WidgetMetrics::GetPreferredSize(this, kWidgetTypeListBox, width, height, columns, rows);
}

void ListWidget::OnFocus(bool, int) {
    Invalidate();
}

// Painting.

void ListWidget::OnPaint(WidgetPainterRegistry* registry, const PlatformRect&) {
    registry->DrawListBox(GetBounds());
    int row = options_.GetItemHeight();
    // The frame is drawn even for an empty list. The row height must be positive here, because it
    // divides the scroll position below.
    if (options_.GetRealCount() == 0 || row <= 0) return;
    DrawingDevice* device = GetDevice();
    PlatformRect area = GetRowArea();
    if (!device || area.width <= 0 || area.height <= 0) return;
    // Nothing after a successful push may return early, or the PopClipRect at the end would be
    // missed.
    if (device->PushClipRect(area.x, area.y, area.width, area.height) != kStatusOk) return;
    int value = GetScrollPosition();
    int y = area.y - value;
    // real counts every entry, group marks included, while option counts options only and is what
    // the current row is compared with.
    int real = 0;
    int option = 0;
    if (!options_.HasGroups()) {
        // Without groups, painting can start at the first visible row: position 40 with rows of 16
        // starts at row 2, 8 above the area. With groups it must start from the top, since the
        // indent builds up along the way and group ends have no height.
        real = option = std::max(value / row, 0);
        y += real * row;
    }
    int bottom = area.y + area.height;
    int current = options_.GetCurrent();
    int indent = 0;
    for (; real < options_.GetRealCount() && y < bottom; ++real) {
        OptionItem* item = options_.GetItemAt(real);
        if (item->IsGroupEnd()) {
            indent = std::max(indent - kGroupIndent, 0);
            continue;
        }
        // Rows wholly above the area are not drawn but still counted, so that y, indent and option
        // are right for those that follow.
        if (y + row > area.y) {
            PlatformRect rect{area.x + indent, y, area.width - indent, row};
            if (item->IsSeparator()) {
                FillWithColor(device, area.x, y + row / 2, area.width, 1, WidgetMetrics::GetColor(kColorGreyText));
            } else if (rect.width > 0) {
                // A group label carries the same option number as the option after it, so without
                // the IsOption test both would be drawn as current.
                registry->DrawListItem(rect, item, true, item->IsOption() && option == current);
            }
        }
        // Raised only after drawing, so the label stands at the outer indent and its members
        // further in.
        if (item->IsGroupStart()) indent += kGroupIndent;
        if (item->IsOption()) ++option;
        y += row;
    }
    device->PopClipRect();
}

}  // namespace velka
