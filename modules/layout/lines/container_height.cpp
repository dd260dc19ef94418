// The height of a container after each entry: collapsed margins, the floor
// of floats and positioned content, fixed, minimum and maximum heights.

#include <algorithm>

#include "layout/boxes/content_holder_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "layout/lines/vertical_layout_element.h"
#include "layout/rect.h"
#include "style/cascade/cascaded_props.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

// Here bottom is measured from the content's top edge, without the top border and padding. It is
// adjusted for margins, floats and height limits, and only then turned into the height of the
// whole box.
void ContainerContent::UpdateHeight(const CascadedProps& props, int bottom, int top_margin, int negative_margin,
                                    int pending_bottom, const Rect* overflow) {
    if (!state_) return;
    LineLayoutState& state = *state_;
    LayoutBox* box = Owner();
    auto* holder = box->IsContentHolder() ? static_cast<ContentHolderBox*>(box) : nullptr;
    int bottom_edge = props.padding_bottom + std::max<int>(props.border.bottom.width, 0);
    // A float area of its own or a bottom edge stops the bottom margins from collapsing out of the
    // box, so they count towards its height. Otherwise pending_bottom is merged into the collapsed
    // margin, which is left in the state.
    bool keeps_margins = box->GetFloatArea() || bottom_edge > 0;
    if (keeps_margins)
        state.pending_bottom = static_cast<std::int16_t>(pending_bottom);
    else
        top_margin = std::max(top_margin, pending_bottom);
    state.collapsed_bottom_positive = static_cast<std::int16_t>(top_margin);
    state.collapsed_bottom_negative = static_cast<std::int16_t>(negative_margin);
    // With bottom 100, a positive margin of 20 and a negative one of 5, the content ends at 115.
    if (keeps_margins) bottom += top_margin - negative_margin;
    bool auto_height = props.height == CascadedProps::kAuto32;
    if (box->GetFloatArea() || (auto_height && props.overflow != kCssKeywordVisible) ||
        props.width != CascadedProps::kAuto16)
        bottom = std::max(bottom, state.bottom_floor);
    int unclipped = bottom;
    // In quirks mode content that reaches the limit keeps its own height: with a limit of 100, a
    // bottom of 140 stays 140 there and becomes 100 otherwise. Shorter content is stretched to the
    // limit in both modes, and table cells ignore it.
    if (state.height_limit != LineLayoutState::kUnset32 && !(state.quirks_height && bottom >= state.height_limit) &&
        !box->IsTableCell())
        bottom = state.height_limit;
    if (props.min_height > 0 && props.min_height > bottom)
        bottom = props.min_height;
    else if (bottom < 0 && !box->IsBlockBox())
        bottom = 0;
    if (props.max_height >= 0 && props.max_height < bottom) bottom = props.max_height;
    // Content that a height or a maximum height cuts off still shows: it is
    // the box's overflow.
    bool clipped = unclipped > bottom;

    int height = bottom + std::max<int>(props.border.top.width, 0) + props.padding_top + bottom_edge;
    if (height != height_) {
        int outline = props.outline_width > 0 && props.outline_style != kCssKeywordNone ? props.outline_width : 0;
        // This must run before height_ is overwritten, because it needs the change from the old
        // height.
        if (holder) holder->ClampBottomOverflow(height - height_, outline);
        height_ = height;
    }
    if (!holder) return;
    // A rectangle from the caller takes precedence over the cut-off content height. The fields are
    // passed in pairs, horizontal first, then vertical.
    if (overflow)
        holder->AddOverflow({overflow->x, overflow->width, overflow->y, overflow->height});
    else if (clipped)
        holder->AddOverflow({0, 0, 0, unclipped});
}

void ContainerContent::UpdateHeightFromLastEntry(LayoutContext* context, int top_margin, int negative_margin,
                                                 int pending_bottom, const Rect* overflow) {
    (void)context;
    CascadedProps* props = Owner()->GetLayoutProperties();
    if (!props || !state_) return;
    VerticalLayoutElement* entry = state_->current_entry;
    // The entry's position counts from the box's outer top, so the top border and padding come
    // off: y 15 and height 40 with a border of 5 and padding of 10 give 40. Without an entry the
    // content ends at 0.
    int bottom = entry ? entry->GetY() + entry->GetHeight() - props->border.top.width - props->padding_top : 0;
    UpdateHeight(*props, bottom, top_margin, negative_margin, pending_bottom, overflow);
}

}  // namespace velka
