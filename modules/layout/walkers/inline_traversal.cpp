// The walk of the boxes that sit on lines: inline elements, whose children
// share the line, and inline content holders, whose content is walked at
// the holder's place on the line. The levels of elements on a line stay on
// the chain for the next box of the line to re-use.

#include <algorithm>

#include "core/containers/list_head.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/inline_box.h"
#include "layout/boxes/inline_holder_box.h"
#include "layout/boxes/inline_holder_fitting.h"
#include "layout/content/box_content.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/lines/line_justification.h"
#include "layout/walkers/box_walker.h"
#include "layout/walkers/stacked_visit.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_document.h"

namespace velka {

namespace {

// The level of the element below the level of the line's container, with
// the levels of its ancestors on the way; null when it cannot be had (the
// walker's failure flag is then set).
CascadeEntry* PushPath(BoxWalker* walker, CascadeEntry* level, MarkupElement* element) {
    CascadeEntry* own = level ? level->PushElementPath(walker->Context().tree, element, walker, nullptr) : nullptr;
    if (!own) walker->failed = 1;
    return own;
}

// Whether the walker looks for a target outside the element.
bool TargetOutside(BoxWalker* walker, MarkupElement* element) {
    WalkTarget* target = walker->Target();
    return target && target->element && target->element != element && !element->IsAncestorOf(target->element);
}

// A run-in or compact element merged into the block after it is walked on
// that block's lines, below the block's level: it gets a scratch chain
// copied down to its own parent's level (which the walk's chain holds
// above the block's, or which is pushed below the level), and is walked
// from there. 0 when memory ran out (the walker's failure flag is set).
int TraverseFromParent(InlineBox* box, BoxWalker* walker, CascadeEntry* level, Line* line, int offset) {
    MarkupElement* parent = box->GetElement()->ParentElement();
    CascadeEntry* source = level;
    while (source && source->element != parent) source = source->Shallower();
    // Without the parent on the chain it lies below the level.
    if (!source) source = level;
    ListHead scratch;
    CascadeEntry* parent_level = nullptr;
    int result = 0;
    if (PrepareCascadeLevel(parent, scratch, source, walker->Context().tree, parent_level) == 0)
        result = box->TraversePiece(walker, parent_level, line, offset);
    else
        walker->failed = 1;
    if (parent_level) parent_level->ReleaseDeeper(walker);
    while (ListLink* link = scratch.First()) {
        link->Unlink();
        ReleaseCascadeEntry(static_cast<CascadeEntry*>(link));
    }
    return result;
}

}  // namespace

int TraverseChildrenFrom(BoxWalker* walker, CascadeEntry* level, Line* line, int offset, MarkupElement* parent,
                         MarkupElement* from) {
    MarkupElement* holder = from;
    while (holder->ParentElement() != parent) holder = holder->ParentElement();
    for (MarkupElement* child = holder; child; child = child->NextSiblingElement()) {
        LayoutBox* box = child->GetLayoutBox();
        int result = 1;
        if (child != holder || child == from) {
            result = box ? box->Traverse(walker, level, line, offset) : 1;
        } else if (box && box->IsInlineBox()) {
            result = static_cast<InlineBox*>(box)->TraversePiece(walker, level, line, offset, from);
        } else {
            result = TraverseChildrenFrom(walker, level, line, offset, child, from);
        }
        if (!result || walker->Stopped()) return 0;
    }
    return 1;
}

void InlineHolderBox::FitToSizeRange(BoxWalker* walker, CascadeEntry* level) {
    LayoutDocument* document = walker->Context().document;
    BoxContent* content = GetContent();
    SizeRangeScale scale;
    if (!document || document->GetLayoutMode() == 0 || !content || !IsReplacedKind() ||
        !GetSizeRangeScale(GetElement(), level->properties, scale))
        return;
    ScaleHorizontalExtras(level->properties, scale, content->ShrinksExtrasToFit() != 0);
}

bool InlineBox::PieceOnLine(const Line& line, const CascadedProps& props, int shift, bool resumed,
                            Rect& piece, bool& first, bool& last) {
    std::int32_t line_end = line.inline_start + line.used_width - line.TrailingSpace();
    std::int32_t end = line_end_ == kNoLineStart ? line_end : line_end_;
    // The start of an element resumed after a block lies on the lines of
    // another container: it does not count here.
    first = !resumed && line_start_ >= line.inline_start;
    last = line_end_ != kNoLineStart && end <= line_end;
    // The margins lie outside the piece; borders and paddings took their
    // room on the line.
    int left = first ? line_start_ - line.inline_start + props.margin_left : 0;
    int right = last ? end - line.inline_start - props.margin_right : line_end - line.inline_start;
    if (right <= left || (first && line_start_ >= line_end)) return false;
    int above = props.font_ascent + props.padding_top + std::max<int>(props.border.top.width, 0);
    int below = props.font_descent + props.padding_bottom + std::max<int>(props.border.bottom.width, 0);
    piece = {left, line.baseline + shift - above, right - left, above + below};
    return true;
}

int InlineBox::Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) {
    MarkupElement* parent = GetElement()->ParentElement();
    if (IsRunInHolder() && level && parent) {
        // On its parent's own lines the run-in stood as a block: the line
        // ended before it.
        if (level->element == parent) return 0;
        return TraverseFromParent(this, walker, level, line, offset);
    }
    return TraversePiece(walker, level, line, offset);
}

int InlineBox::TraversePiece(BoxWalker* walker, CascadeEntry* level, Line* line, int offset, MarkupElement* from) {
    MarkupElement* element = GetElement();
    CascadeEntry* own = PushPath(walker, level, element);
    if (!own) return 0;
    Rect piece;
    bool first = false;
    bool last = false;
    bool offered = line && PieceOnLine(*line, own->properties, InlineBaselineShift(own), from != nullptr,
                                       piece, first, last);
    // A relative position moves every piece of the element, and what it
    // holds, off its place on the line.
    int relative_x = 0;
    int relative_y = 0;
    if (IsPositioned()) GetRelativeOffset(own->properties, relative_x, relative_y);
    walker->Translate(relative_x, relative_y);
    if (offered && !walker->EnterBlockContent(own, this, piece, first, last)) {
        walker->Translate(-relative_x, -relative_y);
        return 1;
    }
    int result = 1;
    if (from) {
        result = TraverseChildrenFrom(walker, own, line, offset, element, from);
    } else {
        for (MarkupElement* child = element->FirstChildElement(); child && result;
             child = child->NextSiblingElement()) {
            LayoutBox* box = child->GetLayoutBox();
            if (box && (!box->Traverse(walker, own, line, offset) || walker->Stopped())) result = 0;
        }
    }
    if (offered) walker->LeaveBlockContent(own, this);
    walker->Translate(-relative_x, -relative_y);
    // The element's last piece ended the line: the walk goes on only to a
    // float after it.
    if (!result && offered && last && !walker->Stopped() && !walker->failed && FloatFollows(element)) result = 1;
    return result;
}

int InlineHolderBox::Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) {
    (void)offset;
    MarkupElement* element = GetElement();
    BoxContent* content = GetContent();
    if (!line || !content) return 1;
    std::int32_t line_end = line->inline_start + line->used_width;
    // A holder is one item: it lies wholly on the line that holds its start.
    if (line_start_ >= line_end) return 0;
    if (line_start_ < line->inline_start || TargetOutside(walker, element)) return 1;
    CascadeEntry* own = PushPath(walker, level, element);
    if (!own) return 0;
    FitToSizeRange(walker, own);
    const CascadedProps& props = own->properties;
    int result = 1;
    // A holder with a z-index is walked from its stacking context.
    if (!StackedElsewhere(walker, this)) {
        int x = line_start_ - line->inline_start + props.margin_left;
        // Inside an inline element with a vertical-align the baseline moves.
        int y = GetContentTop(props, line->baseline + InlineBaselineShift(own->Shallower()), line->height);
        int relative_x = 0;
        int relative_y = 0;
        if (IsPositioned()) GetRelativeOffset(props, relative_x, relative_y);
        // On a justified line the holder moves right with the gaps spread
        // before it; its right edge moves further by its content's extras.
        int justify_shift = 0;
        int justify_extra = 0;
        if (double share = JustifyShare(line, LineProperties(own)); share > 0) {
            justify_shift = static_cast<int>(share * GapsPassedOn(walker, line));
            if (ContainerContent* container = content->GetContainer())
                justify_extra = container->SumJustifyExtra(walker);
        }
        x += relative_x + justify_shift;
        y += relative_y;
        walker->Translate(x, y);
        result = WalkContent(walker, own, justify_extra);
        walker->Translate(-x, -y);
    }
    // A holder that ends the line ends its walk, unless a float follows it.
    bool ends_line = line_start_ + content->GetWidth() + props.margin_left + props.margin_right >= line_end;
    if (ends_line && !FloatFollows(element)) return 0;
    return result && !walker->Stopped() ? 1 : 0;
}

int InlineHolderBox::TraverseStacked(BoxWalker* walker, CascadeEntry* level) {
    if (!GetContent()) return 1;
    CascadeEntry* own = PushPath(walker, level, GetElement());
    if (!own) return 0;
    FitToSizeRange(walker, own);
    return WalkContent(walker, own, 0) && !walker->Stopped() ? 1 : 0;
}

int InlineHolderBox::WalkContent(BoxWalker* walker, CascadeEntry* own, int justify_extra) {
    BoxContent* content = GetContent();
    Rect rect{0, 0, content->GetWidth() + justify_extra, content->GetHeight()};
    const int dx = IsPositioned() ? walker->GetOriginX() - walker->OffsetX() : 0;
    const int dy = IsPositioned() ? walker->GetOriginY() - walker->OffsetY() : 0;
    walker->AddOffset(dx, dy);
    int result = 1;
    if (walker->EnterBlockContent(own, this, rect, true, true)) {
        result = TraverseStackingList(walker, own, false);
        if (result && IsInlineBlock() && !walker->Target() && walker->Pass() == 2) {
            walker->SetPass(1);
            result = content->Traverse(walker, own);
            own->ReleaseDeeper(walker);
            walker->SetPass(2);
        }
        if (result && !walker->Stopped()) result = content->Traverse(walker, own);
        own->ReleaseDeeper(walker);
        if (result && !walker->Stopped()) result = TraverseStackingList(walker, own, true);
        walker->LeaveBlockContent(own, this);
    }
    walker->AddOffset(-dx, -dy);
    return result;
}

// A walk towards a target takes every box where it reaches it.
int StackingInlineBlockBox::TraverseStackingList(BoxWalker* walker, CascadeEntry* level, bool positive) {
    if (walker->Target()) return 1;
    return VisitStackingList(walker, level, GetElement(), GetStackingList(), !positive);
}

}  // namespace velka
