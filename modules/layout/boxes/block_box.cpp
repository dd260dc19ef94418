/*
 * Places an in-flow block in its container, decides whether its content must be laid out again,
 * and repaints what changed. Layout takes the old geometry into a snapshot, lets the container
 * place the box, applies the top margin and then either keeps the content or lays it out.
 * FinishLayout follows once the content is through: it compares the box with the snapshot, moves
 * the device origin back to the container and restores the positioning origin. Both halves share
 * the snapshot, the device origin and the context's changed flag, so they have to run as a pair.
 * Floats and positioned boxes share the helpers for starting a layout and keeping content.
 */
#include "layout/boxes/block_box.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/boxes/positioned_link.h"
#include "layout/content/container_content.h"
#include "layout/floats/float_area.h"
#include "layout/lines/line_layout_state.h"
#include "layout/rect.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/computed/compute_element_properties.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// Repaints a rectangle of the container's coordinates at the device's
// layout origin.
void Repaint(LayoutContext* context, int x, int y, int width, int height) {
    // A missing context or device means there is nothing to paint on. Empty rectangles are dropped
    // here, so callers may pass differences that come out as zero.
    DrawingDevice* device = context ? context->device : nullptr;
    if (!device || width <= 0 || height <= 0) return;
    device->Invalidate(device->GetViewOffsetX() + x, device->GetViewOffsetY() + y, width, height, false);
}

bool HasBorder(const CascadedProps& props) {
    return props.border.top.width > 0 || props.border.left.width > 0 || props.border.right.width > 0 ||
           props.border.bottom.width > 0;
}

// A width set together with the style none counts as 0, so it adds no overflow.
int OutlineWidth(const CascadedProps& props) {
    return props.outline_style != kCssKeywordNone && props.outline_width > 0 ? props.outline_width : 0;
}

// A block inside relatively positioned inline elements moves with them:
// adds their offsets, up to the block that holds their lines. (A block
// that keeps no vertical offset of its own moves only sideways.)
void AddEnclosingInlineOffsets(const CascadeEntry* level, int& x, int& y) {
    // The walk starts above the block's own level and stops at the first element without an inline
    // box. An inline that is not positioned is passed over without ending the walk, since one
    // further out may still be positioned.
    for (const CascadeEntry* at = level->Shallower(); at && at->element; at = at->Shallower()) {
        LayoutBox* box = at->element->GetLayoutBox();
        if (!box || !box->IsInlineBox()) return;
        if (!box->IsPositioned()) continue;
        int dx = 0;
        int dy = 0;
        GetRelativeOffset(at->properties, dx, dy);
        x += dx;
        y += dy;
    }
}

}  // namespace

LayoutBox* BlockFace::GetBlockBox() { return box_; }
int BlockFace::TakesPart(int flag) { return box_->EntryTakesPart(flag); }
std::int32_t BlockFace::GetHeight() { return box_->GetHeight(); }

std::int32_t BlockFace::GetBaseline() {
    BoxContent* content = box_->GetContent();
    return content ? content->GetBaseline() : 0;
}

// The place in the flow: the container stacks what follows below it,
// wherever a relative position moved the box.
std::int32_t BlockFace::GetY() { return box_->Y() - box_->GetRelativeOffsetY(); }
int BlockFace::BreakAllowedBefore() { return (box_->Flags() & BlockBox::kBreakBefore) ? 1 : 0; }
int BlockFace::BreakAllowedAfter() { return (box_->Flags() & BlockBox::kBreakAfter) ? 1 : 0; }

int BlockFace::GetLineClass() {
    BoxContent* content = box_->GetContent();
    return content ? content->GetLineClass() : 1;
}

// The content searches in the box's own coordinates, so the limits are shifted by y and the device
// origin moves along for the duration of the search. For a box at y 300, container limits of 200
// and 800 become -100 and 500. A box without content answers 2.
int BlockFace::FindBreak(LayoutContext* context, int strictness, int force, int top, int bottom) {
    BoxContent* content = box_->GetContent();
    if (!content) return 2;
    int y = box_->Y();
    MoveDeviceOrigin(context, 0, y);
    int answer = content->FindBreak(context, strictness, force, top - y, bottom - y);
    MoveDeviceOrigin(context, 0, -y);
    return answer;
}

int BlockBox::ContainsElement(const MarkupElement* element) { return IsLayoutAncestor(GetElement(), element); }

// The level's container may be the box's own content, which must not be taken for the one around
// it, so that case gives null. Callers may use GetState() on the result without a check.
ContainerContent* BlockBox::RunningContainer() {
    LayoutRecord* record = GetElementReference().Record();
    ContainerContent* container = record && record->level ? record->level->container : nullptr;
    return container && container != GetContainer() && container->GetState() ? container : nullptr;
}

ContainerContent* BlockBox::ReportingContainer() {
    if (ContainerContent* running = RunningContainer()) return running;
    MarkupElement* holder = FindContainerElement(GetElement(), false, false, false);
    LayoutBox* box = holder ? holder->GetLayoutBox() : nullptr;
    return box ? box->GetContainer() : nullptr;
}

// Works in a fixed order: snapshot, place from the container, top margin, size, horizontal place,
// then keep or lay out the content. An answer other than kLayoutDone from the container's
// BeginBlock is handed straight back to the caller.
int BlockBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    BlockSnapshot* snapshot = GetElementReference().Begin<BlockSnapshot>(level);
    if (!snapshot) return kLayoutFailed;
    BoxContent* content = GetContent();
    if (!content) return kLayoutFailed;
    MarkupElement* element = GetElement();
    // A pass that resumes deeper inside was placed before, so the device origin goes to the stored
    // place and no margin or placement step is repeated.
    if (resume && resume != element) {
        MoveDeviceOrigin(context, x_, y_);
        return content->Layout(level, context, resume, resume_offset);
    }
    ContainerContent* container = RunningContainer();
    LineLayoutState* state = container ? container->GetState() : nullptr;
    if (state && state->relayout_pending) {
        // A block ends the first line laid out with first-line properties.
        state->relayout_pending = 0;
        // The restart is answered before the pending change and the pending run-in are taken, so
        // both are still there when the block is reached again.
        state->restart_element = element;
        return kLayoutRestart;
    }
    bool changed = TakePendingChange(element) != 0;
    // The run-in is set aside while this box is placed and put back just before the content is
    // laid out. If the content is kept, it is not put back.
    LayoutBox* run_in = state ? state->pending_run_in : nullptr;
    if (state) state->pending_run_in = nullptr;
    if (LayoutBox::Layout(level, context, resume, resume_offset) == kLayoutFailed) return kLayoutFailed;
    // A relatively positioned box joins the stacking list of its stacking
    // context (z-index auto as 0).
    if (PositionedLink* link = GetPositionedLink(); link && level->stacking_list && !IsOutOfFlow()) {
        std::int32_t z_index = level->properties.z_index;
        link->SetZIndex(z_index == CascadedProps::kAutoZIndex ? 0 : z_index);
        level->stacking_list->Insert(link);
    }

    const CascadedProps& props = level->properties;
    // Must come before the container places the box: the snapshot has to hold the last pass's
    // place and size, which KeepContent and UpdateAfterLayout compare with the new ones.
    FillSnapshot(snapshot);
    NoteFixedWidth(props);
    int relative_x = 0;
    int relative_y = 0;
    if (IsPositioned()) GetRelativeOffset(props, relative_x, relative_y);
    AddEnclosingInlineOffsets(level, relative_x, relative_y);
    // The vertical offset is stored before BeginBlock, so that a class whose SetY adds it has it
    // at hand. The horizontal offset is added to x_ directly once BeginBlock has returned.
    SetRelativeOffsetY(relative_y);
    if (container) {
        int placed = container->BeginBlock(context, level, this);
        if (placed != kLayoutDone) return placed;
    }
    x_ = static_cast<std::int16_t>(x_ + relative_x);
    if (!level->SaveIfNeeded()) return kLayoutFailed;
    // From here the device origin stands at the box's corner. ApplyCollapsedMargins shifts it when
    // y changes, and UpdateAfterLayout takes it back by the final x_ and y_.
    MoveDeviceOrigin(context, x_, y_);
    // Margins travel as two amounts that are both zero or more, so they can collapse separately: a
    // top margin of -12 goes as 0 and 12, one of 20 as 20 and 0.
    if (props.margin_top < 0)
        ApplyCollapsedMargins(context, 0, -props.margin_top);
    else
        ApplyCollapsedMargins(context, props.margin_top, 0);
    int size = content->ComputeSize(level, context);
    if (size == kSizeChanged)
        changed = true;
    else if (size != kSizeUnchanged)
        return kLayoutFailed;
    // UpdateAfterLayout and KeepContent set context->changed when a box moved or was resized. A
    // content that is a container is then laid out again even if its own size stayed the same,
    // unless second_element is set.
    if (content->GetContainer() && context && context->changed && !context->second_element) changed = true;
    if (container) container->PlaceBlockHorizontally(context, level, this);

    if (!changed) changed = MustWalkContent(level, context, element);
    // The previous positioning origin is parked in the snapshot, from where FinishLayout restores
    // it. The new one is read from the device, whose origin already stands at this box.
    if (IsPositioned()) {
        // Absolutely positioned descendants are placed against this box.
        snapshot->origin_x = static_cast<std::int16_t>(context ? context->positioning_x : 0);
        snapshot->origin_y = context ? context->positioning_y : 0;
        if (context && context->device) {
            context->positioning_x = context->device->GetViewOffsetX();
            context->positioning_y = context->device->GetViewOffsetY();
        }
    }
    if (!changed) {
        // kLayoutRestart means here that the collapsed margins moved the box. It is not passed on
        // to the caller: the content is laid out below in the same call.
        int kept = KeepContent(level, context, snapshot);
        if (kept != kLayoutRestart) return kept;
    }
    if (state) state->pending_run_in = run_in;
    BeginContentLayout();
    if (context && context->window_flag && context->document) (void)context->document->MakePageCurrentAt(0);
    BeginLayoutAgain(props);
    return content->Layout(level, context, nullptr, 0);
}

// The width is narrowed to 16 bits here, and UpdateAfterLayout compares the full width with this
// stored value.
void BlockBox::FillSnapshot(BlockSnapshot* snapshot) {
    snapshot->x = x_;
    snapshot->y = y_;
    snapshot->width = static_cast<std::int16_t>(GetWidth());
    snapshot->height = GetHeight();
    snapshot->overflow_left = OverflowLeft();
    snapshot->overflow_right = OverflowRight();
    snapshot->overflow_top = OverflowTop();
    snapshot->overflow_bottom = OverflowBottom();
}

void BlockBox::StartOverflow(const CascadedProps& props) {
    ResetOverflow();
    // The sizes take the outline twice, once for each side: a box 100 wide and 40 high with an
    // outline of 3 passes 106 and 46, starting at -3.
    if (int outline = OutlineWidth(props))
        AddOverflow({-outline, static_cast<int>(GetWidth()) + 2 * outline, -outline, GetHeight() + 2 * outline});
}

// Called just before the content's layout. When the content is kept this step is skipped, so its
// placed floats and overflow amounts stay as they were.
void BlockBox::BeginLayoutAgain(const CascadedProps& props) {
    if (FloatArea* area = GetFloatArea()) area->SuspendFloats();
    StartOverflow(props);
}

// An empty result tells the caller to go on with its own placement; a value is the final answer of
// the layout. On an early answer changed is left as the caller set it.
std::optional<int> BlockBox::BeginOutOfFlowLayout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume,
                                                  int resume_offset, bool& changed) {
    BoxContent* content = GetContent();
    if (!content) return kLayoutFailed;
    MarkupElement* element = GetElement();
    if (resume && resume != element) {
        MoveDeviceOrigin(context, x_, y_);
        return content->Layout(level, context, resume, resume_offset);
    }
    changed = TakePendingChange(element) != 0;
    if (LayoutBox::Layout(level, context, resume, resume_offset) == kLayoutFailed) return kLayoutFailed;
    // Snapshot() casts the element's current record, so the caller must have begun a BlockSnapshot
    // before this point.
    FillSnapshot(Snapshot());
    NoteFixedWidth(level->properties);
    return std::nullopt;
}

// A width of 0 counts as given. A negative one clears the flag, so an earlier pass's answer does
// not linger.
void BlockBox::NoteFixedWidth(const CascadedProps& props) {
    flags_ = props.width >= 0 ? flags_ | kFixedWidth : flags_ & ~kFixedWidth;
}

// Unlike KeepContent, this collapses no margins through the content and does not test whether the
// box moved: the extent is reported with margins of 0, and the caller passes in whatever it found
// as changed.
int BlockBox::LayOutContentUnlessKept(CascadeEntry* level, LayoutContext* context, bool changed, bool move_floats) {
    if (!changed && !MustWalkContent(level, context, GetElement())) {
        if (!level->FinishElement(context, move_floats, true)) return kLayoutFailed;
        UpdateContainerExtent(context, 0, 0);
        return kLayoutDone;
    }
    BeginContentLayout();
    BeginLayoutAgain(level->properties);
    return GetContent()->Layout(level, context, nullptr, 0);
}

int BlockBox::KeepContent(CascadeEntry* level, LayoutContext* context, BlockSnapshot* snapshot) {
    // Levels left below this one are popped first, because the margin walk that follows starts
    // from this box's level. An answer of -2 is a failure.
    if (CascadeEntry* deeper = level->Deeper(); deeper && deeper->element)
        if (deeper->Pop(context, true) == -2) return kLayoutFailed;
    BoxContent* content = GetContent();
    CollapsedMargins top;
    CollapsedMargins bottom;
    if (!content->CollapseTopMargin(level, top) || !content->CollapseBottomMargin(level, bottom, 1))
        return kLayoutFailed;
    // The top margin collapsed through the content can still shift the box, so the comparison with
    // the snapshot comes after it. A shifted box sets context->changed and gives up keeping its
    // content.
    ApplyCollapsedMargins(context, top.positive, top.negative);
    if (x_ != snapshot->x || y_ != snapshot->y) {
        if (context) context->changed = 1;
        return kLayoutRestart;
    }
    if (!level->FinishElement(context, true, true)) return kLayoutFailed;
    UpdateContainerExtent(context, bottom.positive, bottom.negative);
    return kLayoutDone;
}

int BlockBox::FindBreakInContainer(LayoutContext* context, int strictness) {
    ContainerContent* container = RunningContainer();
    if (!container) return 1;
    // The container searches in its own vertical coordinates, so the origin goes up by y_ for the
    // call and down again after it.
    MoveDeviceOrigin(context, 0, -y_);
    int answer = container->TryBreak(context, strictness, 1);
    MoveDeviceOrigin(context, 0, y_);
    return answer;
}

void BlockBox::ApplyCollapsedMargins(LayoutContext* context, int positive, int negative) {
    if (ContainerContent* container = RunningContainer()) {
        container->ApplyPendingMargins(context, positive, negative);
        return;
    }
    // Outside a container the margins alone give y. The origin already includes the old y_, so it
    // moves by the difference: from y 10, margins of 20 and 5 give y 15 and move it by 5.
    int y = positive - negative;
    MoveDeviceOrigin(context, 0, y - y_);
    y_ = y;
}

void BlockBox::UpdateContainerExtent(LayoutContext* context, int positive, int negative) {
    ContainerContent* container = RunningContainer();
    CascadedProps* props = GetLayoutProperties();
    if (!container || !props) return;
    // The margins above an empty block that they collapse through (and that
    // moved it down in its container, rather than passing up through the
    // container's top) go on below it with its own.
    ContainerContent* own = GetContent() ? GetContent()->GetContainer() : nullptr;
    // The test recognises an empty block that the pending margins pushed down. With current_y 100
    // and pending margins of 20 and 5, a block at y 115 matches, so at least 20 and 5 go on below
    // it. The larger amount is taken instead of the sum, as collapsing margins require.
    const LineLayoutState* state = container->GetState();
    if (own && state && own->CollapsesThroughWhole(*props) &&
        y_ - state->current_y == state->pending_positive_margin - state->pending_negative_margin) {
        positive = std::max(positive, static_cast<int>(state->pending_positive_margin));
        negative = std::max(negative, static_cast<int>(state->pending_negative_margin));
    }
    // A specified margin is merged into the collapsed amounts and then zeroed, so it is not
    // counted twice: -8 raises a negative amount of 5 to 8, while 12 leaves a positive amount of
    // 20 alone. An unspecified margin goes to the container as a separate argument.
    int margin = props->margin_bottom;
    if ((props->specified_flags & kSpecifiedMarginBottom) && margin != 0) {
        if (negative < -margin)
            negative = -margin;
        else
            positive = std::max(positive, margin);
        margin = 0;
    }
    Rect extent;
    // Stays null unless overflow is visible, so clipped content does not extend the container. The
    // extent is shifted by x_ and y_ into the container's coordinates.
    const Rect* overflow = nullptr;
    if (props->overflow == kCssKeywordVisible) {
        OverflowExtent own = GetOverflowExtent();
        extent = {own.x + x_, own.y + y_, own.width, own.height};
        overflow = &extent;
    }
    container->UpdateHeightFromLastEntry(context, positive, negative, margin, overflow);
}

void BlockBox::AddChildOverflow(LayoutContext* context, int bottom, int extent, int flag) {
    AddOverflow({0, 0, 0, bottom});
    ContainerContent* container = ReportingContainer();
    // The bottom is passed on in the container's coordinates: 80 inside a box at y 30 is reported
    // as 110. The test beside it keeps the box from reporting to its own content.
    if (container && container != GetContainer()) container->ReportChildBottom(context, bottom + y_, extent, flag);
}

int BlockBox::FinishLayout(LayoutContext* context) {
    LayoutRecord* record = GetElementReference().Record();
    if (!record) return 0;
    CascadeEntry* level = record->level;
    // Leaves this run-in or compact box in the container's state, where the next block's Layout
    // picks it up. Skipped levels and those with first-line rules leave none.
    if (level && !level->skipped && !level->properties.has_first_line_rules &&
        (level->properties.display == kCssKeywordRunIn || level->properties.display == kCssKeywordCompact))
        if (ContainerContent* container = RunningContainer()) container->GetState()->pending_run_in = this;
    BoxContent* content = GetContent();
    if (content && !content->FinishLayout(context)) return 0;
    // Needs the snapshot and, through it, returns the device origin to the container, so it runs
    // before the layout state is released. The page positions below are therefore in the
    // container's coordinates.
    UpdateAfterLayout(context);
    if (IsPositioned() && context) {
        auto* snapshot = static_cast<BlockSnapshot*>(record);
        context->positioning_x = snapshot->origin_x;
        context->positioning_y = snapshot->origin_y;
    }
    if (context && context->window_flag && context->document) {
        // The page where layout goes on is made current: below a table,
        // or where the container stands after a float or an out-of-flow
        // box.
        if (GetTableContent()) {
            (void)context->document->MakePageCurrentAt(y_ + GetHeight());
        } else if (IsFloat() || IsOutOfFlow()) {
            // A float or out-of-flow box does not advance the flow, so the page is chosen by the
            // container's current_y and not by the box's bottom.
            ContainerContent* container = RunningContainer();
            if (container) (void)context->document->MakePageCurrentAt(container->GetState()->current_y);
        }
    }
    ReleaseLayoutState();
    return 1;
}

void BlockBox::UpdateAfterLayout(LayoutContext* context) {
    BoxContent* content = GetContent();
    // The content settles the box's size first, since the comparisons below read it.
    if (content) content->UpdateBoxSize(context);
    BlockSnapshot* snapshot = Snapshot();
    if (!snapshot) return;
    int width = static_cast<int>(GetWidth());
    int height = GetHeight();
    bool moved = x_ != snapshot->x || y_ != snapshot->y;
    bool resized = width != snapshot->width || height != snapshot->height;
    if ((moved || resized) && context) context->changed = 1;
    // The origin returns to the container before anything is repainted, because the repaint
    // rectangles include x_ and y_.
    MoveDeviceOrigin(context, -x_, -y_);
    bool overflow_changed = OverflowLeft() != snapshot->overflow_left ||
                            OverflowRight() != snapshot->overflow_right ||
                            OverflowTop() != snapshot->overflow_top ||
                            OverflowBottom() != snapshot->overflow_bottom;
    if (!moved && !resized && !overflow_changed) return;
    CascadedProps* props = GetLayoutProperties();
    // A moved box needs its old and new areas painted. A resized image or a box with a border is
    // painted whole too, as its far edges or its picture change inside the area both sizes share.
    bool whole = moved || (resized && (IsImage() || (props && HasBorder(*props))));
    if (whole) {
        Repaint(context, snapshot->x - snapshot->overflow_left, snapshot->y - snapshot->overflow_top,
                snapshot->width + snapshot->overflow_left + snapshot->overflow_right,
                snapshot->height + snapshot->overflow_top + snapshot->overflow_bottom);
        InvalidateArea(context);
    } else {
        // Otherwise just the strips between the old and new edges are painted. Going from 100 by
        // 50 to 120 by 40 gives a strip 120 wide and 10 high at y 40, and one 20 wide and 50 high
        // at x 100. If overflow alone changed, both strips are empty and Repaint drops them.
        int wider = std::max<int>(width, snapshot->width);
        int taller = std::max(height, snapshot->height);
        int top = std::min(height, snapshot->height);
        Repaint(context, x_, y_ + top, wider, std::max(height, snapshot->height) - top);
        int left = std::min<int>(width, snapshot->width);
        Repaint(context, x_ + left, y_, std::max<int>(width, snapshot->width) - left, taller);
    }
    // The snapshot takes the new geometry, so a later comparison against it measures from what has
    // just been painted.
    snapshot->x = x_;
    snapshot->y = y_;
    snapshot->width = static_cast<std::int16_t>(width);
    snapshot->height = height;
    snapshot->overflow_left = OverflowLeft();
    snapshot->overflow_right = OverflowRight();
    snapshot->overflow_top = OverflowTop();
    snapshot->overflow_bottom = OverflowBottom();
}

void BlockBox::InvalidateArea(LayoutContext* context) {
    // The rectangle is in the container's coordinates, so the device origin must stand at the
    // container and not at the box when this is called.
    Repaint(context, x_ - OverflowLeft(), y_ - OverflowTop(), static_cast<int>(GetWidth()) + OverflowLeft() + OverflowRight(),
            GetHeight() + OverflowTop() + OverflowBottom());
}

}  // namespace velka
