/*
 * Keeps the rows of one table section in order and stacks them vertically. Layout records the
 * section's kind and border, empties the row list and hands the group to the table; the rows then
 * add themselves through AddRow as their own layout starts. StackRows sets the y of each row, and
 * GetHeight reads the last row's y, so the height is current only after stacking.
 */
#include "layout/tables/table_row_group_box.h"

#include "layout/paint/flow_background.h"
#include "layout/tables/table_content.h"
#include "layout/tables/table_row_box.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

// The cast is unchecked: a non-null link has to be a row's face, as AddRow puts into the list.
TableRowBox* RowOf(ListLink* link) { return link ? static_cast<TableRowFace*>(link)->Row() : nullptr; }

TableRowGroupBox::~TableRowGroupBox() {
    face_.Unlink();
    while (ListLink* link = rows_.First()) link->Unlink();
}

std::int32_t TableRowGroupBox::GetHeight() {
    TableRowBox* last = RowOf(rows_.Last());
    return last ? last->Y() + last->GetHeight() : 0;
}

int TableRowGroupBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    if (resume && resume != GetElement()) return level->LayoutChildren(context, resume, resume_offset);
    if (!GetElementReference().Begin<LayoutRecord>(level)) return kLayoutFailed;
    if (LayoutBox::Layout(level, context, resume, resume_offset) == kLayoutFailed) return kLayoutFailed;
    (void)TakePendingChange(GetElement());
    switch (level->properties.display) {
    case kCssKeywordTableHeaderGroup:
        kind_ = Kind::kHeader;
        break;
    case kCssKeywordTableFooterGroup:
        kind_ = Kind::kFooter;
        break;
    default:
        kind_ = Kind::kBody;
        break;
    }
    table_ = level->FindEnclosingTable();
    edges_ = ResolvedBorder(level->properties);
    while (ListLink* link = rows_.First()) link->Unlink();
    // The kind and border are set by now, and the row list is empty, when the table receives the
    // group.
    if (table_ && table_->IsPassRunning()) table_->InsertRowGroup(this);
    return level->LayoutChildren(context, nullptr, 0);
}

int TableRowGroupBox::FinishLayout(LayoutContext* context) {
    (void)context;
    // An empty group passes null here, since RowOf accepts a null link.
    if (table_ && table_->IsPassRunning()) table_->FinishRowspans(RowOf(rows_.Last()));
    ReleaseLayoutState();
    return 1;
}

void TableRowGroupBox::AddRow(TableRowBox* row) {
    // The row may still be linked from an earlier pass, so it leaves that list first.
    row->Face()->Unlink();
    row->Face()->AppendTo(&rows_);
}

std::int32_t TableRowGroupBox::StackRows(int spacing) {
    std::int32_t y = 0;
    for (ListLink* link = rows_.First(); link; link = link->Next()) {
        TableRowBox* row = RowOf(link);
        // Spacing goes above each row, the first included, and not below the last: heights 10 and
        // 20 with spacing 2 put the rows at 2 and 14 and return 34.
        y += spacing;
        row->SetY(y);
        y += row->GetHeight();
    }
    return y;
}

}  // namespace velka
