#include "layout/walkers/offset_in_ancestor.h"

#include "doctree/element/markup_element.h"
#include "layout/boxes/absolute_box.h"
#include "layout/content/scrollable_container.h"
#include "layout/tables/table_caption_box.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"
#include "style/stack/element_layout_queries.h"

namespace velka {

namespace {

enum class OffsetAxis { kX, kY };

// The place of the box in its container on the axis. Inside: the place
// the box's content counts from (a cell's content lies lower by its
// vertical alignment, a scrolling box's content is moved by the scroll
// position), else the box's border-box corner.
int PlaceInContainer(LayoutBox* box, OffsetAxis axis, bool inside) {
    const bool horizontal = axis == OffsetAxis::kX;
    int place = 0;
    if (box->IsTableCell()) {
        auto* cell = static_cast<TableCellBox*>(box);
        place = horizontal ? cell->X() : (inside ? cell->ContentOffset() : cell->LineOffset());
    } else if (box->IsTableCaption()) {
        auto* caption = static_cast<TableCaptionBox*>(box);
        place = horizontal ? caption->X() : caption->Y();
    } else if (box->IsTableRow()) {
        place = horizontal ? 0 : static_cast<TableRowBox*>(box)->Y();
    } else if (box->IsTableRowGroup()) {
        place = horizontal ? 0 : static_cast<TableRowGroupBox*>(box)->Y();
    } else if (box->IsBlockBox()) {
        auto* block = static_cast<BlockBox*>(box);
        place = horizontal ? block->X() : block->Y();
    }
    if (inside) {
        if (ScrollableContainer* scrolled = box->GetScrollableContainer())
            place -= horizontal ? scrolled->GetScrollX() : scrolled->GetScrollY();
    }
    return place;
}

// An absolutely positioned box placed at an offset on the axis counts from
// its containing box there, not from its place in the flow.
bool PlacedAtOffset(LayoutBox* box, OffsetAxis axis) {
    if (!box->IsBlockBox() || !box->IsOutOfFlow()) return false;
    auto* positioned = static_cast<AbsoluteBox*>(box);
    return axis == OffsetAxis::kX ? positioned->HasHorizontalOffset() : positioned->HasVerticalOffset();
}

struct AxisClimb {
    int offset = 0;
    bool met_ancestor = false;
    bool fixed = false;
    bool on_line = false;
};

// Sums the places on one axis from the element up to the ancestor (or the
// root, whose own place is the origin). Inside: the element's own step
// counts from where its content is laid out.
AxisClimb ClimbAxis(const MarkupElement* element, const MarkupElement* ancestor, OffsetAxis axis, bool inside) {
    AxisClimb climb;
    for (const MarkupElement* at = element; at; inside = true) {
        if (at == ancestor) {
            climb.met_ancestor = true;
            break;
        }
        const MarkupElement* parent = at->ParentElement();
        if (!parent) break;
        LayoutBox* box = at->GetLayoutBox();
        if (!box) {
            at = parent;
            continue;
        }
        climb.offset += PlaceInContainer(box, axis, inside);
        if (box->IsInlineHolder()) climb.on_line = true;
        if (!PlacedAtOffset(box, axis)) {
            at = parent;
        } else if (box->IsFixed()) {
            climb.fixed = true;
            break;
        } else {
            at = FindContainerElement(at, true, false, false);
        }
    }
    return climb;
}

// The offset on one axis; an ancestor the climb passed over (a positioned
// box counted from a container above it) is taken off by its own place.
int OffsetOnAxis(const MarkupElement* element, const MarkupElement* ancestor, OffsetAxis axis, OffsetOrigin origin,
                 bool& fixed, bool& on_line) {
    AxisClimb climb = ClimbAxis(element, ancestor, axis, origin == OffsetOrigin::kContent);
    if (ancestor && !climb.met_ancestor) {
        const AxisClimb own = ClimbAxis(ancestor, nullptr, axis, true);
        climb.offset -= own.offset;
        // Both counted from the view: the scroll positions cancel.
        climb.fixed = climb.fixed && !own.fixed;
        climb.on_line = climb.on_line || own.on_line;
    }
    fixed = climb.fixed;
    on_line = on_line || climb.on_line;
    return climb.offset;
}

}  // namespace

AncestorOffsetReach GetOffsetInAncestor(const MarkupElement* element, int& x, int& y, const MarkupElement* ancestor,
                                        OffsetOrigin origin) {
    AncestorOffsetReach reach;
    x += OffsetOnAxis(element, ancestor, OffsetAxis::kX, origin, reach.fixed_x, reach.on_line);
    y += OffsetOnAxis(element, ancestor, OffsetAxis::kY, origin, reach.fixed_y, reach.on_line);
    return reach;
}

}  // namespace velka
