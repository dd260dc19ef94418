// The walk of a table: its captions, row groups, rows and cells top to
// bottom, each cell entered below the table's level with its content moved
// down by its vertical alignment.

#include "layout/tables/table_caption_box.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_content.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"
#include "layout/walkers/box_walker.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

namespace {

// A cell or a caption at (x, y) in the walk's coordinates, its content
// top further down.
int VisitPart(BoxWalker* walker, CascadeEntry* level, FlowBox* box, int x, int y, int content_top) {
    level->ReleaseDeeper(walker);
    CascadeEntry* own = nullptr;
    int value = 0;
    int result = 1;
    walker->Translate(x, y);
    // A box that is not entered is skipped with result 1, so the walk goes on; LeaveBox is called
    // only for an entered box.
    if (walker->EnterBox(level, own, box, value)) {
        if (BoxContent* content = box->GetContent()) {
            walker->Translate(0, content_top);
            result = content->Traverse(walker, own);
            walker->Translate(0, -content_top);
        }
        walker->LeaveBox(own->properties, box, value);
    }
    // Each translation is undone even when the content ended the walk, so the caller's coordinates
    // hold again on return.
    walker->Translate(-x, -y);
    level->ReleaseDeeper(walker);
    return result && !walker->Stopped() ? 1 : 0;
}

int VisitCell(BoxWalker* walker, CascadeEntry* level, TableCellBox* cell) {
    // The two offsets add up to ContentOffset from the row's top: with a line offset of 40 and a
    // content offset of 46, the box sits at 40 and its content 6 further down.
    return VisitPart(walker, level, cell, cell->X(), cell->LineOffset(), cell->ContentOffset() - cell->LineOffset());
}

}  // namespace

int TableContent::Traverse(BoxWalker* walker, CascadeEntry* level) {
    // A table the walker declines counts as done, without LeaveTable.
    if (!walker->VisitTable(level, this, 0, height_)) return 1;
    int result = 1;
    // Captions may follow the last row group, so the search runs backwards past them; LeaveRow
    // needs to know the table's last row.
    ListLink* last_group = entries_.Last();
    while (last_group && !GroupOf(last_group)) last_group = last_group->Prev();
    for (ListLink* entry = entries_.First(); entry && result; entry = entry->Next()) {
        TableRowGroupBox* group = GroupOf(entry);
        if (!group) {
            TableCaptionBox* caption = static_cast<TableEntry*>(entry)->Caption();
            // Captions without a place are passed over and leave the result unchanged.
            if (caption->IsPlaced()) result = VisitPart(walker, level, caption, caption->X(), caption->Y(), 0);
            continue;
        }
        walker->Translate(0, group->Y());
        for (ListLink* link = group->Rows().First(); link && result; link = link->Next()) {
            TableRowBox* row = RowOf(link);
            // A declined row gets neither its cells visited nor a LeaveRow call.
            if (!walker->EnterRow(row)) continue;
            walker->Translate(0, row->Y());
            for (ListLink* cell = row->Cells().First(); cell && result; cell = cell->Next())
                result = VisitCell(walker, level, static_cast<TableCellFace*>(cell)->Cell());
            // A zero result ends the loops only at their conditions, so the translations are still
            // reversed and LeaveRow and LeaveTable still run.
            walker->Translate(0, -row->Y());
            bool last = !link->Next() && entry == last_group;
            walker->LeaveRow(row, this, last);
        }
        walker->Translate(0, -group->Y());
    }
    walker->LeaveTable(this);
    return result;
}

}  // namespace velka
