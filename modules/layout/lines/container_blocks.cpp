// Placing a block child in a container: its entry after the line before
// it (below the floats it clears), its collapsed top margin and its
// horizontal place beside the floats, with auto margins.

#include <algorithm>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/block_box.h"
#include "layout/content/container_content.h"
#include "layout/floats/float_area.h"
#include "layout/lines/line_layout_state.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

void MoveDeviceOrigin(LayoutContext* context, int dx, int dy) {
    DrawingDevice* device = context ? context->device : nullptr;
    if (device && (dx || dy)) device->SetViewOffset(device->GetViewOffsetX() + dx, device->GetViewOffsetY() + dy);
}

int DeviceX(const LayoutContext* context) { return context && context->device ? context->device->GetViewOffsetX() : 0; }
int DeviceY(const LayoutContext* context) { return context && context->device ? context->device->GetViewOffsetY() : 0; }

int ContainerContent::BeginBlock(LayoutContext* context, CascadeEntry* level, BlockBox* block) {
    int status = CommitLine(context, true);
    if (status != kLayoutDone) return status;
    status = FinishLine(context, 1);
    if (status == kLayoutRestart) state_->restart_element = level->element;
    if (status != kLayoutDone) return status;
    LineLayoutState& state = *state_;
    const CascadedProps& child = level->properties;
    // In the first paged pass the block's page-break-before may start a
    // new page. In paged layout a page may break before and after the
    // block unless its page-break properties avoid it; its
    // page-break-after waits for what follows.
    if (context && context->PageMode() == kPageModeFirstPass && !InsertPageBreak(context, child.page_break_before))
        return kLayoutFailed;
    state.pending_page_break_after = child.page_break_after;
    std::uint32_t breaks = 0;
    if (context && context->pass_mode == kPassPaged) {
        if (child.page_break_before != kCssKeywordAvoid) breaks |= BlockBox::kBreakBefore;
        if (child.page_break_after != kCssKeywordAvoid) breaks |= BlockBox::kBreakAfter;
    }
    block->SetFlags((block->Flags() & ~(BlockBox::kBreakBefore | BlockBox::kBreakAfter)) | breaks);
    state.accumulated_width = 0;
    if (context && context->pass_mode == kPassPaged) (void)ApplyPageMarkers(context);
    if (child.clear != kCssKeywordNone && level->float_area)
        state.current_y = std::max(state.current_y, level->float_area->GetClearance(context, child.clear));
    AppendEntry(block->Face());
    CascadedProps* props = Owner()->GetLayoutProperties();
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
    CascadedProps* props = Owner()->GetLayoutProperties();
    MarkupElement* element = OwnerElement();
    bool through_top = props && props->padding_top == 0 && props->border.top.width <= 0 && !Owner()->GetFloatArea() &&
                       element && !element->IsHtmlType(kTagHtml);
    if (first && through_top) {
        // The margins collapse through the top of this container into its
        // own top margin.
        if (state.pending_positive_margin == old_positive && state.pending_negative_margin == old_negative) return;
        Owner()->ApplyCollapsedMargins(context, state.pending_positive_margin, state.pending_negative_margin);
        return;
    }
    LayoutBox* box = current ? current->GetBlockBox() : nullptr;
    if (!box || !box->IsBlockBox()) return;
    auto* block = static_cast<BlockBox*>(box);
    int y = state.current_y + state.pending_positive_margin - state.pending_negative_margin;
    MoveDeviceOrigin(context, 0, y - block->Y());
    block->SetY(y);
}

void ContainerContent::PlaceBlockHorizontally(LayoutContext* context, CascadeEntry* level, BlockBox* block) {
    if (!state_) return;
    const CascadedProps& props = level->properties;
    int available = state_->available_width;
    bool left_auto = props.specified_flags & kSpecifiedMarginLeftAuto;
    bool right_auto = props.specified_flags & kSpecifiedMarginRightAuto;
    int x = left_auto ? 0 : props.margin_left;
    block->SetHorizontalMargins(left_auto ? 0 : props.margin_left, right_auto ? 0 : props.margin_right);
    FloatArea* area = level->float_area;
    bool beside_floats = !block->GetContainer() || block->GetFloatArea() ||
                         (props.width != CascadedProps::kAuto16 && !(context && context->tree && context->tree->IsStandardsMode()));
    if (area && beside_floats) {
        // Right of the left floats that reach into the block's top band, in
        // the free width between the floats.
        // The search runs at the block's top: the device origin stands
        // there while the block is laid out.
        int next_top = 0;
        int y = 0;
        int width = available - x;
        area->FindSpace(context, next_top, y, x, width, 0, block->GetWidth(), 1);
        available = width;
        if (y > 0) {
            state_->current_y += y;
            ApplyPendingMargins(context, state_->pending_positive_margin, state_->pending_negative_margin);
        }
    }
    if (!left_auto) {
        MoveDeviceOrigin(context, x, 0);
        block->SetX(block->X() + x);
        block->SetAutoMarginShare(0);
    } else {
        // The device moves with the block, so that moving back after its
        // layout stays in step.
        int free = available - block->GetWidth() - (right_auto ? 0 : props.margin_right);
        int share = free > 0 ? (right_auto ? free / 2 : free) : 0;
        MoveDeviceOrigin(context, x + share, 0);
        block->SetX(block->X() + x + share);
        block->SetAutoMarginShare(share);
    }
    const CascadedProps* own = Owner()->GetLayoutProperties();
    bool fixed = !(props.specified_flags & (kSpecifiedMarginLeftAuto | kSpecifiedMarginLeftPercent)) && own &&
                 !(own->specified_flags & (kSpecifiedBorderLeftPercent | kSpecifiedPaddingLeftPercent));
    block->SetFlags(fixed ? block->Flags() | BlockBox::kFixedLeftOffset : block->Flags() & ~BlockBox::kFixedLeftOffset);
}

}  // namespace velka
