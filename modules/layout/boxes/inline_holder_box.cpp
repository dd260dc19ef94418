/*
 * Works out how far an item on a line reaches above and below the baseline, and passes that on to
 * the inline elements around it. The numbers live in the InlineMetrics record that BeginMetrics
 * makes for the level; the metrics methods reach it through Metrics and leave things as they are
 * without one. UpdateLineMetrics fills it through ComputeLineMetrics, which also makes the
 * enclosing box grow, and ExtendLineMetrics carries that growth up the levels. Widths climb
 * separately, through AddInlineWidth and UpdateAfterLayout. MeasureInLine and GetContentTop need
 * no record: they derive the holder's place again from the style properties.
 */
#include "layout/boxes/inline_holder_box.h"

#include "doctree/element/markup_element.h"
#include "layout/boxes/inline_box.h"
#include "layout/boxes/layout_records.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

bool IsTopOrBottom(int align) { return align == kCssKeywordTop || align == kCssKeywordBottom; }

// The box of the element that receives the level's inline content.
LayoutBox* EnclosingInlineBox(CascadeEntry* level) {
    MarkupElement* element = level ? level->FindAncestorElement() : nullptr;
    return element ? element->GetLayoutBox() : nullptr;
}

// Null for a null level and for the outermost one; EnclosingInlineBox accepts that null, so a
// climb through the levels simply ends there.
CascadeEntry* EnclosingLevel(CascadeEntry* level) {
    return level && level->Shallower() ? level->Shallower()->NearestActiveShallower() : nullptr;
}

}  // namespace

// Callers in this file pass the margin-box height as `above` and 0 as `below`, which makes the
// bottom margin edge the alignment point. With a parent ascent of 12 and a height of 20, sub gives
// 6, super -6, text-top 20 - 12 = 8 and middle 10 - 4 = 6.
int GetVerticalAlignOffset(const CascadedProps& props, int above, int below) {
    int ascent = props.parent_ascent;
    switch (props.vertical_align) {
        case 0:
            return -props.vertical_align_offset;
        case kCssKeywordSub:
            return ascent / 2;
        case kCssKeywordSuper:
            return -(ascent / 2);
        case kCssKeywordTextTop:
            return above - ascent;
        case kCssKeywordMiddle:
            return (above + below) / 2 - ascent / 3;
        case kCssKeywordTextBottom:
            return props.parent_descent - below;
        default:
            return 0;
    }
}

void ComputeLineMetrics(InlineMetrics& record, const CascadedProps& props, int content_height,
                        LayoutBox* enclosing, int inline_shift) {
    int height = props.margin_top + props.margin_bottom + content_height;
    record.margin_box_height = static_cast<std::int16_t>(height);
    int ascent = 0;
    int descent = 0;
    record.aligned_to_line_box = 0;
    record.top_or_bottom_aligned = 0;
    if (IsTopOrBottom(props.vertical_align)) {
        record.aligned_to_line_box = 1;
        record.top_or_bottom_aligned = 1;
    } else if (props.vertical_align == kCssKeywordBaseline) {
        ascent = height;
    } else {
        descent = GetVerticalAlignOffset(props, height, 0);
        ascent = height - descent;
    }
    // The shift moves the item without resizing it: what the descent gains the ascent loses, so
    // their sum stays the margin-box height.
    if (!record.top_or_bottom_aligned) {
        descent += inline_shift;
        ascent -= inline_shift;
    }
    int below = descent;
    // Unlike the ascent, this leaves the margins out: content of 14 with margins of 6 and a
    // descent of 6 has an ascent of 14 but reaches 8 above.
    int above = content_height - descent;
    record.baseline_shift = 0;
    if (!record.top_or_bottom_aligned) {
        // GetLineMetrics leaves its argument alone when the box has no record, so these starting
        // values then stand, with a shift of 0.
        LineMetrics outer{InlineMetrics::kUnset, InlineMetrics::kUnset, 0, 0, 0, 0, 0};
        if (enclosing) enclosing->GetLineMetrics(outer);
        // The enclosing box's own shift is added to the item's: a descent of 6 inside a box
        // shifted by 3 gives 9, and an ascent of 14 becomes 11.
        record.baseline_shift = static_cast<std::int16_t>(descent + outer.shift);
        ascent -= outer.shift;
        above -= outer.shift;
        descent += outer.shift;
        below += outer.shift;
        // Being aligned to the line box is inherited from the enclosing box; top_or_bottom_aligned
        // stays 0, as it tells only of the item's own vertical-align.
        if (outer.line_aligned) record.aligned_to_line_box = 1;
        if (enclosing && (outer.ascent < ascent || outer.descent < descent))
            enclosing->ExtendLineMetrics(ascent, descent);
    }
    record.ascent = static_cast<std::int16_t>(ascent);
    record.descent = static_cast<std::int16_t>(descent);
    record.above_alignment = static_cast<std::int16_t>(above);
    record.below_alignment = static_cast<std::int16_t>(below);
}

InlineMetrics* InlineHolderBox::BeginMetrics(CascadeEntry* level) {
    return GetElementReference().Begin<InlineMetrics>(level);
}

InlineMetrics* InlineHolderBox::Metrics() { return static_cast<InlineMetrics*>(GetElementReference().Record()); }

// FinishLayout calls this after the content has finished, because the content's height goes
// straight into the metrics.
void InlineHolderBox::UpdateLineMetrics() {
    InlineMetrics* record = Metrics();
    if (!record || !record->level) return;
    BoxContent* content = GetContent();
    CascadeEntry* enclosing = EnclosingLevel(record->level);
    ComputeLineMetrics(*record, record->level->properties, content ? content->GetHeight() : 0,
                       EnclosingInlineBox(enclosing), InlineBaselineShift(enclosing));
}

// Returns the total from before the addition, or 0 without a record.
int InlineHolderBox::AddInlineWidth(int width) {
    InlineMetrics* record = Metrics();
    if (!record) return 0;
    int previous = record->pending_inline_width;
    record->pending_inline_width += width;
    return previous;
}

void InlineHolderBox::GetLineMetrics(LineMetrics& metrics) {
    InlineMetrics* record = Metrics();
    if (!record) return;
    metrics.ascent = record->ascent;
    metrics.descent = record->descent;
    metrics.height = record->margin_box_height;
    metrics.above = record->above_alignment;
    metrics.below = record->below_alignment;
    metrics.shift = record->baseline_shift;
    metrics.line_aligned = record->aligned_to_line_box;
}

void InlineHolderBox::ExtendLineMetrics(int above, int below) {
    InlineMetrics* record = Metrics();
    if (!record) return;
    bool grew = false;
    int ascent = above - record->baseline_shift;
    if (record->ascent < ascent) {
        record->ascent = static_cast<std::int16_t>(ascent);
        grew = true;
    }
    int descent = below + record->baseline_shift;
    if (record->descent < descent) {
        record->descent = static_cast<std::int16_t>(descent);
        grew = true;
    }
    // The climb ends at a box that already covers the item, or at one aligned to top or bottom,
    // which does not stretch its parent around the baseline.
    if (!grew || record->top_or_bottom_aligned) return;
    if (LayoutBox* enclosing = EnclosingInlineBox(EnclosingLevel(record->level)))
        enclosing->ExtendLineMetrics(record->ascent, record->descent);
}

void InlineHolderBox::ResetLineMetrics() {
    InlineMetrics* record = Metrics();
    // The reset climbs only through boxes aligned to the line box and stops at the first that is
    // not, whose metrics stay.
    if (!record || !record->aligned_to_line_box) return;
    record->ascent = record->descent = 0;
    record->margin_box_height = 0;
    if (LayoutBox* enclosing = EnclosingInlineBox(EnclosingLevel(record->level))) enclosing->ResetLineMetrics();
}

int InlineHolderBox::GetJustifyExtra(Line* line) {
    int sum = 0;
    for (MarkupElement* child = GetElement()->FirstChildElement(); child; child = child->NextSiblingElement()) {
        LayoutBox* box = child->GetLayoutBox();
        // A child without a box counts as -1, and only positive extras are summed: 3, -1 and 5
        // give 8.
        int extra = box ? box->GetJustifyExtra(line) : -1;
        if (extra > 0) sum += extra;
    }
    return sum;
}

void InlineHolderBox::UpdateAfterLayout(LayoutContext* context) {
    (void)context;
    InlineMetrics* record = Metrics();
    if (!record || !record->pending_inline_width) return;
    if (LayoutBox* enclosing = EnclosingInlineBox(EnclosingLevel(record->level)))
        enclosing->AddInlineWidth(record->pending_inline_width);
    // Cleared once handed on, even when no enclosing box took it, so a second call cannot add the
    // same width twice.
    record->pending_inline_width = 0;
}

int InlineHolderBox::MeasureInLine(BoxWalker* walker, CascadeEntry* level, int baseline, std::int32_t line_end_x,
                                   MarkupElement* element, int& top, int& bottom) {
    (void)walker, (void)element;
    // A holder that begins at or past the end position leaves top and bottom untouched.
    if (line_start_ >= line_end_x) return 0;
    if (!level) return 1;
    const CascadedProps& props = level->properties;
    // Its place depends on the line's height, not the baseline, so it cannot widen the range here.
    if (IsTopOrBottom(props.vertical_align)) return 1;
    BoxContent* content = GetContent();
    int height = (content ? content->GetHeight() : 0) + props.margin_top + props.margin_bottom;
    baseline += GetVerticalAlignOffset(props, height, 0) + InlineBaselineShift(level->Shallower());
    // The range only ever widens. A sub holder 20 high, with a parent ascent of 12 and no inline
    // shift, on a baseline of 30 has its bottom at 36 and its top at 16.
    if (baseline - height < top) top = baseline - height;
    if (baseline > bottom) bottom = baseline;
    return 1;
}

int InlineHolderBox::GetContentTop(const CascadedProps& props, int line_baseline, int line_height) {
    BoxContent* content = GetContent();
    int height = content ? content->GetHeight() : 0;
    if (props.vertical_align == kCssKeywordTop) return props.margin_top;
    if (props.vertical_align == kCssKeywordBottom) return line_height - props.margin_bottom - height;
    // The margin box's bottom edge lies on the baseline moved by the
    // vertical-align offset, as the line metrics took it.
    int margin_box = height + props.margin_top + props.margin_bottom;
    // Content of 14 with margins of 2 above and 4 below, sub against an ascent of 12 on a baseline
    // of 30, starts at 30 + 6 - 4 - 14 = 18.
    return line_baseline + GetVerticalAlignOffset(props, margin_box, 0) - props.margin_bottom - height;
}

}  // namespace velka
