// Percentage heights: the part of the height given to the nearest
// enclosing container that has one.

#include <algorithm>

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"

namespace velka {

namespace {

// The container of the nearest ancestor of the container's element that
// has one, null at the top.
ContainerContent* EnclosingContainerOf(const ContainerContent* container) {
    MarkupElement* element = container->OwnerElement();
    for (MarkupElement* up = element ? element->ParentElement() : nullptr; up; up = up->ParentElement()) {
        LayoutBox* box = up->GetLayoutBox();
        BoxContent* content = box ? box->GetContent() : nullptr;
        if (ContainerContent* found = content ? content->GetContainer() : nullptr) return found;
    }
    return nullptr;
}

// The product is taken in 64 bits, so a large room times the percentage cannot overflow an int,
// and the division drops the fraction: 50 percent of 333 is 166. A room that the edges have used
// up counts as 0, not as a negative height.
int PartOf(int room, int percent) {
    return room < 0 ? 0 : static_cast<int>(static_cast<long long>(room) * percent / 100);
}

}  // namespace

// Walks outward from the enclosing container until a level gives a height, and answers kAuto32
// when the walk ends without one, so a caller must tell that value from a real height. Only table
// cells, and body and html outside standards mode, let the walk go on past them.
int ResolvePercentageHeight(ContainerContent* enclosing, int percent, LayoutContext* context) {
    const bool standards = context && context->tree && context->tree->IsStandardsMode();
    int edges = 0;
    for (ContainerContent* container = enclosing; container; container = EnclosingContainerOf(container)) {
        const LineLayoutState* state = container->GetState();
        if (state && state->height_limit != LineLayoutState::kUnset32) return PartOf(state->height_limit - edges, percent);
        const MarkupElement* element = container->OwnerElement();
        // The page's root holds the initial containing block: the view.
        if (element && element->Type() == kElementRoot) {
            DrawingDevice* device = context ? context->device : nullptr;
            return device ? PartOf(device->GetVisibleHeight() - edges, percent) : CascadedProps::kAuto32;
        }
        LayoutBox* owner = container->Owner();
        bool passes = owner->IsTableCell() || (!standards && element &&
                                               (element->IsHtmlType(kTagBody) || element->IsHtmlType(kTagHtml)));
        const CascadedProps* props = owner->GetLayoutProperties();
        if (!passes || !props) break;
        // The edges of a passed level come off whatever height is found next, its own percentage
        // room included. A body with borders of 2 and paddings of 8 takes 20 from a view 600 high,
        // so 50 percent gives 290.
        edges += std::max<int>(props->border.top.width, 0) + std::max<int>(props->border.bottom.width, 0) +
                 props->padding_top + props->padding_bottom;
        if (int room = owner->GetPercentageHeightRoom(); room >= 0) return PartOf(room - edges, percent);
    }
    return CascadedProps::kAuto32;
}

}  // namespace velka
