// Placing a block child in a container: its entry after the line before
// it, its collapsed top margin and its horizontal place with auto margins.
// Floats do not narrow blocks yet: no float areas are made.

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/block_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"

namespace velka {

void MoveDeviceOrigin(LayoutContext* context, int dx, int dy) {
    DrawingDevice* device = context ? context->device : nullptr;
    if (device && (dx || dy)) device->SetViewOffset(device->GetViewOffsetX() + dx, device->GetViewOffsetY() + dy);
}

int ContainerContent::BeginBlock(LayoutContext* context, CascadeEntry* level, BlockBox* block) {
    int status = CommitLine(context, true);
    if (status != kLayoutDone) return status;
    status = FinishLine(context, 1);
    if (status == kLayoutRestart) state_->restart_element = level->element;
    if (status != kLayoutDone) return status;
    LineLayoutState& state = *state_;
    block->SetFlags(block->flags() & ~(BlockBox::kBreakBefore | BlockBox::kBreakAfter));
    state.accumulated_width = 0;
    AppendEntry(block->face());
    CascadedProps* props = owner()->GetLayoutProperties();
    block->SetX(props ? props->border.left.width + props->padding_left : 0);
    block->SetY(state.current_y);
    state.collapsed_bottom_positive = 0;
    state.collapsed_bottom_negative = 0;
    return kLayoutDone;
}

void ContainerContent::ApplyPendingMargins(LayoutContext* context, int positive, int negative) {
    if (!state_) return;
    LineLayoutState& state = *state_;
    int old_positive = state.pending_positive_margin;
    int old_negative = state.pending_negative_margin;
    state.pending_positive_margin = static_cast<std::int16_t>(std::max(old_positive, positive));
    state.pending_negative_margin = static_cast<std::int16_t>(std::max(old_negative, negative));
    VerticalLayoutElement* current = state.current_entry;
    bool first = true;
    for (ListLink* link = current ? current->Prev() : nullptr; link && first; link = link->Prev())
        if (static_cast<VerticalLayoutElement*>(link)->TakesPart(0)) first = false;
    CascadedProps* props = owner()->GetLayoutProperties();
    MarkupElement* element = OwnerElement();
    bool through_top = props && props->padding_top == 0 && props->border.top.width <= 0 && !owner()->GetFloatArea() &&
                       element && !element->IsHtmlType(kTagHtml);
    if (first && through_top) {
        // The margins collapse through the top of this container into its
        // own top margin.
        if (state.pending_positive_margin == old_positive && state.pending_negative_margin == old_negative) return;
        owner()->ApplyCollapsedMargins(context, state.pending_positive_margin, state.pending_negative_margin);
        return;
    }
    LayoutBox* box = current ? current->GetBlockBox() : nullptr;
    if (!box || !box->IsBlockBox()) return;
    auto* block = static_cast<BlockBox*>(box);
    int y = state.current_y + state.pending_positive_margin - state.pending_negative_margin;
    MoveDeviceOrigin(context, 0, y - block->y());
    block->SetY(y);
}

void ContainerContent::PlaceBlockHorizontally(LayoutContext* context, CascadeEntry* level, BlockBox* block) {
    if (!state_) return;
    const CascadedProps& props = level->properties;
    int available = state_->available_width;
    bool left_auto = props.specified_flags & kSpecifiedMarginLeftAuto;
    bool right_auto = props.specified_flags & kSpecifiedMarginRightAuto;
    int x = left_auto ? 0 : props.margin_left;
    if (!left_auto) {
        MoveDeviceOrigin(context, x, 0);
        block->SetX(block->x() + x);
        return;
    }
    int free = available - block->GetWidth() - (right_auto ? 0 : props.margin_right);
    int shift = x + (free > 0 ? (right_auto ? free / 2 : free) : 0);
    MoveDeviceOrigin(context, shift, 0);
    block->SetX(block->x() + shift);
}

}  // namespace velka
