#pragma once

#include <cstdint>

namespace velka {

class TableCellBox;
class TableColumnBox;

// Width specifications of cells, columns and tables: a positive value is
// pixels, a negative value -p is p percent, kAutoWidth is auto.
inline constexpr int kAutoWidth = -0x8000;

// One column of a table: what its column element and its cells asked for,
// and the width the last distribution gave it.
struct TableColumn {
    // The box of the COL or COLGROUP that made the column, null for a
    // column made by cells.
    TableColumnBox* element = nullptr;
    // A width in pixels fixed by a fixed-layout table or a column element;
    // 0 for none.
    int fixed = 0;
    // The column's percentage, 0 for none.
    int percent = 0;
    // The last distribution held the percentage column at its minimum.
    bool held_at_minimum = false;
    // A spanning cell's width was already spread into the column in this
    // computation.
    bool distributed = false;
    // Further rows a cell from a row above still covers in this column,
    // and that cell.
    int rowspan = 0;
    TableCellBox* covering = nullptr;
    // Single-column cells of mostly long lines and of short lines (the
    // small-screen keep-minimum decision).
    int long_line_cells = 0;
    int short_line_cells = 0;
    // The width of the last distribution; a column reached for the first
    // time stays this wide until then.
    int final_width = 1000;
    int minimum = 0;
    int maximum = 0;
    int preferred = 0;
    // The minimum, maximum and fixed width when the pass sized the table:
    // a pass that changes one of them asks for another.
    int previous_minimum = -1;
    int previous_maximum = -1;
    int previous_fixed = -1;
};

}  // namespace velka
