// The table content's structure: its columns, its entries (row groups in
// vertical order) and the rowspan bookkeeping the rows use.

#include "layout/tables/table_content.h"

#include <algorithm>
#include <new>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/element/attribute_entry.h"
#include "layout/tables/table_caption_box.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_column_box.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"
#include "style/cascade/cascaded_props.h"

namespace velka {

// The column array belongs to the table and is deleted. The entries are just unlinked, since the
// list does not own the boxes behind them.
TableContent::~TableContent() {
    while (ListLink* link = entries_.First()) link->Unlink();
    delete[] columns_;
}

void TableContent::ReleaseLayoutState() { flags_ &= ~kPassRunning; }

std::int32_t TableContent::GetBaseline() { return static_cast<std::int16_t>(height_); }

int TableContent::GetMinMaxWidths(int& minimum, int& maximum) {
    minimum = minimum_width_;
    maximum = maximum_width_;
    return 1;
}

std::uint32_t TableContent::ResetWidths() {
    // No width is cleared here; the flags leave the work to a later step, and
    // RecomputeColumnWidths takes kRecomputeColumns down again.
    flags_ = (flags_ | kClearWidths | kRecomputeColumns) & ~kLineClassDecided;
    return 0;
}

int TableContent::GetMinimumPercent() {
    // A table 150 wide that prefers 200 answers 75. A negative used width, or one that is not
    // below the preferred width, answers 100.
    if (used_width_ >= 0 && used_width_ < preferred_width_ && preferred_width_ > 0)
        return used_width_ * 100 / preferred_width_;
    return 100;
}

bool TableContent::HasRulesOrFrame() const {
    return ((frame_ && frame_ != kFrameBox) || (rules_ && rules_ != kRulesAll));
}

// The caller keeps count within kMaxColumns, as EnsureColumns does; a larger count would be cut
// and leave the array too short. If memory runs out, the old array stays in place.
bool TableContent::GrowColumns(int count) {
    if (count <= column_capacity_) return true;
    // Room for more than asked: cells usually reach one column at a time.
    int capacity = std::min(std::max(count, column_capacity_ * 2), kMaxColumns);
    auto* grown = new (std::nothrow) TableColumn[static_cast<std::size_t>(capacity)];
    if (!grown) return false;
    std::copy(columns_, columns_ + column_count_, grown);
    delete[] columns_;
    // References to columns taken before this point are no longer valid.
    columns_ = grown;
    column_capacity_ = capacity;
    return true;
}

// Makes sure the columns first to first + span exist, cutting the span at kMaxColumns. Returns
// false when first is out of range or memory runs out.
bool TableContent::EnsureColumns(int first, int span, int rowspan, bool from_cell) {
    if (first < 0 || first >= kMaxColumns) return false;
    span = std::min(span, kMaxColumns - first);
    int end = first + span;
    if (column_count_ < end) {
        if (!GrowColumns(end)) return false;
        for (int i = column_count_; i < end; ++i) columns_[i] = TableColumn{};
        column_count_ = end;
        RequestRelayout();
    }
    if (from_cell) {
        // This counts up to the column where the cell begins, not where its span ends: a cell at
        // column 2 with span 3 gives 3. ApplyCellWidths uses it to clip spans.
        cell_columns_ = std::max(cell_columns_, first + 1);
        largest_span_ = std::max(largest_span_, span);
    }
    for (int i = first; i < end; ++i) columns_[i].rowspan = std::max(columns_[i].rowspan, rowspan);
    return true;
}

bool TableContent::AddColumnsFromElement(LayoutContext* context, int span, int width, TableColumnBox* column) {
    // Elements beyond the last possible column are ignored and still count as success; false is
    // left for a failure to make the columns.
    if (next_element_column_ >= kMaxColumns) return true;
    span = std::clamp(span, 1, kMaxColumns - next_element_column_);
    if (!EnsureColumns(next_element_column_, span, 0, false)) return false;
    if (width > 0) {
        // The width of a column element is its cells' content width: the
        // cell padding (and the border BORDER gives the cells) come on top.
        if (int extra = ColumnElementExtra()) {
            // The flag tells RecomputeColumnWidths to add the same extra when it reads the
            // element's width again.
            flags_ |= kColumnWidthsPadded;
            width += extra;
        }
    }
    // The range has to be reported before the loop, which moves next_element_column_ on.
    column->CoverColumns(next_element_column_, next_element_column_ + span);
    for (int i = 0; i < span; ++i) {
        columns_[next_element_column_].element = column;
        // The width goes to every column of the span in full and is not divided: span 3 with 50
        // pixels makes three columns of 50.
        ApplyFixedWidth(context, next_element_column_, 1, width, false);
        ++next_element_column_;
    }
    return true;
}

int TableContent::ColumnElementExtra() const {
    // Only a TABLE whose markup asks for cell padding or borders: a table
    // styled by CSS alone gives its column widths as they stand.
    MarkupElement* table = OwnerElement();
    if (!table || !table->IsHtmlType(kTagTable)) return 0;
    int ns = table->NamespaceIndex();
    bool padded = table->HasAttr(kAttrCellpadding, ns);
    std::intptr_t border = table->GetAttr(kAttrBorder, kValueNumber, 0, ns);
    if (!padded && border == 0) return 0;
    // Padding counts on both sides, and a missing attribute counts as 1. Cellpadding 4 with a
    // border gives 8 + 2 = 10; a border alone gives 2 + 2 = 4. HasRulesOrFrame() takes the 2 for
    // the cell borders away.
    int extra = 2 * static_cast<int>(std::max<std::intptr_t>(table->GetAttr(kAttrCellpadding, kValueNumber, 1, ns), 0));
    if (border != 0 && !HasRulesOrFrame()) extra += 2;
    return extra;
}

TableColumnBox* TableContent::GetColumnElement(int column) const {
    return column >= 0 && column < column_count_ ? columns_[column].element : nullptr;
}

void TableContent::InsertRowGroup(TableRowGroupBox* group) {
    TableEntry* face = group->Face();
    face->Unlink();
    TableRowGroupBox::Kind kind = group->GetKind();
    ListLink* after = last_row_group_ ? last_row_group_->Face() : last_top_caption_ ? last_top_caption_->Face() : nullptr;
    // A body that follows a body and a footer starts at the footer, steps back over it and stops
    // behind the first body. Reaching a caption or the front of the list also ends the walk.
    if (kind != TableRowGroupBox::Kind::kFooter) {
        // Bodies go before the footers filed so far, headers before the
        // bodies and footers; none goes above a caption.
        while (after && GroupOf(after)) {
            TableRowGroupBox::Kind before = GroupOf(after)->GetKind();
            if (before == kind || before == TableRowGroupBox::Kind::kHeader) break;
            after = after->Prev();
        }
    }
    if (after)
        face->InsertAfter(after);
    else
        face->PrependTo(&entries_);
    last_row_group_ = group;
}

void TableContent::AddEntry(TableCaptionBox* caption) {
    TableEntry* face = caption->Face();
    face->Unlink();
    if (!caption->IsTop()) {
        // Row groups filed later still land above this caption, because they are placed after the
        // last row group, after the last top caption or at the front.
        face->AppendTo(&entries_);
        return;
    }
    if (last_top_caption_)
        face->InsertAfter(last_top_caption_->Face());
    else
        face->PrependTo(&entries_);
    last_top_caption_ = caption;
}

void TableContent::MeasureCaptions(int& minimum, int& maximum) {
    // Both stay 0 without captions, so they have no effect as lower bounds in ComputeTableWidths.
    minimum = maximum = 0;
    for (ListLink* entry = entries_.First(); entry; entry = entry->Next()) {
        TableCaptionBox* caption = static_cast<TableEntry*>(entry)->Caption();
        if (!caption) continue;
        minimum = std::max(minimum, caption->MinimumWidth());
        maximum = std::max(maximum, caption->MaximumWidth());
    }
}

void TableContent::CoverColumns(int first, int span, int rowspan, TableCellBox* cell) {
    int end = std::min(first + span, column_count_);
    for (int i = first; i < end; ++i) {
        columns_[i].rowspan = rowspan;
        // A cell of a single row is not remembered, as it has no span to close later.
        columns_[i].covering = rowspan > 1 ? cell : nullptr;
    }
}

// Counts the rowspans down at the end of a row. A cell with rowspan 3 sets 3 in its first row; two
// more rows then find its columns covered, and the third EndRow brings the count to 0 and closes
// the span.
void TableContent::EndRow() {
    // The first row has settled the fixed widths; from here on ApplyFixedWidth ignores the cells.
    if (layout_mode_ == kFixedFirstRow) layout_mode_ = kFixedDone;
    for (int i = column_count_ - 1; i >= 0; --i) {
        TableColumn& column = columns_[i];
        if (column.rowspan > 0 && --column.rowspan == 0) {
            // The span ends in this row.
            if (column.covering && column.covering->Column() == i) column.covering->CloseSpan(column.covering->Rowspan());
            column.covering = nullptr;
        }
    }
}

void TableContent::FinishRowspans(TableRowBox* last_row) {
    (void)last_row;
    for (int i = 0; i < column_count_; ++i) {
        TableColumn& column = columns_[i];
        if (column.rowspan > 0 && column.covering && column.covering->Column() == i && !IsLinear()) {
            // The span ends with the group: it covers the rows it reached.
            TableCellBox* cell = column.covering;
            // The count still open is what the group did not provide: rowspan 5 with 3 rows left
            // over has reached 2.
            cell->CloseSpan(std::max(cell->Rowspan() - column.rowspan, 1));
        }
        column.rowspan = 0;
        column.covering = nullptr;
    }
}

// Finds the next column free for a cell in this row and moves x past the covered ones. The result
// can be column_count_, where the cell needs a new column.
int TableContent::SkipCoveredColumns(int column, int& x) const {
    if (IsLinear()) return column;
    while (column < column_count_ && columns_[column].rowspan > 0) {
        x += spacing_x_ + columns_[column].final_width;
        ++column;
    }
    return column;
}

void TableContent::CountCellLineClass(int column, int line_class, LayoutContext* context) {
    (void)context;
    if (column < 0 || column >= column_count_) return;
    TableColumn& counted = columns_[column];
    // The counters stop at their caps of 1023 and 63 instead of growing on.
    if (line_class == 1 && counted.long_line_cells < 1023) ++counted.long_line_cells;
    if (line_class == 2 && counted.short_line_cells < 63) ++counted.short_line_cells;
    if (line_class == 3) {
        // A table inside the cell keeps its columns: so does this one.
        if (flags_ & kKeepMinimum) {
            flags_ |= kLineClassChanged;
            RequestRelayout();
        }
        flags_ = (flags_ & ~kKeepMinimum) | kLineClassDecided;
    }
}

EdgeWidths TableContent::GetOuterBorderWidths(const CascadedProps& props) const { return WidthsOf(props.border); }

int TableContent::GetColumnsLeft(const CascadedProps& props) const {
    return spacing_x_ + GetOuterBorderWidths(props).left + (collapsed_ ? 0 : props.padding_left);
}

int TableContent::GetColumnsRight(const CascadedProps& props) const {
    // A negative used width means that none is known yet and counts as 0.
    int width = used_width_ < 0 ? 0 : used_width_;
    return width - GetOuterBorderWidths(props).right - (collapsed_ ? 0 : props.padding_right) - spacing_x_;
}

int TableContent::GetSpanWidth(int first, int span) const {
    int end = std::min(first + span, column_count_);
    int width = 0;
    for (int i = first; i < end; ++i) width += columns_[i].final_width;
    // Only the spacing between the columns belongs to the span: columns of 50 and 60 with a
    // spacing of 2 give 112.
    if (span > 1) width += spacing_x_ * (span - 1);
    return std::min(width, kWidthLimit);
}

int TableContent::GetColumnOffset(int from, int column) const {
    int first = std::clamp(std::min(from, column), 0, column_count_);
    int end = std::clamp(std::max(from, column), 0, column_count_);
    int offset = 0;
    for (int i = first; i < end; ++i) offset += columns_[i].final_width + spacing_x_;
    offset = std::min(offset, kWidthLimit);
    // Unlike in GetSpanWidth, a spacing follows each column passed, and going left is negative:
    // from column 2 to 0 over widths 50 and 60 with a spacing of 2 gives -114.
    return column < from ? -offset : offset;
}

int TableContent::GetSpanFixedWidth(int first, int span) const {
    int end = std::min(first + span, column_count_);
    int width = 0;
    // Columns without a fixed width add 0, so the sum can be less than the span really takes.
    for (int i = first; i < end; ++i) width += columns_[i].fixed;
    if (span > 1) width += spacing_x_ * (span - 1);
    return std::min(width, kWidthLimit);
}

int TableContent::GetHorizontalExtras(const CascadedProps& props) const {
    EdgeWidths outer = GetOuterBorderWidths(props);
    return outer.left + outer.right + 2 * spacing_x_;
}

int TableContent::GetColumnsMinimumWidth(int count, int spacing) const {
    if (collapsed_) spacing = 0;
    int width = spacing;
    for (int i = 0; i < count && i < column_count_; ++i)
        width += spacing + std::max(columns_[i].fixed, columns_[i].preferred);
    return std::min(width, kWidthLimit);
}

// Clears what the next pass builds again: the entries, the column elements and the open rowspans.
// The columns and their widths stay, so the pass can start from the last distribution.
void TableContent::ResetForLayout(const CascadedProps& props) {
    (void)props;
    height_ = 0;
    last_row_group_ = nullptr;
    last_top_caption_ = nullptr;
    // The column elements claim their columns from the left again; without this they would be
    // added behind those of the last pass.
    next_element_column_ = 0;
    while (ListLink* link = entries_.First()) link->Unlink();
    for (int i = 0; i < column_count_; ++i) {
        columns_[i].element = nullptr;
        columns_[i].rowspan = 0;
        columns_[i].covering = nullptr;
    }
}

}  // namespace velka
