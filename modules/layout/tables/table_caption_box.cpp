/*
 * Sizes a table caption, runs its content as a flow of its own and keeps the widths and bottom
 * margins that result. Layout takes the width from the table's, enters the caption in the table,
 * shifts the device origin by the left margin and hands over to the content; FinishLayout takes
 * the content's least and greatest widths and shifts the origin back. The placed_ flag ties the
 * two together: it is set only while a table pass runs, and without it FinishLayout leaves content
 * and origin alone.
 */
#include "layout/tables/table_caption_box.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/content/container_content.h"
#include "layout/tables/table_content.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

int HorizontalEdges(const CascadedProps& props) {
    return std::max<int>(props.border.left.width, 0) + std::max<int>(props.border.right.width, 0) +
           props.padding_left + props.padding_right;
}

// Percentages are stored negated, so -50 is 50%; the auto marker is negative too and has to be
// ruled out.
bool IsPercent(int width) { return width < 0 && width != CascadedProps::kAuto16; }

}  // namespace

TableCaptionBox::~TableCaptionBox() { face_.Unlink(); }

std::int32_t TableCaptionBox::GetHeight() {
    BoxContent* content = GetContent();
    return content ? content->GetHeight() : 0;
}

// In a table of 400 with margins of 10 and edges of 6, auto gives 400 - 20 - 6 = 374, and the
// edges bring it back to 380. A width of -50 gives 200, or 206 once a content-box caption adds its
// edges.
int TableCaptionWidth(const CascadedProps& props, int table_width) {
    int edges = HorizontalEdges(props);
    int width = props.width;
    bool automatic = width == CascadedProps::kAuto16;
    if (automatic)
        width = table_width - props.margin_left - props.margin_right - edges;
    else if (IsPercent(width))
        width = static_cast<int>(static_cast<long long>(table_width) * -width / 100);
    width = std::max(ClampWidth(width, props), 0);
    if (automatic || props.box_sizing != kCssKeywordBorderBox) width += edges;
    return std::min(width, static_cast<int>(TableContent::kWidthLimit));
}

int TableCaptionBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    BoxContent* content = GetContent();
    if (!content) return kLayoutFailed;
    MarkupElement* element = GetElement();
    // Layout resumes at an element inside the caption. The origin is shifted here as well, because
    // FinishLayout takes the shift back for every placed caption.
    if (resume && resume != element) {
        if (!placed_) return kLayoutDone;
        MoveDeviceOrigin(context, margin_left_, 0);
        return content->Layout(level, context, resume, resume_offset);
    }
    if (!GetElementReference().Begin<LayoutRecord>(level)) return kLayoutFailed;
    if (LayoutBox::Layout(level, context, resume, resume_offset) == kLayoutFailed) return kLayoutFailed;
    (void)TakePendingChange(element);
    placed_ = false;
    table_ = level->FindEnclosingTable();
    if (!table_ || !table_->IsPassRunning()) return kLayoutDone;
    const CascadedProps& props = level->properties;
    width_ = TableCaptionWidth(props, table_->GetWidth());
    top_ = props.caption_side != kCssKeywordBottom;
    margin_left_ = props.margin_left;
    margin_top_ = props.margin_top;
    // Starts the bottom margin from the caption's own, so nothing remains from an earlier pass.
    UpdateContainerExtent(context, 0, 0);
    table_->AddEntry(this);
    placed_ = true;
    area_.SuspendFloats();
    ResetOverflow();
    MoveDeviceOrigin(context, margin_left_, 0);
    return content->Layout(level, context, nullptr, 0);
}

int TableCaptionBox::FinishLayout(LayoutContext* context) {
    LayoutRecord* record = GetElementReference().Record();
    if (!record) return 0;
    if (placed_) {
        BoxContent* content = GetContent();
        // Returning here keeps the origin shifted and the layout state held.
        if (!content || !content->FinishLayout(context)) return 0;
        if (record->level) {
            const CascadedProps& props = record->level->properties;
            int margins = props.margin_left + props.margin_right;
            // A fixed width leaves no range between least and greatest. The table width passed is
            // 0 because only auto and percentage widths read it.
            if (props.width > 0) {
                minimum_ = maximum_ = TableCaptionWidth(props, 0) + margins;
            } else {
                (void)content->GetMinMaxWidths(minimum_, maximum_);
                minimum_ += margins;
                maximum_ = std::max(maximum_ + margins, minimum_);
            }
        }
        MoveDeviceOrigin(context, -margin_left_, 0);
    }
    ReleaseLayoutState();
    return 1;
}

void TableCaptionBox::UpdateContainerExtent(LayoutContext* context, int positive, int negative) {
    (void)context;
    CascadedProps* props = GetLayoutProperties();
    int margin = props ? props->margin_bottom : 0;
    // A margin of -8 against a negative part of 3 raises that part to 8; a positive margin
    // competes with the positive part instead.
    if (margin < 0 && negative < -margin) {
        negative = -margin;
    } else {
        positive = std::max(positive, margin);
    }
    bottom_positive_ = positive;
    bottom_negative_ = negative;
}

}  // namespace velka
