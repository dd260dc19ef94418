/*
 * Lays out a block's content at full size, shows a part of it through the box and moves that part
 * with two scrollbars. Layout shifts the device origin by the scroll position and FinishLayout
 * shifts it back; in between, UpdateBoxSize measures the content, decides which bars are needed
 * and sets their ranges. When the vertical bar found needed differs from the one shown, the
 * element is marked for another pass, whose Layout turns needed into shown. Painting records the
 * device and the box's place, which ScrollBy uses later to have the box drawn again.
 */
#include "layout/content/scrollable_container.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/boxes/block_box.h"
#include "layout/boxes/layout_box.h"
#include "layout/lines/line.h"
#include "layout/lines/line_layout_state.h"
#include "layout/rect.h"
#include "layout/walkers/box_walker.h"
#include "layout/walkers/element_area_walker.h"
#include "platform/input/user_action.h"
#include "render/device/drawing_device.h"
#include "render/widgets/page_widgets.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/stack/layout_box_face.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// A fresh pass starts at the container's own element, or without a start.
bool IsFreshPass(const ScrollableContainer* container, MarkupElement* start) {
    return !start || start == container->OwnerElement();
}

}  // namespace

// The face and the listener only keep the pointer here, while the container is still being built;
// as members they live no longer than it does.
ScrollableContainer::ScrollableContainer(LayoutBox* owner) : BlockContainer(owner), focus_face_(this), listener_(this) {}

ScrollableContainer::~ScrollableContainer() {
    focus_face_.SetParentContext(nullptr);
    // Has to come before the releases, because the position is read from the scrollbars.
    StoreScrollPosition();
    if (vertical_) vertical_->Release();
    if (horizontal_) horizontal_->Release();
}

int ScrollableContainer::GetScrollX() const {
    return horizontal_ ? horizontal_->GetValue() : 0;
}

int ScrollableContainer::GetScrollY() const {
    return vertical_ ? vertical_->GetValue() : 0;
}

int ScrollableContainer::VerticalThickness() const {
    return vertical_ ? vertical_->GetThickness() : 0;
}

int ScrollableContainer::HorizontalThickness() const {
    return horizontal_ ? horizontal_->GetThickness() : 0;
}

// Writes only when both bars exist: the getters answer 0 for a missing bar, and storing that would
// wipe out the position kept in the element.
void ScrollableContainer::StoreScrollPosition() {
    MarkupElement* element = OwnerElement();
    if (!element || !vertical_ || !horizontal_) return;
    // Without memory for the record the position is only lost.
    (void)element->SetScrollPosition(horizontal_->GetValue(), vertical_->GetValue());
}

// True does not promise scrollbars: without makers both pointers stay null, so users of the bars
// have to test them. If the second bar fails, the first is kept and a later call makes only the
// missing one.
bool ScrollableContainer::EnsureScrollbars() {
    PageWidgetMakers* makers = GetPageWidgetMakers();
    // Without a widget toolkit the content is shown clipped, unscrolled.
    if (!makers) return true;
    if (!horizontal_ && makers->CreateScrollbar(horizontal_, true) < 0) return false;
    if (!vertical_ && makers->CreateScrollbar(vertical_, false) < 0) return false;
    horizontal_->SetListener(&listener_);
    vertical_->SetListener(&listener_);
    return true;
}

int ScrollableContainer::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) {
    if (!level) return kLayoutFailed;
    // A resumed pass goes on with the extents, flags and origin shift of the fresh one; shifting
    // the origin again here would move the content twice.
    if (!IsFreshPass(this, start)) return BlockContainer::Layout(level, context, start, restart);
    content_height_ = 0;
    content_width_ = 0;
    // What the last pass found needed is shown in this one, and a bar no longer needed disappears:
    // needed alone (2) becomes needed and shown (3), shown alone (1) becomes 0.
    flags_ = (flags_ & ~kVerticalShown) | ((flags_ & kVerticalNeeded) ? kVerticalShown : 0);
    int overflow = level->properties.overflow;
    moved_ = false;
    if (overflow == kCssKeywordScroll || overflow == kCssKeywordAuto) {
        // UpdateBoxSize sets the ranges anew and then takes the position back from the element, so
        // the current one has to be there first.
        StoreScrollPosition();
        // Auto keeps the needed flags as the last pass left them; scroll asks for both bars before
        // anything is measured.
        if (overflow == kCssKeywordAuto)
            flags_ |= kOverflowAuto;
        else
            flags_ = (flags_ & ~kOverflowAuto) | kVerticalShown | kVerticalNeeded | kHorizontalNeeded;
        if (!EnsureScrollbars()) return kLayoutFailed;
        // The content is laid out where it is shown: moved by the scroll
        // position.
        moved_x_ = GetScrollX();
        moved_y_ = GetScrollY();
        moved_ = true;
        // With a vertical position of 120 the origin moves up by 120, so a line at 150 in the
        // content lies at 30.
        MoveDeviceOrigin(context, -moved_x_, -moved_y_);
    }
    return BlockContainer::Layout(level, context, start, restart);
}

int ScrollableContainer::FinishLayout(LayoutContext* context) {
    if (moved_) {
        // Uses the saved amounts, not the bars' present values, which UpdateBoxSize may have
        // changed since Layout; a different amount would leave the origin displaced for what
        // follows. Clearing moved_ keeps a second call from shifting again.
        MoveDeviceOrigin(context, moved_x_, moved_y_);
        moved_ = false;
    }
    return BlockContainer::FinishLayout(context);
}

int ScrollableContainer::ComputeSize(CascadeEntry* level, LayoutContext* context) {
    int old_width = GetWidth();
    int answer = BlockContainer::ComputeSize(level, context);
    // The measuring code only sets the needed flags, so a new width has to drop them for the bars
    // to be judged afresh. They are cleared last because they tell which bars to invalidate. The
    // shown flag stays, as it governs the line width of the running pass.
    if (GetWidth() != old_width) {
        if (vertical_ && (flags_ & kVerticalNeeded)) vertical_->InvalidateBounds();
        if (horizontal_ && (flags_ & kHorizontalNeeded)) horizontal_->InvalidateBounds();
        flags_ &= ~(kVerticalNeeded | kHorizontalNeeded);
    }
    return answer;
}

std::uint32_t ScrollableContainer::ResetWidths() {
    flags_ &= ~(kVerticalNeeded | kHorizontalNeeded);
    return BlockContainer::ResetWidths();
}

// Goes by the shown flag, not the needed one, so that the width stays the same when the end of the
// pass finds the bar needed. An inner width of 300 with a bar of 16 gives 284, and never less than
// 0.
std::int16_t ScrollableContainer::GetInnerWidth(const CascadedProps& props) {
    int inner = ContainerContent::GetInnerWidth(props);
    if (flags_ & kVerticalShown) inner = std::max(inner - VerticalThickness(), 0);
    return static_cast<std::int16_t>(inner);
}

void ScrollableContainer::UpdateHeight(const CascadedProps& props, int bottom, int top_margin, int negative_margin,
                                       int pending_bottom, const Rect* overflow) {
    // What reaches beyond the box is scrolled to, never the box's overflow;
    // positioned descendants placed against other boxes do not make the
    // content larger.
    (void)overflow;
    LineLayoutState* state = GetState();
    // The smallest value wins: a bottom of 500 with a height limit of 300 and a maximum height of
    // 200 ends at 200. An unset limit or a negative maximum leaves the bottom alone.
    if (state && state->height_limit != LineLayoutState::kUnset32) bottom = std::min(bottom, state->height_limit);
    if (props.max_height >= 0) bottom = std::min<int>(bottom, props.max_height);
    ContainerContent::UpdateHeight(props, bottom, top_margin, negative_margin, pending_bottom, nullptr);
}

void ScrollableContainer::MeasureContent(const CascadedProps& props) {
    int top_edge = props.border.top.width + props.padding_top;
    content_width_ = 0;
    content_height_ = 0;
    for (ListLink* link = Entries().First(); link; link = link->Next()) {
        auto* entry = static_cast<VerticalLayoutElement*>(link);
        LayoutBox* box = entry->GetBlockBox();
        if (box && box->IsOutOfFlow()) continue;
        int right = 0;
        if (entry->IsLine()) {
            auto* line = static_cast<Line*>(entry);
            // Trailing space is left out, so that a blank at the end of a line does not call for a
            // horizontal scrollbar.
            right = line->start_x + line->used_width - line->TrailingSpace();
        } else if (auto* block = dynamic_cast<BlockBox*>(box)) {
            right = block->X() + block->GetWidth();
        }
        content_width_ = std::max(content_width_, right + props.padding_right);
        // Entry positions count from the box's top, the extent from below border and padding: with
        // a top edge of 12, an entry at 112 of height 20 and a bottom padding of 10 give 130.
        content_height_ = std::max(content_height_, entry->GetY() + entry->GetHeight() - top_edge + props.padding_bottom);
    }
    if (content_width_ > GetWidth() - props.border.right.width) flags_ |= kHorizontalNeeded;
    // The horizontal bar covers the lower end of the box, so its height is added to let the last
    // line be scrolled clear of it. This can in turn make the vertical bar needed.
    if (flags_ & kHorizontalNeeded) content_height_ += HorizontalThickness();
}

void ScrollableContainer::UpdateBoxSize(LayoutContext* context) {
    // Only a pass knows the extent of the content and the visible size.
    LineLayoutState* state = GetState();
    CascadedProps* props = Owner()->GetLayoutProperties();
    if (!state || !props) return;
    int visible_width = state->available_width;
    int limit = state->height_limit;
    BlockContainer::UpdateBoxSize(context);
    MeasureContent(*props);
    int visible_height = limit;
    // Relies on MeasureContent having added the horizontal bar: content of 90 with a bar of 16
    // makes 106, which exceeds a limit of 100 though the content alone would fit.
    if (limit != LineLayoutState::kUnset32 && content_height_ > limit) flags_ |= kVerticalNeeded;
    if (props->max_height >= 0 && props->max_height < content_height_) flags_ |= kVerticalNeeded;
    if (props->max_width >= 0 && props->max_width < visible_width) visible_width = props->max_width;
    // A negative visible height counts as no limit, so the maximum height replaces it even though
    // it is the larger number.
    if (props->max_height >= 0 && (visible_height < 0 || props->max_height < visible_height))
        visible_height = props->max_height;
    visible_width = std::max(visible_width, 0);
    visible_height = std::max(visible_height, 0);
    int stored_x = 0;
    int stored_y = 0;
    if (MarkupElement* element = OwnerElement()) element->GetScrollPosition(stored_x, stored_y);
    // A scrollbar that is not needed keeps no range, so the content is not
    // left scrolled away.
    if (horizontal_) {
        bool needed = (flags_ & kHorizontalNeeded) != 0;
        // The range ends where the last part of the content is in view: content 500 wide in a
        // visible width of 200 scrolls from 0 to 300. The limits are set before the value, so that
        // the stored position meets the new range.
        horizontal_->SetLimits(0, needed ? std::max(content_width_ - visible_width, 0) : 0, visible_width);
        horizontal_->SetSteps(kLineStep, visible_width);
        horizontal_->SetValue(stored_x, false);
    }
    if (vertical_) {
        bool needed = (flags_ & kVerticalNeeded) != 0;
        vertical_->SetLimits(0, needed ? std::max(content_height_ - visible_height, 0) : 0, visible_height);
        vertical_->SetSteps(kLineStep, visible_height);
        vertical_->SetValue(stored_y, false);
    }
    // Only the vertical bar matters here, since GetInnerWidth does not depend on the horizontal
    // one. Once shown and needed agree, no further pass is requested.
    bool vertical_changed = ((flags_ & kVerticalShown) != 0) != ((flags_ & kVerticalNeeded) != 0);
    if (vertical_changed && context && context->document && OwnerElement()) {
        // Without memory for the record the scrollbar follows at the next
        // reflow.
        (void)context->document->AddPostReflowElement(OwnerElement(), true);
    }
}

// Tests the flags again, because a pass run since the request may already have brought them into
// agreement.
void ScrollableContainer::CheckAfterReflow(LayoutDocument* document) {
    bool vertical_changed = ((flags_ & kVerticalShown) != 0) != ((flags_ & kVerticalNeeded) != 0);
    MarkupElement* element = OwnerElement();
    if (vertical_changed && document && element && document->GetDocumentTree())
        element->MarkDirty(document->GetDocumentTree(), false, false);
}

int ScrollableContainer::Traverse(BoxWalker* walker, CascadeEntry* level) {
    const CascadedProps& props = level->properties;
    // The clip is the box less its borders and needed bars: 200 wide with borders of 1 and a bar
    // of 16 leaves 182.
    int width = GetWidth() - UsedBorderWidth(props.border.left) - UsedBorderWidth(props.border.right);
    if (flags_ & kVerticalNeeded) width -= VerticalThickness();
    int height = GetHeight() - UsedBorderWidth(props.border.top) - UsedBorderWidth(props.border.bottom);
    if (flags_ & kHorizontalNeeded) height -= HorizontalThickness();
    // Nothing has been translated yet, so a refused area needs neither the reverse translation nor
    // LeaveScrollArea.
    if (!walker->EnterScrollArea(props, this, std::max(width, 0), std::max(height, 0))) return 0;
    int dx = GetScrollX();
    int dy = GetScrollY();
    walker->Translate(-dx, -dy);
    int result = ContainerContent::Traverse(walker, level);
    // Undone with the values read before the walk, so the walker gets its old origin back even if
    // a bar moved meanwhile.
    walker->Translate(dx, dy);
    walker->LeaveScrollArea();
    return result;
}

void ScrollableContainer::PlaceScrollbars(const CascadedProps& props, DrawingDevice* device) {
    int thickness = VerticalThickness();
    // Each bar gets two places: its rectangle is relative to the scrolled view, its document
    // position is not.
    int x = document_x_ - device->GetScrollX();
    int y = document_y_ - device->GetScrollY();
    int width = GetWidth();
    int height = GetHeight();
    bool vertical = (flags_ & kVerticalNeeded) != 0;
    bool horizontal = (flags_ & kHorizontalNeeded) != 0;
    if (vertical && vertical_) {
        int left = width - thickness - UsedBorderWidth(props.border.right);
        // When both bars are needed each one stops short of the corner, so that they do not
        // overlap.
        int tall = height - UsedBorderWidth(props.border.top) - UsedBorderWidth(props.border.bottom) - (horizontal ? thickness : 0);
        vertical_->SetRect({x + left, y + UsedBorderWidth(props.border.top), thickness, std::max(tall, 0)}, true);
        vertical_->SetDocumentPosition(document_x_ + left, document_y_ + UsedBorderWidth(props.border.top));
    }
    if (horizontal && horizontal_) {
        int top = height - UsedBorderWidth(props.border.bottom) - thickness;
        int wide = width - UsedBorderWidth(props.border.left) - UsedBorderWidth(props.border.right) - (vertical ? thickness : 0);
        horizontal_->SetRect({x + UsedBorderWidth(props.border.left), y + top, std::max(wide, 0), thickness}, true);
        horizontal_->SetDocumentPosition(document_x_ + UsedBorderWidth(props.border.left), document_y_ + top);
    }
}

void ScrollableContainer::PaintScrollbars(const CascadedProps& props, DrawingDevice* device) {
    if (!device || !vertical_ || !horizontal_) return;
    // ScrollBy needs the device and the place of this paint; before the first one it has no device
    // and requests no drawing.
    device_ = device;
    document_x_ = device->GetViewOffsetX();
    document_y_ = device->GetViewOffsetY();
    vertical_->AttachToDevice(device);
    horizontal_->AttachToDevice(device);
    PlaceScrollbars(props, device);
    std::uint32_t color = device->GetColor();
    PageScrollbar* shown[] = {(flags_ & kVerticalNeeded) ? vertical_ : nullptr,
                              (flags_ & kHorizontalNeeded) ? horizontal_ : nullptr};
    const int thickness = VerticalThickness();
    for (PageScrollbar* bar : shown) {
        if (!bar) continue;
        // The bar's place inside the box, from its document position.
        int x = bar == vertical_ ? GetWidth() - thickness - UsedBorderWidth(props.border.right) : UsedBorderWidth(props.border.left);
        int y = bar == vertical_ ? UsedBorderWidth(props.border.top) : GetHeight() - UsedBorderWidth(props.border.bottom) - thickness;
        // Each bar paints from its own corner, so the view offset is moved there; offset and
        // colour are put back after the loop for whatever is painted next.
        device->SetViewOffset(document_x_ + x, document_y_ + y);
        bar->Paint();
    }
    device->SetViewOffset(document_x_, document_y_);
    device->SetColorValue(static_cast<std::int32_t>(color));
}

void ScrollableContainer::ScrollBy(int dx, int dy) {
    // The position is stored even when nothing can be drawn yet. The distances are only tested for
    // zero, as the whole box is drawn again.
    if (MarkupElement* element = OwnerElement())
        (void)element->SetScrollPosition(GetScrollX(), GetScrollY());
    if (!device_ || (dx == 0 && dy == 0)) return;
    // The box is drawn again where it stands; embedded frames inside it
    // move with the paint.
    device_->Invalidate(document_x_, document_y_, GetWidth(), GetHeight(), false);
    // Relative to the view, unlike the document coordinates given to Invalidate.
    GlobalEmbeddedClipRect = {document_x_ - device_->GetScrollX(), document_y_ - device_->GetScrollY(), GetWidth(),
                        GetHeight()};
}

void ScrollableContainer::Listener::OnScroll(ScrollbarControl* scrollbar, int old_value, int new_value, int reason) {
    (void)reason;
    if (scrollbar->IsHorizontal())
        owner_->ScrollBy(new_value - old_value, 0);
    else
        owner_->ScrollBy(0, new_value - old_value);
}

// The answer 1 says that both bars exist, not that the position changed.
int ScrollableContainer::ScrollTo(int x, int y) {
    if (!horizontal_ || !vertical_) return 0;
    horizontal_->SetValue(x, true);
    vertical_->SetValue(y, true);
    return 1;
}

int ScrollableContainer::HandleAction(int action, int count) {
    bool horizontal = (flags_ & kHorizontalNeeded) && horizontal_ && horizontal_->IsUsable();
    bool vertical = (flags_ & kVerticalNeeded) && vertical_ && vertical_->IsUsable();
    if (!horizontal && !vertical) return 0;
    // A count of zero or less still makes one step. For kActionScroll the count is the distance in
    // pixels; paging and going to the start or end ignore it.
    int n = std::max(count, 1);
    int h = GetScrollX();
    int v = GetScrollY();
    int width = GetWidth();
    int height = GetHeight();
    switch (action) {
        case kActionScroll: v += n; break;
        case kActionScrollLeft: h -= kScrollStep * n; break;
        case kActionScrollRight: h += kScrollStep * n; break;
        case kActionScrollUp: v -= kScrollStep * n; break;
        case kActionScrollDown: v += kScrollStep * n; break;
        case kActionGoToStart: v = 0; break;
        // Lies beyond the end of the range, which leaves the bar at its last position.
        case kActionGoToEnd: v = content_height_; break;
        case kActionPageUp: v -= height - kPageOverlap; break;
        // A box 200 high moves by 180, so 20 pixels of the old view stay visible.
        case kActionPageDown: v += height - kPageOverlap; break;
        case kActionPageLeft: h -= width - kPageOverlap; break;
        case kActionPageRight: h += width - kPageOverlap; break;
        default: return 0;
    }
    // An action along an axis without a usable bar moves nothing but is still answered as handled.
    if (horizontal) horizontal_->SetValue(h, true);
    if (vertical) vertical_->SetValue(v, true);
    return 1;
}

int ScrollableContainer::FocusFace::OnUserAction(UserAction* action) {
    return owner_->HandleAction(action->Number(), action->data());
}

}  // namespace velka
