// The used width of a block container.

#include <algorithm>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/block_box.h"
#include "layout/boxes/content_holder_box.h"
#include "layout/content/container_content.h"
#include "layout/floats/float_area.h"
#include "layout/lines/line_layout_state.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

// A containing width of zero or less counts as unset: the device's visible width stands in for it,
// or 0 when there is no context or device.
int ContainingWidth(const CascadedProps& props, LayoutContext* context) {
    if (props.containing_width > 0) return props.containing_width;
    DrawingDevice* device = context ? context->device : nullptr;
    return device ? device->GetVisibleWidth() : 0;
}

// The minimum is applied last, so it wins over a smaller maximum: width 500 with maximum 300 and
// minimum 400 gives 400. A negative maximum means no limit.
int ClampWidth(int width, const CascadedProps& props) {
    if (props.max_width >= 0 && props.max_width < width) width = props.max_width;
    return std::max<int>(width, props.min_width);
}

int BlockContainer::NarrowBesideFloats(CascadeEntry* level, LayoutContext* context, int base) {
    // Only a block in its container's list that starts a formatting
    // context of its own stands beside the floats rather than under them.
    LayoutBox* owner = Owner();
    FloatArea* area = level->float_area;
    if (!area || !owner->IsBlockBox() || !owner->GetFloatArea()) return base;
    auto* block = static_cast<BlockBox*>(owner);
    // A box whose face is not linked into a list yet has no place beside the floats, so the width
    // stays as it was.
    if (!block->Face()->Head()) return base;
    const CascadedProps& props = level->properties;
    int next_top = 0;
    int y = 0;
    int x = (props.specified_flags & kSpecifiedMarginLeftAuto) ? 0 : props.margin_left;
    int width = base;
    (void)area->FindSpace(context, next_top, y, x, width, 0, 0, 1);
    // Only the width found by the search is used here. The position is searched again in
    // PlaceBlockHorizontally, once the block's width is known.
    return width;
}

// Works on the content width and adds the edges at the end. A negative props.width other than
// kAuto16 is a percentage, so -50 means 50%. The answer tells the caller whether the size may have
// changed.
int BlockContainer::ComputeSize(CascadeEntry* level, LayoutContext* context) {
    const CascadedProps& props = level->properties;
    int old_width = GetWidth();
    int edges = props.border.left.width + props.border.right.width + props.padding_left + props.padding_right;
    ContainerContent* enclosing = level->container != this ? level->container : nullptr;
    LineLayoutState* outer = enclosing ? enclosing->GetState() : nullptr;
    bool auto_width = props.width == CascadedProps::kAuto16;
    bool quirks = !(context && context->tree && context->tree->IsStandardsMode());
    int width = props.width;
    if (auto_width || width < 0) {
        if (outer) {
            int base = outer->available_width;
            if (auto_width && Owner()->IsContentHolder())
                base = static_cast<ContentHolderBox*>(Owner())->GetAvailableWidth(props, base);
            // Margins always narrow an automatic width, but a percentage's base only in quirks
            // mode. With 600 available and margins of 20 on each side, 50% gives 280 in quirks
            // mode and 300 in standards mode.
            if (auto_width || quirks) {
                if (!(props.specified_flags & kSpecifiedMarginLeftAuto)) base -= props.margin_left;
                if (!(props.specified_flags & kSpecifiedMarginRightAuto)) base -= props.margin_right;
            }
            if (auto_width) base = NarrowBesideFloats(level, context, base);
            width = auto_width ? base - edges : base * -width / 100;
        } else {
            width = ContainingWidth(props, context) - (auto_width ? edges : 0);
        }
    }
    width = std::max(ClampWidth(width, props), 0);
    // TakeOfferedWidth is given a width that includes the edges, so they are added for the call
    // and taken off its answer.
    if (auto_width) width = std::max(TakeOfferedWidth(width + edges) - edges, 0);
    if (Owner()->IsContentHolder())
        static_cast<ContentHolderBox*>(Owner())->ResolveWidth(level, width, context ? context->document : nullptr);
    // A stated border-box width already contains the edges, while an automatic one had them
    // subtracted above. With edges of 30, a stated 200 stays 200 for border-box and becomes 230
    // otherwise.
    if (auto_width || props.box_sizing != kCssKeywordBorderBox) width += edges;
    SetUsedWidth(width);
    // The top of the tree laid out at another width: the replaced objects' line-fit
    // hints, written for the old one, are made again.
    MarkupElement* own = OwnerElement();
    if (!enclosing && old_width >= 0 && width != old_width && own && !own->ParentElement())
        ClearLineFitHints(own);
    bool percent_height = props.height < 0 && props.height != CascadedProps::kAuto32;
    // A percentage height may come out differently even at the same width, so under a container
    // with a height limit it rules out kSizeUnchanged.
    bool height_free = props.height == CascadedProps::kAuto32 || !percent_height ||
                       (outer && outer->height_limit == LineLayoutState::kUnset32);
    return enclosing && width == old_width && height_free ? kSizeUnchanged : kSizeChanged;
}

}  // namespace velka
