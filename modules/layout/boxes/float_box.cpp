/*
 * Places a floated block and records its place for the lines beside it. Layout lets the running
 * container begin the float, sizes the content, has the container place it, and only then fixes
 * the recorded place and refreshes the float area. A relative offset comes last, so it moves the
 * box but not the recorded place. When the extent is updated, the area is refreshed again and the
 * container gets the new bottom.
 */
#include "layout/boxes/float_box.h"

#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// In the two small-screen layout modes no float counts as made by an
// ALIGN attribute.
bool AttributeFloat(const CascadedProps& props, const LayoutContext* context) {
    // Without a context or document the mode counts as 0, so the flag alone decides.
    int mode = context && context->document ? context->document->GetLayoutMode() : 0;
    return (props.specified_flags & kSpecifiedNotFloated) && mode != 1 && mode != 2;
}

}  // namespace

FloatArea* FloatBox::PlacingArea() {
    CascadeEntry* level = GetLayoutLevel();
    return level ? level->float_area : nullptr;
}

int FloatBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    if (!GetElementReference().Begin<BlockSnapshot>(level)) return kLayoutFailed;
    bool changed = false;
    if (std::optional<int> answer = BeginOutOfFlowLayout(level, context, resume, resume_offset, changed))
        return *answer;
    BoxContent* content = GetContent();
    const CascadedProps& props = level->properties;
    attribute_float_ = AttributeFloat(props, context);

    ContainerContent* container = RunningContainer();
    if (container) {
        int begun = container->BeginFloat(context, this, props.clear);
        if (begun != kLayoutDone) return begun;
    } else {
        SetX(0);
        SetY(0);
    }
    MoveDeviceOrigin(context, X(), Y());
    int size = content->ComputeSize(level, context);
    if (size == kSizeChanged)
        changed = true;
    else if (size != kSizeUnchanged)
        return kLayoutFailed;

    bool left = props.float_side != kCssKeywordRight;
    right_ = !left;
    top_margin_ = props.margin_top;
    bottom_margin_ = props.margin_bottom;
    // Still relative to the box; the device x is added after placing. A left float 100 wide with a
    // right margin of 10 gives 110, and at device x 20 its edge is 130.
    inner_edge_ = left ? content->GetWidth() + props.margin_right : -props.margin_left;
    if (container) container->PlaceFloat(context, level, this, left);
    top_ = DeviceY(context) - top_margin_;
    inner_edge_ += DeviceX(context);
    // The float area took the float with the place of its last layout
    // (none for a new box): the lines that follow narrow beside the new.
    if (FloatArea* area = level->float_area) area->Refresh(this);
    ApplyRelativeOffset(level, context);
    return LayOutContentUnlessKept(level, context, changed, false);
}

void FloatBox::UpdateContainerExtent(LayoutContext* context, int positive, int negative) {
    (void)positive, (void)negative;
    if (FloatArea* area = PlacingArea()) area->Refresh(this);
    ContainerContent* container = ReportingContainer();
    if (!container) return;
    // With y 10, height 50 and bottom margin 5 the container gets 65, but the float band, raised
    // only while a layout level exists, gets 60.
    int bottom = Y() + GetHeight() + bottom_margin_;
    container->ReportChildBottom(context, bottom, 0, 0);
    if (GetLayoutLevel()) container->RaiseFloatBand(Y() + GetHeight());
}

void RelativeFloatBox::ApplyRelativeOffset(CascadeEntry* level, LayoutContext* context) {
    int dx = 0;
    int dy = 0;
    GetRelativeOffset(level->properties, dx, dy);
    SetX(X() + dx);
    SetY(Y() + dy);
    MoveDeviceOrigin(context, dx, dy);
    // Absolutely positioned descendants are placed against the float.
    if (!context) return;
    // The outer positioning origin is saved before it is overwritten; the new one is read after
    // the device origin moved, so it includes the offset.
    BlockSnapshot* snapshot = Snapshot();
    snapshot->origin_x = static_cast<std::int16_t>(context->positioning_x);
    snapshot->origin_y = context->positioning_y;
    context->positioning_x = DeviceX(context);
    context->positioning_y = DeviceY(context);
}

}  // namespace velka
