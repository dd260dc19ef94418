// The walk of the boxes that sit in a container's vertical layout list:
// blocks, floats and positioned boxes. Each moves the walker to its place,
// enters its element below the container's level, walks its content and
// releases the levels below the container's again, so that the next entry
// starts from a clean chain.

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/absolute_box.h"
#include "layout/boxes/float_box.h"
#include "layout/boxes/positioned_link.h"
#include "layout/boxes/inline_box.h"
#include "layout/boxes/inline_holder_box.h"
#include "layout/content/box_content.h"
#include "layout/lines/line.h"
#include "layout/walkers/box_walker.h"
#include "layout/walkers/element_geometry.h"
#include "layout/walkers/offset_in_ancestor.h"
#include "layout/walkers/stacked_visit.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"

namespace velka {

namespace {

// A walk of one phase, or the foreground phase of a walk of two.
bool InForeground(BoxWalker* walker) { return walker->Pass() == 0 || walker->Pass() == 2; }

// Adds the view's scroll position on the axes the climb ended at a fixed
// box: that answer counts from the view's corner.
void AddViewScroll(BoxWalker* walker, const AncestorOffsetReach& reach, int& x, int& y) {
    DrawingDevice* device = walker->GetDrawingDevice();
    if (!device) return;
    if (reach.fixed_x) x += device->GetScrollX();
    if (reach.fixed_y) y += device->GetScrollY();
}

// The place of a box that an inline holder holds: the holder's place on
// its line is not kept, so a walk of the document finds the holder, and
// the element counts from there. False when that walk cannot be made.
bool PlaceOnLine(MarkupElement* element, BoxWalker* walker, OffsetOrigin origin, int& x, int& y) {
    LayoutDocument* document = walker->document ? walker->document : LayoutDocumentOfTree(walker->Context().tree);
    AncestorOffsetReach reach;
    if (!GetPlaceFromLineHolder(document, element, origin, x, y, reach)) return false;
    AddViewScroll(walker, reach, x, y);
    return true;
}

// Where the element's box (or the box of its nearest ancestor that has a
// place) stands from the root's box: its border box, or with kContent the
// origin its content is laid out from. Boxes fixed on an axis count from
// the view's scroll position there.
void PlaceFromRoot(MarkupElement* element, BoxWalker* walker, OffsetOrigin origin, int& x, int& y) {
    x = y = 0;
    if (!element) return;
    const AncestorOffsetReach reach = GetOffsetInAncestor(element, x, y, nullptr, origin);
    if (reach.on_line && PlaceOnLine(element, walker, origin, x, y)) return;
    AddViewScroll(walker, reach, x, y);
}

int VisitBox(BoxWalker* walker, CascadeEntry* level, BlockBox* box, bool own_phases);

// Visits the box at the walker's place: its element is entered below the
// level and its content walked, with a walk of two phases of its own when
// asked (the walker enters it in phase 1, walks the content in phase 1 and
// then in phase 2, and is left in the phase it had). A stacking context
// visits the entries of its stacking list with negative z-index before its
// content and the others after it.
int VisitBox(BoxWalker* walker, CascadeEntry* level, BlockBox* box, bool own_phases) {
    level->ReleaseDeeper(walker);
    int phase = walker->Pass();
    if (own_phases) walker->SetPass(1);
    CascadeEntry* own = nullptr;
    int value = 0;
    int result = 1;
    if (walker->EnterBox(level, own, box, value)) {
        StackingList* list = walker->Target() ? nullptr : box->GetStackingList();
        if (list) result = VisitStackingList(walker, own, box->GetElement(), list, true);
        if (BoxContent* content = box->GetContent(); content && result && !walker->Stopped()) {
            if (own_phases) {
                result = content->Traverse(walker, own);
                own->ReleaseDeeper(walker);
                walker->SetPass(2);
            }
            if (result && !walker->Stopped()) result = content->Traverse(walker, own);
        }
        if (list && result && !walker->Stopped()) result = VisitStackingList(walker, own, box->GetElement(), list, false);
        walker->LeaveBox(own->properties, box, value);
    }
    walker->SetPass(phase);
    level->ReleaseDeeper(walker);
    return result && !walker->Stopped() ? 1 : 0;
}

// Visits the box at its place in the container; absolutely positioned
// descendants of a relatively positioned box count from its place.
int VisitAtPlace(BoxWalker* walker, CascadeEntry* level, BlockBox* box, bool own_phases) {
    walker->Translate(box->X(), box->Y());
    int dx = box->IsPositioned() ? walker->GetOriginX() - walker->OffsetX() : 0;
    int dy = box->IsPositioned() ? walker->GetOriginY() - walker->OffsetY() : 0;
    walker->AddOffset(dx, dy);
    int result = VisitBox(walker, level, box, own_phases);
    walker->AddOffset(-dx, -dy);
    walker->Translate(-box->X(), -box->Y());
    return result;
}

// Whether a walk of two phases gives the box its own two phases: only a
// walk without a target that has reached its foreground.
bool TakesOwnPhases(BoxWalker* walker) { return !walker->Target() && walker->Pass() == 2; }

}  // namespace

bool StackedElsewhere(BoxWalker* walker, LayoutBox* box) {
    PositionedLink* link = box->GetPositionedLink();
    return link && link->StackedIn() && !walker->Target() && walker->stacked_visit != link;
}

int VisitStackingList(BoxWalker* walker, CascadeEntry* own, MarkupElement* owner, StackingList* list, bool negative) {
    int owner_x = 0;
    int owner_y = 0;
    PlaceFromRoot(owner, walker, OffsetOrigin::kBorderBox, owner_x, owner_y);
    for (ListLink* link = list->Entries().First(); link; link = link->Next()) {
        auto* entry = static_cast<PositionedLink*>(link);
        if ((entry->ZIndex() < 0) != negative) continue;
        MarkupElement* element = entry->Element();
        LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
        const bool holder = box && box->IsInlineHolder();
        if (!box || (!holder && !box->IsBlockBox())) continue;
        int dx = 0;
        int dy = 0;
        int stack_x = 0;
        int stack_y = 0;
        if (holder) {
            // An inline holder is walked from its border box on its line;
            // what it holds stacks in its own list.
            PlaceFromRoot(element, walker, OffsetOrigin::kBorderBox, dx, dy);
        } else {
            PlaceFromRoot(element->ParentElement(), walker, OffsetOrigin::kContent, dx, dy);
            int containing_x = 0;
            int containing_y = 0;
            PlaceFromRoot(FindContainerElement(element, true, false, false), walker, OffsetOrigin::kContent,
                          containing_x, containing_y);
            stack_x = walker->GetOriginX() + containing_x - owner_x - walker->OffsetX();
            stack_y = walker->GetOriginY() + containing_y - owner_y - walker->OffsetY();
        }
        dx -= owner_x;
        dy -= owner_y;
        PositionedLink* before = walker->stacked_visit;
        int phase = walker->Pass();
        walker->stacked_visit = entry;
        if (phase != 0) walker->SetPass(2);
        walker->AddOffset(stack_x, stack_y);
        walker->Translate(dx, dy);
        int result = holder ? static_cast<InlineHolderBox*>(box)->TraverseStacked(walker, own)
                            : static_cast<BlockBox*>(box)->TraverseEntry(walker, own);
        walker->Translate(-dx, -dy);
        walker->AddOffset(-stack_x, -stack_y);
        walker->SetPass(phase);
        walker->stacked_visit = before;
        own->ReleaseDeeper(walker);
        if (!result || walker->Stopped()) return 0;
    }
    return 1;
}

int BlockFace::Traverse(BoxWalker* walker, CascadeEntry* level) { return box_->TraverseEntry(walker, level); }

int BlockBox::TraverseEntry(BoxWalker* walker, CascadeEntry* level) {
    if (StackedElsewhere(walker, this)) return 1;
    // A stacking context, and a box visited from its stacking context,
    // shows its backgrounds and its content as a whole of its own.
    PositionedLink* link = GetPositionedLink();
    bool stacked = GetStackingList() || (link && walker->stacked_visit == link);
    return VisitAtPlace(walker, level, this, TakesOwnPhases(walker) && stacked);
}

// A mis-nested end tag ends a block at the element it links the block to;
// what follows inside the block's element is laid out on the lines of the
// container outside it. Such a line starts inside the element: its walk
// goes from the line's first element to the end of the block's element,
// through the inline elements around it, which show their pieces of this
// line. (Walking an inline ancestor whole would also reach the words
// before the link, which lie on the block's own lines.)
int BlockBox::Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) {
    MarkupElement* element = GetElement();
    MarkupElement* at = line ? line->start_element : nullptr;
    if (!at || at == element || !element->IsAncestorOf(at)) return 1;
    return TraverseChildrenFrom(walker, level, line, offset, element, at);
}

int FloatBox::TraverseEntry(BoxWalker* walker, CascadeEntry* level) {
    if (!InForeground(walker)) return 1;
    return VisitAtPlace(walker, level, this, TakesOwnPhases(walker));
}

int FloatBox::Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) {
    (void)offset;
    if (!line) return 1;
    // The walker stands at the line's aligned start: back to the
    // container's origin.
    int dx = line->start_x + line->AlignShift(level ? level->properties.text_align : 0);
    walker->Translate(-dx, -line->top);
    int result = TraverseEntry(walker, level);
    walker->Translate(dx, line->top);
    return result;
}

int AbsoluteBox::TraverseEntry(BoxWalker* walker, CascadeEntry* level) {
    MarkupElement* element = GetElement();
    bool root = element && element->Type() == kElementRoot;
    if (!root && !InForeground(walker)) return 1;
    if (StackedElsewhere(walker, this)) return 1;
    walker->Translate(X(), Y());
    // (dx, dy) moves the stacking origin, (fx, fy) corrects the place the
    // walk reached the box at.
    bool stacking = GetContainer() != nullptr || GetTableContent() != nullptr;
    int fx = walker->OffsetX();
    int fy = walker->OffsetY();
    int dx = X();
    int dy = Y();
    bool fixed = IsFixed();
    if (fixed) {
        DrawingDevice* device = walker->GetDrawingDevice();
        int view_x = device ? device->GetScrollX() : 0;
        int view_y = device ? device->GetScrollY() : 0;
        if (HasHorizontalOffset()) fx = X() - walker->GetOriginX(), dx = -X();
        if (HasVerticalOffset()) fy = Y() - walker->GetOriginY(), dy = -Y();
        fx += view_x, dx += view_x, fy += view_y, dy += view_y;
    }
    if (!HasHorizontalOffset()) {
        dx = walker->GetOriginX() - fx;
        if (!fixed) fx = 0;
    } else if (!fixed) {
        fx = X() + fx - walker->GetOriginX();
    }
    if (!HasVerticalOffset()) {
        dy = walker->GetOriginY() - fy;
        if (!fixed) fy = 0;
    } else if (!fixed) {
        fy = Y() + fy - walker->GetOriginY();
    }
    if (stacking) walker->AddOffset(dx, dy);
    walker->Translate(fx, fy);
    int result = VisitBox(walker, level, this, !walker->Target() && walker->Pass() != 0);
    walker->Translate(-fx, -fy);
    if (stacking) walker->AddOffset(-dx, -dy);
    walker->Translate(-X(), -Y());
    return result;
}

int AbsoluteBox::Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) {
    if (!line || !HasLineStart() || StackedElsewhere(walker, this)) return BlockBox::Traverse(walker, level, line, offset);
    // The place is taken a pixel before the pen: a box at either end of
    // the line counts on it (its own x and y do not depend on the line).
    const std::int32_t line_end = line->inline_start + line->used_width;
    if (static_position_ + 1 < line->inline_start || static_position_ > line_end) return 1;
    // The walker stands at the line's aligned start: back to the
    // container's origin.
    int dx = line->start_x + line->AlignShift(level ? level->properties.text_align : 0);
    walker->Translate(-dx, -line->top);
    int result = TraverseEntry(walker, level);
    walker->Translate(dx, line->top);
    return result;
}

}  // namespace velka
