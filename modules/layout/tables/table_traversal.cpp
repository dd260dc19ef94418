// The walk of a table: its row groups, rows and cells top to bottom, each
// cell entered below the table's level with its content moved down by its
// vertical alignment.

#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_content.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"
#include "layout/walkers/box_walker.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

namespace {

bool Stopped(BoxWalker* walker) { return walker->Found() || walker->failed; }

int VisitCell(BoxWalker* walker, CascadeEntry* level, TableCellBox* cell) {
    level->ReleaseDeeper(walker);
    CascadeEntry* own = nullptr;
    int value = 0;
    int result = 1;
    int top = cell->ContentOffset() - cell->LineOffset();
    walker->Translate(cell->X(), cell->LineOffset());
    if (walker->EnterBox(level, own, cell, value)) {
        if (BoxContent* content = cell->GetContent()) {
            walker->Translate(0, top);
            result = content->Traverse(walker, own);
            walker->Translate(0, -top);
        }
        walker->LeaveBox(own->properties, cell, value);
    }
    walker->Translate(-cell->X(), -cell->LineOffset());
    level->ReleaseDeeper(walker);
    return result && !Stopped(walker) ? 1 : 0;
}

}  // namespace

int TableContent::Traverse(BoxWalker* walker, CascadeEntry* level) {
    if (!walker->VisitTable(level, this, 0, height_)) return 1;
    int result = 1;
    for (ListLink* entry = entries_.First(); entry && result; entry = entry->Next()) {
        TableRowGroupBox* group = static_cast<TableEntry*>(entry)->Group();
        walker->Translate(0, group->Y());
        for (ListLink* link = group->Rows().First(); link && result; link = link->Next()) {
            TableRowBox* row = RowOf(link);
            if (!walker->EnterRow(row)) continue;
            walker->Translate(0, row->Y());
            for (ListLink* cell = row->Cells().First(); cell && result; cell = cell->Next())
                result = VisitCell(walker, level, static_cast<TableCellFace*>(cell)->Cell());
            walker->Translate(0, -row->Y());
            bool last = !link->Next() && !entry->Next();
            walker->LeaveRow(row, this, last);
        }
        walker->Translate(0, -group->Y());
    }
    walker->LeaveTable(this);
    return result;
}

}  // namespace velka
