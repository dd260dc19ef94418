/*
 * Lays out one table row. Layout resets the row, joins it to its group and finds the first free
 * column; PlaceCell then gives each arriving cell its column, x and width, and FinishLayout
 * settles the baseline before it ends the row in the table. next_column_ and next_x_ carry the
 * position from one cell to the next, so cells have to be placed in column order. table_ and
 * group_ are set together, only for a row inside a group while a table pass runs; otherwise both
 * are null and PlaceCell refuses cells.
 */
#include "layout/tables/table_row_box.h"

#include <algorithm>

#include "layout/boxes/layout_box.h"
#include "layout/paint/flow_background.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_content.h"
#include "layout/tables/table_row_group_box.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"

namespace velka {

namespace {

TableCellBox* CellOf(ListLink* link) { return static_cast<TableCellFace*>(link)->Cell(); }

}  // namespace

TableRowBox::~TableRowBox() {
    // Only links are undone here: the row leaves its group and its cells leave the row, so no list
    // keeps a link to a destroyed box.
    face_.Unlink();
    while (ListLink* link = cells_.First()) link->Unlink();
}

int TableRowBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    // When layout resumes at a descendant, the row's state must survive, so the children go on
    // without the reset below.
    if (resume && resume != GetElement()) return level->LayoutChildren(context, resume, resume_offset);
    if (!GetElementReference().Begin<LayoutRecord>(level)) return kLayoutFailed;
    if (LayoutBox::Layout(level, context, resume, resume_offset) == kLayoutFailed) return kLayoutFailed;
    (void)TakePendingChange(GetElement());
    // The height is saved before the reset because the percentage pass puts it back; with
    // height_final_ set, SetHeight and SettleBaseline then leave it alone.
    std::int32_t settled = height_;
    height_ = 0;
    height_final_ = false;
    baseline_ = 0;
    percent_ = 0;
    pixel_height_ = false;
    wrapped_ = false;
    line_top_ = 0;
    while (ListLink* link = cells_.First()) link->Unlink();
    table_ = level->FindEnclosingTable();
    // The cast gives null when the nearest ancestor box is not a row group, and the row is then
    // laid out without a table.
    group_ = dynamic_cast<TableRowGroupBox*>(static_cast<LayoutBox*>(level->FindAncestorBox()));
    if (table_ && group_ && table_->IsPassRunning()) {
        if (table_->InPercentPass()) {
            height_ = settled;
            height_final_ = true;
        }
        group_->AddRow(this);
        const CascadedProps& props = level->properties;
        PrepareEdges(props);
        if (props.height != CascadedProps::kAuto32 && props.height != 0) SetHeight(props.height, -1, true);
        const CascadedProps* table_props = table_->Owner()->GetLayoutProperties();
        next_x_ = table_props ? table_->GetColumnsLeft(*table_props) : 0;
        next_column_ = table_->SkipCoveredColumns(0, next_x_);
    } else {
        table_ = nullptr;
        group_ = nullptr;
    }
    return level->LayoutChildren(context, nullptr, 0);
}

int TableRowBox::FinishLayout(LayoutContext* context) {
    (void)context;
    if (table_ && table_->IsPassRunning()) {
        // The baseline has to be settled first, while the row is still open in the table.
        SettleBaseline();
        table_->EndRow();
    }
    ReleaseLayoutState();
    return 1;
}

void TableRowBox::SettleBaseline() {
    // The baseline-aligned cells of one row share the lowest baseline; the
    // row is high enough for their content below it.
    int baseline = 0;
    // Baseline and depth below it are maximised separately, so the row can exceed its highest
    // cell: baselines 12 and 18 with content heights 20 and 22 give baseline 18, depth 8 and a
    // height of at least 26.
    int below = 0;
    for (ListLink* link = cells_.First(); link; link = link->Next()) {
        TableCellBox* cell = CellOf(link);
        if (cell->GetAlign() != TableCellBox::Align::kBaseline || (cell->Rowspan() > 1 && !table_->IsLinear()))
            continue;
        int cell_baseline = cell->ContentBaseline();
        baseline = std::max(baseline, cell_baseline);
        below = std::max(below, cell->ContentHeight() - cell_baseline);
    }
    baseline_ = baseline;
    if (!wrapped_ && !height_final_) height_ = std::max(height_, baseline + below);
}

int TableRowBox::PlaceCell(LayoutContext* context, TableCellBox* cell, int colspan, int rowspan, int width_spec,
                           bool first, int& x, int& width) {
    if (!table_) return -1;
    int column = next_column_;
    if (column >= TableContent::kMaxColumns) return -1;
    // A span is cut at the column limit: two columns before it, a colspan of 5 becomes 2.
    colspan = std::clamp(colspan, 1, TableContent::kMaxColumns - column);
    bool linear = table_->IsLinear();
    if (!table_->EnsureColumns(column, colspan, 0, true)) return -1;
    cell->Face()->Unlink();
    cell->Face()->AppendTo(&cells_);
    if (first || table_->LayoutMode() == TableContent::kFixedFirstRow)
        table_->ApplyFixedWidth(context, column, colspan, width_spec, true);
    int span = colspan;
    // Only the width shrinks to one column here; next_column_ still moves on by the full colspan.
    if (table_->SmallScreenMode() &&
        (table_->TableText() == 0 || (table_->TableText() == 1 && !table_->InKeepMinimumMode())))
        span = 1;
    x = next_x_;
    width = table_->GetSpanWidth(column, span);
    const CascadedProps* table_props = table_->Owner()->GetLayoutProperties();
    // The cell is already appended, so the list has a first cell, and that one never wraps.
    if (linear && table_props && cell != CellOf(cells_.First()) && x + width > table_->GetColumnsRight(*table_props)) {
        // The cell starts a new line of the row.
        wrapped_ = true;
        line_top_ = height_;
        x = table_->GetColumnsLeft(*table_props);
    }
    next_x_ = x + width + table_->SpacingX();
    next_column_ = column + colspan;
    if (rowspan > 1 && !linear) table_->CoverColumns(column, colspan, rowspan, cell);
    next_column_ = table_->SkipCoveredColumns(next_column_, next_x_);
    return column;
}

void TableRowBox::SetHeight(int height, int baseline, bool from_element) {
    (void)baseline;
    if (from_element) {
        if (height < 0) {
            // The largest percentage wins, up to the cap: -30 gives 30, -700 gives 511. The pixel
            // height stays as it is.
            percent_ = std::max(percent_, std::min(-height, kMaxPercent));
            return;
        }
        pixel_height_ = true;
    }
    if (!height_final_) height_ = std::max(height_, height);
}

std::int32_t TableRowBox::GetSpanHeight(int rows) {
    std::int32_t height = 0;
    int spacing = table_ ? table_->SpacingY() : 0;
    int counted = 0;
    // Spacing counts only between rows: heights 10, 20 and 30 with spacing 2 give 64. The walk
    // ends early when the group has fewer rows, and a row in no list answers with its own height.
    for (ListLink* link = face_.Head() ? &face_ : nullptr; link && counted < rows; link = link->Next(), ++counted) {
        if (counted > 0) height += spacing;
        height += RowOf(link)->GetHeight();
    }
    return counted ? height : height_;
}

void CollapsedTableRowBox::PrepareEdges(const CascadedProps& props) { edges_ = ResolvedBorder(props); }

}  // namespace velka
