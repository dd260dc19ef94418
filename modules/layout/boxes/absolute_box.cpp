// The layout of absolutely and fixed positioned blocks: the CSS constraint
// equations against the containing block, static positions where both
// offsets of an axis are auto, and the re-placement of boxes placed from
// their bottom edge once their own height is known.

#include "layout/boxes/absolute_box.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "layout/walkers/offset_in_ancestor.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "style/stack/element_layout_queries.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

void SetDeviceOrigin(LayoutContext* context, int x, int y) {
    MoveDeviceOrigin(context, x - DeviceX(context), y - DeviceY(context));
}

}  // namespace

// One axis of the constraint equation: the offsets before and after the
// box, its margins, its size (kAuto for auto values) and its borders and
// paddings, against the containing block's size. With everything given,
// auto margins share what is left (an odd pixel goes to the margin after);
// otherwise auto margins are 0 and an automatic size takes the room the
// two offsets leave.
struct AbsoluteBox::Axis {
    static constexpr int kAuto = 0x7fffffff;
    int room = 0;
    int before = kAuto;
    int after = kAuto;
    int margin_before = 0;
    int margin_after = 0;
    bool margin_before_auto = false;
    bool margin_after_auto = false;
    int size = kAuto;
    int edges = 0;

    // Both offsets were auto: `before` holds the place the flow gave the
    // box.
    bool at_static = false;

    void Solve() {
        if (before != kAuto && after != kAuto && size != kAuto) {
            int free = room - before - after - size - edges;
            if (margin_before_auto && margin_after_auto) {
                margin_before = free / 2;
                margin_after = free - margin_before;
            } else if (margin_before_auto) {
                margin_before = free - margin_after;
            } else if (margin_after_auto) {
                margin_after = free - margin_before;
            }
            return;
        }
        if (margin_before_auto) margin_before = 0;
        if (margin_after_auto) margin_after = 0;
        if (size == kAuto && before != kAuto && after != kAuto)
            size = std::max(room - edges - margin_before - margin_after - before - after, 0);
    }
    // A clamped size solves again with the margins as given.
    void Clamp(int clamped, int given_before, int given_after) {
        if (clamped == size) return;
        size = clamped;
        margin_before = given_before;
        margin_after = given_after;
        Solve();
    }
};

AbsoluteBox::Axis AbsoluteBox::HorizontalAxis(const CascadedProps& props) const {
    Axis axis;
    axis.room = block_.width;
    axis.before = props.left == CascadedProps::kAuto16 ? Axis::kAuto : props.left;
    axis.after = props.right == CascadedProps::kAuto16 ? Axis::kAuto : props.right;
    axis.margin_before = props.margin_left;
    axis.margin_after = props.margin_right;
    axis.margin_before_auto = props.specified_flags & kSpecifiedMarginLeftAuto;
    axis.margin_after_auto = props.specified_flags & kSpecifiedMarginRightAuto;
    axis.edges = props.border.left.width + props.border.right.width + props.padding_left + props.padding_right;
    // The static position, from the containing block's left padding edge.
    axis.at_static = axis.before == Axis::kAuto && axis.after == Axis::kAuto;
    if (axis.at_static) axis.before = container_x_ + static_x_ - positioning_x_ - block_.x;
    return axis;
}

AbsoluteBox::Axis AbsoluteBox::VerticalAxis(const CascadedProps& props) const {
    Axis axis;
    axis.room = block_.height;
    axis.before = props.top == CascadedProps::kAuto32 ? Axis::kAuto : props.top;
    axis.after = props.bottom == CascadedProps::kAuto32 ? Axis::kAuto : props.bottom;
    axis.margin_before = props.margin_top;
    axis.margin_after = props.margin_bottom;
    axis.margin_before_auto = props.specified_flags & kSpecifiedMarginTopAuto;
    axis.margin_after_auto = props.specified_flags & kSpecifiedMarginBottomAuto;
    axis.edges = props.border.top.width + props.border.bottom.width + props.padding_top + props.padding_bottom;
    // The static position, from the containing block's top padding edge.
    axis.at_static = axis.before == Axis::kAuto && axis.after == Axis::kAuto;
    if (axis.at_static) axis.before = container_y_ + static_y_ - positioning_y_ - block_.y;
    return axis;
}

int AbsoluteBox::GetAvailableWidth(const CascadedProps& props, int offered) {
    if (!IsPlaced()) return offered;
    // The containing block less the offsets that are given (or the static
    // one): a box of automatic width fills or shrinks into that room.
    Axis axis = HorizontalAxis(props);
    int before = axis.before == Axis::kAuto ? 0 : axis.before;
    int after = axis.after == Axis::kAuto ? 0 : axis.after;
    return std::max(block_.width - before - after, 0);
}

bool AbsoluteBox::AmongTableParts() {
    const MarkupElement* parent = GetElement()->ParentElement();
    LayoutBox* box = parent ? parent->GetLayoutBox() : nullptr;
    return box && (box->GetTableContent() || box->IsTableRowGroup() || box->IsTableRow() || box->IsTableColumn());
}

bool AbsoluteBox::IsPlaced() { return RunningContainer() || AmongTableParts(); }

AbsoluteBox::ContainingBlock AbsoluteBox::FindContainingBlock(LayoutContext* context) {
    ContainingBlock block;
    DrawingDevice* device = context ? context->device : nullptr;
    MarkupElement* holder = IsFixed() ? nullptr : FindContainerElement(GetElement(), true, false, false);
    LayoutBox* box = holder ? holder->GetLayoutBox() : nullptr;
    if (!box || !holder->ParentElement()) {
        // The view: the containing block of the root's children and of
        // fixed boxes, as wide as the page is laid out.
        block.width = device ? device->GetVisibleWidth() : 0;
        block.height = device ? device->GetVisibleHeight() : 0;
        if (box && box->GetWidth() > 0) block.width = static_cast<int>(box->GetWidth());
        return block;
    }
    int left = std::max(box->GetBorderLeft(), 0);
    int right = KeepBorder(box->GetBorderRight(), kRightBorderMask, kRightBorderShift);
    int top = std::max(box->GetBorderTop(), 0);
    int bottom = KeepBorder(box->GetBorderBottom(), kBottomBorderMask, kBottomBorderShift);
    block.x = left;
    block.y = top;
    block.width = std::max<int>(box->GetWidth() - left - right, 0);
    block.height = std::max<int>(box->GetHeight() - top - bottom, 0);
    // While the containing box is laid out, its height is known only when
    // it was given one.
    CascadedProps* props = box->GetLayoutProperties();
    block.height_known = !props || props->height >= 0;
    return block;
}

int AbsoluteBox::KeepBorder(int width, std::uint32_t mask, int shift) {
    // -1: the box's properties are gone with its layout.
    if (width < 0) return static_cast<int>((placement_ & mask) >> shift);
    auto kept = std::min(static_cast<std::uint32_t>(width), mask >> shift);
    placement_ = (placement_ & ~mask) | (kept << shift);
    return static_cast<int>(kept);
}

int AbsoluteBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    ContainerContent* container = nullptr;
    {
        PositionedSnapshot* snapshot = GetElementReference().Begin<PositionedSnapshot>(level);
        if (!snapshot) return kLayoutFailed;
        container = RunningContainer();
        // The root box, laid out outside any container, is a block at the
        // top of the view.
        if (!container && !AmongTableParts()) return BlockBox::Layout(level, context, resume, resume_offset);
        snapshot->device_origin_x = DeviceX(context);
        snapshot->device_origin_y = DeviceY(context);
        snapshot->origin_x = static_cast<std::int16_t>(context ? context->positioning_x : 0);
        snapshot->origin_y = context ? context->positioning_y : 0;
    }
    bool changed = false;
    if (std::optional<int> answer = BeginOutOfFlowLayout(level, context, resume, resume_offset, changed))
        return *answer;
    BoxContent* content = GetContent();
    const CascadedProps& props = level->properties;
    placement_ = props.position == kCssKeywordFixed ? kFixed : 0;
    if (container) {
        int placed = container->BeginPositioned(context, props, this);
        if (placed != kLayoutDone) return placed;
        bool was_inline = props.specified_flags & kSpecifiedWasInline;
        static_x_ = container->GetStaticX(was_inline);
        static_y_ = container->GetCurrentBottom(was_inline);
    } else {
        // Among the parts of a table no flow runs: the box would stand at
        // the top left of the part that holds it.
        static_x_ = 0;
        static_y_ = 0;
    }
    container_x_ = DeviceX(context);
    container_y_ = DeviceY(context);
    positioning_x_ = context ? context->positioning_x : 0;
    positioning_y_ = context ? context->positioning_y : 0;
    block_ = FindContainingBlock(context);

    int size = content->ComputeSize(level, context);
    if (size == kSizeChanged)
        changed = true;
    else if (size != kSizeUnchanged)
        return kLayoutFailed;
    PlaceVertically(props, context);
    // The content is laid out from the box's place; positioned boxes inside
    // it count from there.
    int origin_x = HasHorizontalOffset() ? positioning_x_ : container_x_;
    int origin_y = HasVerticalOffset() ? positioning_y_ : container_y_;
    if (IsFixed()) {
        DrawingDevice* device = context ? context->device : nullptr;
        if (HasHorizontalOffset()) origin_x = device ? device->GetScrollX() : 0;
        if (HasVerticalOffset()) origin_y = device ? device->GetScrollY() : 0;
    }
    SetDeviceOrigin(context, origin_x + X(), origin_y + Y());
    if (context) {
        context->positioning_x = DeviceX(context);
        context->positioning_y = DeviceY(context);
    }
    if (level->stacking_list) {
        link_.SetZIndex(props.z_index == CascadedProps::kAutoZIndex ? 0 : props.z_index);
        level->stacking_list->Insert(&link_);
    }
    return LayOutContentUnlessKept(level, context, changed, true);
}

void AbsoluteBox::ResolveWidth(CascadeEntry* level, int& width, LayoutDocument* document) {
    (void)document;
    if (!IsPlaced()) return;
    const CascadedProps& props = level->properties;
    Axis axis = HorizontalAxis(props);
    BoxContent* content = GetContent();
    if (props.width == CascadedProps::kAuto16 && content && content->IsReplaced()) {
        // A replaced object of auto width is as wide as it sized itself.
        axis.size = width;
    } else if (props.width != CascadedProps::kAuto16) {
        axis.size = props.width < 0 ? block_.width * -props.width / 100 : props.width;
        if (props.box_sizing == kCssKeywordBorderBox) axis.size = std::max(axis.size - axis.edges, 0);
    }
    axis.Solve();
    if (axis.size == Axis::kAuto) {
        // Shrink-to-fit: the width the content wants, at most the room the
        // given offset leaves, but at least the content's least width (its
        // widest word or fixed-width child), even beyond that room.
        int offset = axis.before != Axis::kAuto ? axis.before : axis.after;
        int room = std::max(block_.width - axis.margin_before - axis.margin_after - axis.edges - offset, 0);
        int least = 0;
        int maximum = 0;
        if (content && content->GetMinMaxWidths(least, maximum)) least -= axis.edges;
        axis.size = std::max(std::min(room, width), std::min(least, width));
    }
    axis.Clamp(ClampWidth(axis.size, props), props.margin_left, props.margin_right);
    width = axis.size;
    if (props.width != CascadedProps::kAuto16 && props.box_sizing == kCssKeywordBorderBox) width += axis.edges;
    int outer = axis.size + axis.edges;
    if (axis.at_static) {
        horizontal_offset_ = kStaticHorizontal;
        placement_ &= ~kRightPlaced;
        SetX(static_x_ + axis.margin_before);
    } else if (axis.before == Axis::kAuto) {
        placement_ |= kRightPlaced;
        right_offset_ = axis.after + axis.margin_after;
        horizontal_offset_ = block_.x + block_.width - right_offset_ - outer;
        SetX(horizontal_offset_);
    } else {
        placement_ &= ~kRightPlaced;
        horizontal_offset_ = block_.x + axis.before + axis.margin_before;
        SetX(horizontal_offset_);
    }
}

void AbsoluteBox::PlaceVertically(const CascadedProps& props, LayoutContext* context) {
    (void)context;
    Axis axis = VerticalAxis(props);
    BoxContent* content = GetContent();
    if (props.height == CascadedProps::kAuto32 && content && content->IsReplaced()) {
        // A replaced object of auto height sized itself before the box is
        // placed.
        axis.size = std::max<int>(content->GetHeight() - axis.edges, 0);
    } else if (props.height >= 0) {
        axis.size = props.height;
        if (props.box_sizing == kCssKeywordBorderBox) axis.size = std::max(axis.size - axis.edges, 0);
    } else if (props.height != CascadedProps::kAuto32 && block_.height_known) {
        axis.size = static_cast<int>(static_cast<long long>(block_.height) * -props.height / 100);
    }
    if (block_.height_known) {
        axis.Solve();
    } else {
        // Without the containing block's height a box between a given top
        // and bottom takes the height of its content.
        if (axis.margin_before_auto) axis.margin_before = 0;
        if (axis.margin_after_auto) axis.margin_after = 0;
    }
    if (axis.size != Axis::kAuto) {
        // min-height wins over max-height.
        int clamped = std::max<int>(props.max_height >= 0 ? std::min<int>(axis.size, props.max_height) : axis.size,
                                    props.min_height);
        if (block_.height_known)
            axis.Clamp(clamped, props.margin_top, props.margin_bottom);
        else
            axis.size = clamped;
    }
    resolved_height_ = axis.size == Axis::kAuto ? CascadedProps::kAuto32 : axis.size;
    bottom_offset_ = axis.after == Axis::kAuto ? 0 : axis.after + axis.margin_after;
    if (axis.at_static) {
        vertical_offset_ = kStaticVertical;
        placement_ &= ~kBottomPlaced;
        SetY(static_y_ + axis.margin_before);
    } else if (axis.before == Axis::kAuto) {
        // From the bottom edge: the own height is the last one until the
        // content has been laid out (RepositionVertically).
        placement_ |= kBottomPlaced;
        vertical_offset_ = block_.y + block_.height - bottom_offset_ - GetHeight();
        SetY(vertical_offset_);
    } else {
        placement_ &= ~kBottomPlaced;
        vertical_offset_ = block_.y + axis.before + axis.margin_before;
        SetY(vertical_offset_);
    }
}

void AbsoluteBox::ResolveHeight(CascadeEntry* level, int& height, LayoutContext* context) {
    (void)context;
    if (!IsPlaced()) return;
    BoxContent* content = GetContent();
    if (!content || !content->IsReplaced()) {
        height = resolved_height_;
        return;
    }
    // A replaced object sizes itself before the box is placed, by its own
    // height: only a percentage needs the containing block, which is known
    // by then (a height it does not know yet makes the percentage auto).
    const int given = level->properties.height;
    if (given >= 0 || given == CascadedProps::kAuto32) return;
    height = block_.height_known ? static_cast<int>(static_cast<long long>(block_.height) * -given / 100)
                                 : CascadedProps::kAuto32;
}

void AbsoluteBox::RepositionVertically(LayoutContext* context) {
    if (!(placement_ & kBottomPlaced)) return;
    ContainingBlock block = FindContainingBlock(context);
    std::int32_t y = block.y + block.height - bottom_offset_ - GetHeight();
    if (y == Y()) return;
    InvalidateArea(context);
    vertical_offset_ = y;
    SetY(y);
    InvalidateArea(context);
}

void AbsoluteBox::RepositionHorizontally(LayoutContext* context) {
    if (!(placement_ & kRightPlaced)) return;
    ContainingBlock block = FindContainingBlock(context);
    int x = block.x + block.width - right_offset_ - static_cast<int>(GetWidth());
    if (x == X()) return;
    InvalidateArea(context);
    horizontal_offset_ = x;
    SetX(x);
    InvalidateArea(context);
}

void AbsoluteBox::UpdateAfterLayout(LayoutContext* context) {
    auto* snapshot = static_cast<PositionedSnapshot*>(Snapshot());
    if (snapshot && (placement_ & kBottomPlaced) && block_.height_known) {
        // The own height is known now.
        vertical_offset_ = block_.y + block_.height - bottom_offset_ - GetHeight();
        MoveDeviceOrigin(context, 0, vertical_offset_ - Y());
        SetY(vertical_offset_);
    }
    BlockBox::UpdateAfterLayout(context);
    if (!snapshot || !IsPlaced()) return;
    SetDeviceOrigin(context, snapshot->device_origin_x, snapshot->device_origin_y);
    if (context) {
        context->positioning_x = snapshot->origin_x;
        context->positioning_y = snapshot->origin_y;
    }
}

void AbsoluteBox::UpdateContainerExtent(LayoutContext* context, int positive, int negative) {
    (void)positive, (void)negative;
    ContainerContent* container = RunningContainer();
    if (!container && AmongTableParts()) {
        ReportBelowTableParts(context);
        return;
    }
    if (!container) {
        BlockBox::UpdateContainerExtent(context, 0, 0);
        return;
    }
    // From the box's place to its container's: the offsets of a stored
    // axis count from the containing box.
    int top = Y() + (HasVerticalOffset() ? positioning_y_ - container_y_ : 0);
    if (IsFixed()) return;
    int bottom = GetHeight();
    CascadedProps* props = GetLayoutProperties();
    if (props && props->overflow == kCssKeywordVisible && OverflowBottom() != kUnboundedBottom)
        bottom += OverflowBottom();
    container->ReportChildBottom(context, top + bottom, 0, 1);
}

void AbsoluteBox::AddChildOverflow(LayoutContext* context, int bottom, int extent, int flag) {
    (void)context, (void)extent, (void)flag;
    AddOverflow({0, 0, 0, bottom});
}

// No container lays out a box among the parts of a table: its bottom goes
// to the container of its containing block, from where it stands there.
void AbsoluteBox::ReportBelowTableParts(LayoutContext* context) {
    if (IsFixed()) return;
    MarkupElement* holder = FindContainerElement(GetElement(), true, false, false);
    LayoutBox* box = holder ? holder->GetLayoutBox() : nullptr;
    ContainerContent* container = box ? box->GetContainer() : nullptr;
    if (!container) return;
    int x = 0;
    int y = 0;
    (void)GetOffsetInAncestor(GetElement(), x, y, holder);
    container->ReportChildBottom(context, y + GetHeight(), 0, 1);
}

}  // namespace velka
