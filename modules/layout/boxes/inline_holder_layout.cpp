// The layout of an inline content holder: its content is sized and laid
// out while the element's level is pushed, and when the level is popped the
// holder goes onto the enclosing container's line as one item.

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/inline_holder_box.h"
#include "layout/boxes/inline_holder_fitting.h"
#include "layout/boxes/layout_records.h"
#include "layout/content/container_content.h"
#include "layout/content/replaced_content.h"
#include "layout/floats/float_area.h"
#include "layout/lines/line_layout_state.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// A replaced holder fitted to a small screen keeps at most this much of each
// horizontal margin in its minimum width.
constexpr int kFittedMarginMinimum = 2;

// The container whose line the holder goes on: the level's, while it is
// building lines.
ContainerContent* LineContainer(CascadeEntry* level) {
    ContainerContent* container = level ? level->container : nullptr;
    return container && container->GetState() ? container : nullptr;
}

bool IsPercentWidth(const CascadedProps& props) {
    return props.width < 0 && props.width != CascadedProps::kAuto16;
}

// A holder inside a table that sits in no container of a fixed width may
// not break at all: the table measures its cells from unbreakable items.
bool InsideFreeTable(CascadeEntry* level) {
    for (CascadeEntry* at = level->Shallower(); at; at = at->Shallower()) {
        if (at->skipped || !at->element) continue;
        LayoutBox* box = at->element->GetLayoutBox();
        if (!box) continue;
        if (box->GetTableContent()) return true;
        if (box->GetContainer() && at->properties.width >= 0) return false;
    }
    return false;
}

int OutlineSpace(const CascadedProps& props) {
    return props.outline_style != kCssKeywordNone && props.outline_width > 0 ? props.outline_width : 0;
}

bool IsSmallScreenMode(LayoutDocument* document) {
    int mode = document ? document->GetLayoutMode() : 0;
    return mode == 1 || mode == 2;
}

bool IsHtmlCell(const MarkupElement* element) {
    return element->IsHtmlType(kTagTd) || element->IsHtmlType(kTagTh);
}

// On a small screen a link or a table cell wider than its container ends
// its line, and so does a table row of two or more cells: what follows it
// starts on a line of its own instead of beside a piece that overflows.
bool ForcesBreakAfter(const MarkupElement* element, LayoutDocument* document, int width, int available) {
    if (!IsSmallScreenMode(document)) return false;
    if (element->IsHtmlType(kTagA) || IsHtmlCell(element)) return width > available;
    if (!element->IsHtmlType(kTagTr)) return false;
    int cells = 0;
    for (MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        if (IsHtmlCell(child)) ++cells;
    return cells >= 2;
}

}  // namespace

int InlineHolderBox::BreakRules(CascadeEntry* level, LayoutContext* context) {
    constexpr int kRulesBefore = LineLayoutState::kBreakAllowedBefore;
    constexpr int kRulesAfter = LineLayoutState::kBreakAllowedAfter;
    const CascadedProps& props = level->properties;
    bool normal = props.white_space == kCssKeywordNormal;
    if (context && context->column_nowrap) return kRulesBefore | kRulesAfter;
    BoxContent* content = GetContent();
    if (content && content->CanTakeShrunkWidth(0)) return normal ? kRulesBefore | kRulesAfter : kRulesAfter;
    int rules = (normal ? kRulesBefore : 0) | (IsPercentWidth(props) ? kRulesAfter : 0);
    return InsideFreeTable(level) ? 0 : rules;
}

int InlineHolderBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    InlineMetrics* record = BeginMetrics(level);
    BoxContent* content = GetContent();
    MarkupElement* element = GetElement();
    if (!record || !content || !element) return kLayoutFailed;
    ContainerContent* container = LineContainer(level);
    if (IsPositioned() && container) {
        int dx = 0;
        int dy = 0;
        GetRelativeOffset(level->properties, dx, dy);
        MoveDeviceOrigin(context, dx, dy);
        int x = 0;
        int y = 0;
        AddRelativeOffset(level->properties, *container->GetState(), x, y);
        record->relative_x = static_cast<std::int16_t>(dx);
        record->relative_y = dy;
    }
    if (resume && resume != element && IsLayoutAncestor(element, resume))
        return content->Layout(level, context, resume, resume_offset);

    bool changed = TakePendingChange(element) != 0;
    if (LayoutBox::Layout(level, context, resume, resume_offset) == kLayoutFailed) return kLayoutFailed;
    // A holder with a z-index joins the stacking list of its stacking
    // context, which paints it by that z-index.
    if (PositionedLink* link = GetPositionedLink(); link && level->stacking_list) {
        std::int32_t z_index = level->properties.z_index;
        link->SetZIndex(z_index == CascadedProps::kAutoZIndex ? 0 : z_index);
        level->stacking_list->Insert(link);
    }
    int size = content->ComputeSize(level, context);
    if (size == kSizeChanged)
        changed = true;
    else if (size != kSizeUnchanged)
        return kLayoutFailed;
    if (!changed) changed = MustWalkContent(level, context, element);
    std::int32_t start = 0;
    if (!container || !container->GetPenX(level, context, start)) return kLayoutFailed;
    SetLineStart(start);
    if (changed) {
        BeginContentLayout();
        if (FloatArea* area = GetFloatArea()) area->SuspendFloats();
        return content->Layout(level, context, nullptr, 0);
    }
    return level->FinishElement(context, true, true) ? kLayoutDone : kLayoutFailed;
}

int InlineHolderBox::FinishLayout(LayoutContext* context) {
    InlineMetrics* record = Metrics();
    BoxContent* content = GetContent();
    if (!record || !record->level || !content || !content->FinishLayout(context)) return 0;
    CascadeEntry* level = record->level;
    const CascadedProps& props = level->properties;
    ContainerContent* container = LineContainer(level);
    if (!container) return 0;

    UpdateLineMetrics();
    int margins = props.margin_left + props.margin_right;
    int width = content->GetWidth() + margins;
    int minimum = 0;
    int maximum = 0;
    // A width given in pixels is the holder's least width too: its content
    // may be narrower, the holder never is.
    const bool fixed_width = props.width > 0;
    bool measured = !fixed_width && content->GetMinMaxWidths(minimum, maximum) != 0;
    LayoutDocument* document = context ? context->document : nullptr;
    if (document && document->GetLayoutMode() != 0 && IsReplacedKind()) {
        int margin_left = props.margin_left;
        int margin_right = props.margin_right;
        SizeRangeScale scale;
        if (GetSizeRangeScale(GetElement(), props, scale)) ScaleMargins(margin_left, margin_right, scale);
        width = content->GetPreferredWidth() + margin_left + margin_right;
        // On a small screen the object may shrink to its least width there:
        // the rest of its width may shrink away, as the line-fit hint
        // records.
        int least = 0;
        int most = 0;
        if (static_cast<ReplacedContent*>(content)->GetMinMaxWidths(document->GetLayoutMode(), least, most)) {
            minimum = least;
            measured = true;
        }
        minimum += std::min(margin_left, kFittedMarginMinimum) + std::min(margin_right, kFittedMarginMinimum);
    } else {
        minimum += margins;
    }
    int ascent = record->ascent;
    int descent = record->descent;
    int height = record->margin_box_height;
    int above = record->above_alignment;
    int below = record->below_alignment;
    if (record->aligned_to_line_box) {
        height = std::max(height, ascent + descent);
        ascent = descent = InlineMetrics::kUnset;
        above = below = 0;
    }
    int status = container->PlaceItem(GetElement(), context, width, measured ? minimum : width, ascent, descent,
                                      height, above, below, OutlineSpace(props), BreakRules(level, context));
    if (status != kLayoutDone) return 0;
    record->pending_inline_width += width;
    if (measured) container->AddExtraWidth(GetElement(), width - minimum, false);
    // On a line without breaks the holder stands at its content's widest,
    // not at the width this pass gave it: a table narrower than its
    // columns' widest (its container was measured before the table knew
    // its columns), an inline block laid out at the whole width offered
    // before it shrinks. A shrinking container grows to that line, a cell
    // measures it.
    const bool shrinks = props.width == CascadedProps::kAuto16 && content->CanTakeShrunkWidth(0) != 0;
    if (measured && (shrinks || (content->GetTable() && maximum + margins > width)))
        container->GetState()->unbroken_extra += maximum + margins - width;

    if (IsPositioned()) {
        MoveDeviceOrigin(context, -record->relative_x, -record->relative_y);
        LineLayoutState& state = *container->GetState();
        state.inline_offset_x = static_cast<std::int16_t>(state.inline_offset_x - record->relative_x);
        state.inline_offset_y = static_cast<std::int16_t>(state.inline_offset_y - record->relative_y);
    }
    if (ForcesBreakAfter(GetElement(), document, width, container->GetState()->available_width) &&
        container->BreakLine(context, GetElement()) != kLayoutDone)
        return 0;
    UpdateAfterLayout(context);
    ReleaseLayoutState();
    return 1;
}

}  // namespace velka
