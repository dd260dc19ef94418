/*
 * Lays out table cells, feeds their sizes to rows and columns, and finds the background each one
 * shows. Layout looks up the row and table afresh, asks the row for a column, an x and a width,
 * then runs the content at that place; FinishLayout collects the content's widths and restores the
 * origin. Heights travel through the row: content raises it as it grows, CloseSpan makes up what a
 * spanning cell lacks, and AlignContent then shifts the content within the settled height. The
 * collapsed variant replaces its border widths by its halves of the shared edges before any size
 * is computed, and compares them with the newly resolved ones after the pass.
 */
#include "layout/tables/table_cell_box.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/element/attribute_entry.h"
#include "layout/content/container_content.h"
#include "layout/paint/box_decorations.h"
#include "layout/paint/flow_background.h"
#include "layout/tables/table_column_box.h"
#include "layout/tables/table_content.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// ROWSPAN values at and above this mean "to the end of the group", which
// counts as one row, as ROWSPAN 0 does.
constexpr std::intptr_t kRowspanToEnd = 32767;

// Zero, negative and very large values give 1, for columns as well as rows, and so does an element
// that is not HTML. Other values are capped at kMaxColumns, also for ROWSPAN.
int SpanAttribute(const MarkupElement* element, int key) {
    if (!element || !element->IsHtml()) return 1;
    std::intptr_t value = element->GetAttr(key, kValueNumber, 1, element->NamespaceIndex());
    if (value <= 0 || value >= kRowspanToEnd) return 1;
    return static_cast<int>(std::min<std::intptr_t>(value, TableContent::kMaxColumns));
}

// Any keyword other than top, middle and bottom aligns on the baseline.
TableCellBox::Align AlignOf(int vertical_align) {
    switch (vertical_align) {
    case kCssKeywordTop:
        return TableCellBox::Align::kTop;
    case kCssKeywordBottom:
        return TableCellBox::Align::kBottom;
    case kCssKeywordMiddle:
        return TableCellBox::Align::kMiddle;
    default:
        return TableCellBox::Align::kBaseline;
    }
}

bool HasBackground(const BackgroundProperties& background) {
    return IsPaintedColor(background.color) || background.image;
}

int Edges(const CascadedProps& props) {
    return std::max<int>(props.border.left.width, 0) + std::max<int>(props.border.right.width, 0) +
           props.padding_left + props.padding_right;
}

}  // namespace

// The face is a member of this box, so it has to leave the row's list before the box goes.
TableCellBox::~TableCellBox() { face_.Unlink(); }

int TableCellBox::ContentHeight() {
    BoxContent* content = GetContent();
    return content ? content->GetHeight() : 0;
}

int TableCellBox::ContentBaseline() {
    BoxContent* content = GetContent();
    return content ? content->GetBaseline() : 0;
}

// In a linear table or a wrapped row the cell is only as high as its content, since the cells
// there do not share one row height.
std::int32_t TableCellBox::GetHeight() {
    if (!row_) return 0;
    if ((table_ && table_->IsLinear()) || row_->IsWrapped()) return ContentHeight();
    if (rowspan_ > 1) return row_->GetSpanHeight(rowspan_);
    return row_->GetHeight();
}

int TableCellBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    BoxContent* content = GetContent();
    if (!content) return kLayoutFailed;
    MarkupElement* element = GetElement();
    // Layout resumes inside the cell: its place from the start of this layout is kept and only the
    // origin is shifted again, to match the shift FinishLayout takes back.
    if (resume && resume != element) {
        if (!placed_) return kLayoutDone;
        MoveDeviceOrigin(context, x_, line_offset_);
        return content->Layout(level, context, resume, resume_offset);
    }
    if (!GetElementReference().Begin<LayoutRecord>(level)) return kLayoutFailed;
    if (LayoutBox::Layout(level, context, resume, resume_offset) == kLayoutFailed) return kLayoutFailed;
    (void)TakePendingChange(element);
    // Cleared before the early returns below, so that FinishLayout does not touch the content or
    // origin of a cell that found no place.
    placed_ = false;
    waits_for_height_ = false;
    MarkupElement* parent = element->ParentElement();
    row_ = parent ? dynamic_cast<TableRowBox*>(parent->GetLayoutBox()) : nullptr;
    table_ = level->FindEnclosingTable();
    // The row must belong to the same table that encloses the cell in the cascade, and that table
    // must be in a pass; otherwise the cell stays unplaced.
    if (!row_ || !table_ || !table_->IsPassRunning() || row_->Table() != table_) return kLayoutDone;
    // Must come before the widths and heights below: a collapsed cell changes the border widths in
    // props, and Edges reads them.
    PrepareEdges(level);
    const CascadedProps& props = level->properties;
    int spec = props.width;
    // A percentage width is kept only when TableText() is 2; otherwise the cell counts as auto.
    if (spec < 0 && spec != CascadedProps::kAuto16 && table_->TableText() != 2) spec = kAutoWidth;
    if (spec == CascadedProps::kAuto16) spec = kAutoWidth;
    // The spec includes borders and paddings: a content-box width of 100 with edges of 12 becomes
    // 112, while a border-box width stays as it is.
    if (spec > 0 && props.box_sizing != kCssKeywordBorderBox) spec += Edges(props);
    int colspan = SpanAttribute(element, kAttrColspan);
    int rowspan = SpanAttribute(element, kAttrRowspan);
    align_ = AlignOf(props.vertical_align);
    int x = 0;
    int width = 0;
    // width_spec_ is replaced only after this call, so the comparison is with the earlier spec. A
    // negative column means the row did not take the cell.
    int column = row_->PlaceCell(context, this, colspan, rowspan, spec, spec != width_spec_, x, width);
    if (column < 0) return kLayoutDone;
    placed_ = true;
    width_spec_ = spec;
    column_ = column;
    // The span is cut at the last possible column, so column_ + colspan_ stays within kMaxColumns.
    colspan_ = std::min(colspan, TableContent::kMaxColumns - column);
    rowspan_ = table_->IsLinear() ? 1 : rowspan;
    x_ = x;
    width_ = width;
    line_offset_ = row_->IsWrapped() ? row_->LineTop() : 0;
    // A height of a one-row cell is its row's (a percentage the row's
    // percentage); the content's edges count in it.
    if (props.height != CascadedProps::kAuto32 && (rowspan_ <= 1 || table_->IsLinear())) {
        // With a height of 40, vertical paddings of 5 each, no borders and a line starting at 30,
        // the row is asked for 30 + 50 = 80. A percentage is negative and goes through unchanged.
        int height = props.height;
        if (height > 0 && props.box_sizing != kCssKeywordBorderBox)
            height += std::max<int>(props.border.top.width, 0) + std::max<int>(props.border.bottom.width, 0) +
                      props.padding_top + props.padding_bottom;
        if (height != 0) row_->SetHeight(height < 0 ? height : line_offset_ + height, -1, true);
    }
    // The content starts at the top of its line; AlignContent moves it once heights are known.
    offset_ = line_offset_;
    area_.SuspendFloats();
    ResetOverflow();
    MoveDeviceOrigin(context, x_, line_offset_);
    return content->Layout(level, context, nullptr, 0);
}

int TableCellBox::FinishLayout(LayoutContext* context) {
    LayoutRecord* record = GetElementReference().Record();
    if (!record) return 0;
    if (placed_) {
        BoxContent* content = GetContent();
        // An unfinished content returns before the origin is restored and the layout state
        // released.
        if (!content || !content->FinishLayout(context)) return 0;
        if (record->level) {
            const CascadedProps& props = record->level->properties;
            // A cell across several columns is left out, as its line class could not be counted
            // for a single column.
            if (table_->SmallScreenMode() && table_->TableText() == 1 && colspan_ == 1 && !table_->LineClassDecided())
                table_->CountCellLineClass(column_, content->GetLineClass(), context);
            ReportWidths(props);
        }
        MoveDeviceOrigin(context, -x_, -line_offset_);
    }
    ReleaseLayoutState();
    return 1;
}

// Keeps minimum <= preferred <= maximum whatever the content returns: 50, 40 and 45 are stored as
// 50, 50 and 50. Outside small screen mode the preferred width is the minimum.
void TableCellBox::ReportWidths(const CascadedProps& props) {
    BoxContent* content = GetContent();
    int minimum = 0;
    int maximum = 0;
    (void)content->GetMinMaxWidths(minimum, maximum);
    int preferred = table_->SmallScreenMode() ? content->GetPreferredWidth() : minimum;
    if (props.width == CascadedProps::kAuto16 && props.background.image && minimum == 0 && maximum == 0) {
        // An empty cell that shows a background image keeps its paddings.
        minimum = preferred = maximum = props.padding_left + props.padding_right;
        width_spec_ = minimum;
    }
    reported_minimum_ = minimum;
    reported_preferred_ = std::max(preferred, minimum);
    reported_maximum_ = std::max(maximum, reported_preferred_);
}

void TableCellBox::GetReportedWidths(int& minimum, int& preferred, int& maximum) const {
    minimum = reported_minimum_;
    preferred = reported_preferred_;
    maximum = reported_maximum_;
}

// The margins passed in are not used; the content's present height is what counts. A cell spanning
// rows does not raise its first row here, as CloseSpan settles the difference on the last one.
void TableCellBox::UpdateContainerExtent(LayoutContext* context, int positive, int negative) {
    (void)context, (void)positive, (void)negative;
    if (!row_ || !placed_) return;
    if (rowspan_ <= 1 || row_->IsWrapped() || (table_ && table_->IsLinear()))
        row_->SetHeight(line_offset_ + ContentHeight(), -1, false);
}

// Gives -1 when percentage heights have nothing to count from, 0 while the row heights are still
// open, and the cell's height in the percentage pass. The 0 comes with a note to the table that a
// cell is waiting.
int TableCellBox::GetPercentageHeightRoom() {
    if (!placed_ || !row_ || !table_ || !table_->IsPassRunning() || table_->IsLinear() || row_->IsWrapped()) return -1;
    // Some height must be given, on the table or the row, as pixels or a percentage; a row sized
    // by its content alone offers no base.
    if (!table_->HasSpecifiedHeight() && !row_->HasPixelHeight() && row_->Percent() == 0) return -1;
    // A table whose own height is a percentage inside another table's cell
    // lets the question through to that cell: nested tables then settle in
    // the outer table's percentage pass, not in one pass per level.
    if (table_->HasPercentageHeight())
        for (MarkupElement* up = table_->OwnerElement() ? table_->OwnerElement()->ParentElement() : nullptr; up;
             up = up->ParentElement())
            if (LayoutBox* box = up->GetLayoutBox(); box && box->IsTableCell()) return -1;
    if (!table_->InPercentPass()) {
        waits_for_height_ = true;
        table_->NoteCellWaitingForHeight();
        return 0;
    }
    return GetHeight();
}

// Walks the subtree depth first without recursion, marking elements and passing over text nodes.
void TableCellBox::MarkContentForPercentPass(DocumentTree* tree) {
    // Every element below the cell: the one that asked may sit deep inside
    // blocks that would otherwise keep their layout.
    MarkupElement* cell = GetElement();
    MarkupElement* at = cell->FirstChildElement();
    while (at) {
        if (!at->IsTextNode()) at->MarkDirty(tree, false, false);
        if (MarkupElement* child = at->FirstChildElement()) {
            at = child;
            continue;
        }
        while (at != cell && !at->NextSiblingElement()) at = at->ParentElement();
        // Climbing back to the cell ends the walk; going on to its next sibling would mark other
        // cells.
        at = at == cell ? nullptr : at->NextSiblingElement();
    }
}

// Needs final row heights. With 100 available and content of 40, middle gives 30 and bottom 60; a
// row baseline of 20 over a content baseline of 14 gives 6. Offsets do not go below 0, so content
// that is too tall starts at the top.
void TableCellBox::AlignContent(int row_baseline) {
    int available = GetHeight();
    int height = ContentHeight();
    int offset = 0;
    switch (align_) {
    case Align::kBaseline:
        offset = std::max(row_baseline - ContentBaseline(), 0);
        break;
    case Align::kMiddle:
        offset = std::max((available - height) / 2, 0);
        break;
    case Align::kBottom:
        offset = std::max(available - height, 0);
        break;
    case Align::kTop:
        break;
    }
    // The line's top is added back because GetHeight and the offsets above count from the line,
    // not from the row.
    offset_ = line_offset_ + offset;
}

// Content of 90 over a span 70 high makes the last row grow by 20; a span that is high enough
// changes no row.
void TableCellBox::CloseSpan(int rows) {
    rowspan_ = rows;
    // The last row of the span is tall enough for the cell's content.
    if (!row_) return;
    int missing = ContentHeight() - row_->GetSpanHeight(rows);
    if (missing <= 0) return;
    ListLink* last = row_->Face();
    // Stops at the last linked row, even if rows is larger than what follows.
    for (int i = 1; i < rows && last->Next(); ++i) last = last->Next();
    RowOf(last)->Grow(missing);
}

// The first part with a painted colour or an image wins as a whole; the two are not mixed from
// different parts. With none found the cell's own background is returned, so the pointer is not
// null.
TableCellBox::BackgroundSource TableCellBox::FindBackground(CascadeEntry* level) const {
    const BackgroundProperties& own = level->properties.background;
    if (HasBackground(own)) return {&own, nullptr};
    // The row's, then the group's, then the column's and its group's.
    for (CascadeEntry* up = level->Shallower(); up && up->element; up = up->Shallower()) {
        LayoutBox* box = up->element->GetLayoutBox();
        if (!box || !(box->IsTableRow() || box->IsTableRowGroup())) break;
        if (HasBackground(up->properties.background)) return {&up->properties.background, box};
    }
    if (TableColumnBox* column = table_ ? table_->GetColumnElement(column_) : nullptr) {
        if (HasBackground(column->Background())) return {&column->Background(), column};
        if (TableColumnBox* group = column->Group(); group && HasBackground(group->Background()))
            return {&group->Background(), group};
    }
    return {&own, nullptr};
}

const BackgroundProperties& TableCellBox::PaintedBackground(CascadeEntry* level) {
    return *FindBackground(level).background;
}

void TableCellBox::PositionBackgroundArea(CascadeEntry* level, BoxDecorations& decorations) {
    LayoutBox* part = FindBackground(level).part;
    TableRowGroupBox* group = row_ ? row_->Group() : nullptr;
    // A cell's own background has no part and keeps its normal area.
    if (!part || !table_ || !group || table_->IsLinear()) return;
    // The image lies across the part it belongs to (the rows' extent for a
    // row or group, the columns' for a column), and the cell shows its
    // share of it; the cell's borders do not narrow that area.
    const std::int32_t top = group->Y() + row_->Y() + line_offset_;
    if (part->IsTableRow() || part->IsTableRowGroup()) {
        // The area is given relative to the cell: with the rows starting at 2 and the cell at 102,
        // it begins at -100.
        decorations.area_x = table_->RowsLeft() - x_;
        decorations.area_width = table_->RowsRight() - table_->RowsLeft();
        if (part->IsTableRow()) {
            auto* row = static_cast<TableRowBox*>(part);
            decorations.area_y = group->Y() + row->Y() - top;
            decorations.area_height = row->GetHeight();
        } else {
            auto* rows = static_cast<TableRowGroupBox*>(part);
            TableRowBox* first = RowOf(rows->Rows().First());
            std::int32_t first_y = first ? first->Y() : 0;
            // The area starts at the group's first row. If that row is at 5 and this cell's row at
            // 45, the area begins 40 above the cell, and its height leaves out the first 5.
            decorations.area_y = rows->Y() + first_y - top;
            decorations.area_height = rows->GetHeight() - first_y;
        }
    } else {
        auto* columns = static_cast<TableColumnBox*>(part);
        int first = columns->FirstColumn();
        int end = columns->EndColumn();
        // An element that covers no columns falls back to the cell's own column, so the span is
        // not empty.
        if (first >= end) first = column_, end = column_ + 1;
        decorations.area_x = table_->GetColumnOffset(column_, first);
        decorations.area_width = table_->GetSpanWidth(first, end - first);
        decorations.area_y = table_->RowsTop() - top;
        decorations.area_height = table_->RowsBottom() - table_->RowsTop();
    }
    decorations.area_less_borders = false;
}

bool TableCellBox::HidesBorders(CascadeEntry* level) {
    BoxContent* content = GetContent();
    return level->properties.empty_cells == kCssKeywordHide && content && content->IsEmpty();
}

// The full border is copied to edges_ before props is overwritten, since the table resolves edges
// from whole borders and not from halves. used_ remembers what this pass was laid out with, for
// TakeResolvedEdges to compare.
void CollapsedTableCellBox::PrepareEdges(CascadeEntry* level) {
    CascadedProps& props = level->properties;
    edges_ = ResolvedBorder(props);
    used_ = CellHalves(has_resolved_ ? resolved_ : WidthsOf(edges_));
    props.border.top.width = static_cast<std::int16_t>(used_.top);
    props.border.left.width = static_cast<std::int16_t>(used_.left);
    props.border.right.width = static_cast<std::int16_t>(used_.right);
    props.border.bottom.width = static_cast<std::int16_t>(used_.bottom);
}

// True even for a cell with content, whatever empty-cells says.
bool CollapsedTableCellBox::HidesBorders(CascadeEntry* level) {
    (void)level;
    return true;
}

// From here on PrepareEdges uses the resolved widths instead of the cell's own. Halves are
// compared rather than whole edges, because only a change in the halves alters the cell's layout.
bool CollapsedTableCellBox::TakeResolvedEdges() {
    resolved_ = resolving_;
    has_resolved_ = true;
    return CellHalves(resolved_) != used_;
}

}  // namespace velka
