// The edges of a table whose borders collapse: resolved row by row at the
// end of a pass, then painted.

#include "layout/tables/collapsed_table_content.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "layout/boxes/layout_box.h"
#include "layout/paint/flow_background.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_column_box.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascaded_props.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// A cell as the resolution sees it in one row: its columns [first, end)
// and the rows it covers.
struct SpanItem {
    CollapsedTableCellBox* cell = nullptr;
    int first = 0;
    int end = 0;
    int first_row = 0;
    // Inclusive, unlike end: a cell that covers a single row has last_row equal to first_row.
    int last_row = 0;
};

// Where a row stands in its group, so that the boundary code can tell from an index alone which
// row and group borders take part. The rows of all groups share one running index.
struct RowPlace {
    TableRowBox* row = nullptr;
    // The same row as one that carries collapsed borders, or null when the cast fails. Then Offer
    // skips the row's borders, while its cells still take part.
    CollapsedTableRowBox* collapsed = nullptr;
    TableRowGroupBox* group = nullptr;
    bool group_first = false;
    bool group_last = false;
    // The index of the group's last row.
    int group_end = 0;
};

// A resolved edge before it is placed: horizontal ones lie on the boundary
// above row `index` over the columns [first, end), vertical ones on the
// column boundary `first` beside row `index`.
struct Resolved {
    // The winning side with its full width. Place does the halving, since the position depends on
    // which boundary the edge lies on.
    BorderSide side;
    int index = 0;
    int first = 0;
    // Equal to first for vertical edges, which have no extent in columns.
    int end = 0;
    bool horizontal = false;
};

// The element that groups the column element, itself when it groups
// columns without COL elements of its own.
TableColumnBox* ColumnGroupOf(TableColumnBox* column) { return column ? column->Group() : nullptr; }

}  // namespace

// Offers the borders of the column elements and column groups that meet at a boundary. One element
// may cover several columns, so its side counts only where the column across the boundary belongs
// to another element. If one element covers columns 1 and 2, boundary 2 finds the same element on
// both sides and offers nothing. A position of -1 means there is no cell on that side. Both
// resolvers call this after offering cells, rows and row groups, and before the table's own
// border, so that ties fall in that order.
void CollapsedTableContent::OfferColumnEdges(EdgeChoice& choice, int ends_at, int starts_at) {
    auto column = [this](int index) { return index >= 0 ? GetColumnElement(index) : nullptr; };
    TableColumnBox* before = ends_at >= 0 ? column(ends_at - 1) : nullptr;
    TableColumnBox* after = starts_at >= 0 ? column(starts_at) : nullptr;
    TableColumnBox* beyond_before = column(ends_at);
    TableColumnBox* beyond_after = column(starts_at - 1);
    if (before && before != beyond_before) choice.Offer(before->Edges().right);
    if (after && after != beyond_after) choice.Offer(after->Edges().left);
    // Groups are compared the same way, one level up: two different COL elements of one group have
    // an inner boundary that offers their own sides but not the group's.
    TableColumnBox* group_before = ColumnGroupOf(before);
    TableColumnBox* group_after = ColumnGroupOf(after);
    if (group_before && group_before != ColumnGroupOf(beyond_before)) choice.Offer(group_before->Edges().right);
    if (group_after && group_after != ColumnGroupOf(beyond_after)) choice.Offer(group_after->Edges().left);
}

// Offers what lies outside the row groups along the table's top or bottom: column, column group,
// then the table itself. The table comes last and so loses ties. A column element that is its own
// group is offered twice, which changes nothing because an equal border does not replace the
// first.
void CollapsedTableContent::OfferOuterEdge(EdgeChoice& choice, int column, const BorderSide BorderProperties::*side) {
    TableColumnBox* element = column >= 0 ? GetColumnElement(column) : nullptr;
    TableColumnBox* group = ColumnGroupOf(element);
    if (element) choice.Offer(element->Edges().*side);
    if (group) choice.Offer(group->Edges().*side);
    choice.Offer(own_.*side);
}

// Resolves a table laid out on a column grid. Run walks the rows from top to bottom, picks a
// winner for each stretch of boundary, raises the widths of the cells beside it and records the
// edges that show. Place then turns the records into bands. Run must finish first, because the
// corners need the widths of the outer edges.
struct CollapsedTableContent::Resolver {
    CollapsedTableContent& table;
    int columns;
    std::vector<RowPlace> rows;
    std::vector<Resolved> edges;
    // Every collapsed cell met in the rows, including those ItemsOf leaves out for lying past the
    // last column. TakeResolution later asks each of them to take its widths.
    std::vector<CollapsedTableCellBox*> cells;
    // The widest edge found on each side of the table. The table's outer border is sized from
    // these, so narrower stretches of a side fit within it.
    EdgeWidths outer;
    // Per row the widths of the table's left and right edges, per column
    // those of its top and bottom edges (for the corners of the outside).
    std::vector<int> left_widths;
    std::vector<int> right_widths;
    std::vector<int> top_widths;
    std::vector<int> bottom_widths;

    explicit Resolver(CollapsedTableContent& owner) : table(owner), columns(owner.ColumnCount()) {}

    TableColumnBox* Column(int column) const { return table.GetColumnElement(column); }

    // Flattens the row groups into one list of rows and clears the widths of the cells. The
    // clearing matters because the edges only ever raise those widths with max, so a value from an
    // earlier pass would otherwise stay.
    void Gather() {
        for (ListLink* entry = table.Entries().First(); entry; entry = entry->Next()) {
            TableRowGroupBox* group = GroupOf(entry);
            if (!group) continue;
            std::size_t first = rows.size();
            for (ListLink* link = group->Rows().First(); link; link = link->Next()) {
                TableRowBox* row = RowOf(link);
                rows.push_back({row, dynamic_cast<CollapsedTableRowBox*>(row), group, false, false, 0});
                for (ListLink* face = row->Cells().First(); face; face = face->Next())
                    if (auto* cell = dynamic_cast<CollapsedTableCellBox*>(static_cast<TableCellFace*>(face)->Cell())) {
                        cell->Resolving() = EdgeWidths{};
                        cells.push_back(cell);
                    }
            }
            // A group without rows adds nothing here. The last row's index is known only once the
            // group has been walked, so it is filled in afterwards for all its rows.
            if (rows.size() > first) {
                rows[first].group_first = true;
                rows.back().group_last = true;
                for (std::size_t index = first; index < rows.size(); ++index)
                    rows[index].group_end = static_cast<int>(rows.size()) - 1;
            }
        }
        left_widths.assign(rows.size(), 0);
        right_widths.assign(rows.size(), 0);
        top_widths.assign(static_cast<std::size_t>(columns), 0);
        bottom_widths.assign(static_cast<std::size_t>(columns), 0);
    }

    // The cells placed in the row, in column order, with the spans from
    // rows above that still cover it.
    std::vector<SpanItem> ItemsOf(int index, const std::vector<SpanItem>& open) {
        std::vector<SpanItem> items;
        std::vector<SpanItem> placed;
        const RowPlace& place = rows[static_cast<std::size_t>(index)];
        for (ListLink* face = place.row->Cells().First(); face; face = face->Next()) {
            auto* cell = dynamic_cast<CollapsedTableCellBox*>(static_cast<TableCellFace*>(face)->Cell());
            // A cell that starts past the last column has no boundary in the grid, and the arrays
            // per column have no place for it.
            if (!cell || cell->Column() >= columns) continue;
            int end = std::min(cell->Column() + std::max(cell->Colspan(), 1), columns);
            // A row span stops at the end of its group. In row 2 with a span of 5 and a group that
            // ends at row 3, last_row is min(2 + 5 - 1, 3) = 3. This also ensures that every span
            // has ended when Run reaches the boundary below the last row.
            int last = std::min(index + std::max(cell->Rowspan(), 1) - 1, place.group_end);
            placed.push_back({cell, cell->Column(), end, index, last});
        }
        // Both inputs must already be sorted by first column. Open spans keep the order of the row
        // they came from, and placed cells follow the row's own order. The result has to be sorted
        // too, since VerticalEdges compares neighbours and HorizontalEdges walks the items once.
        std::merge(open.begin(), open.end(), placed.begin(), placed.end(), std::back_inserter(items),
                   [](const SpanItem& a, const SpanItem& b) { return a.first < b.first; });
        return items;
    }

    void Offer(EdgeChoice& choice, const CollapsedTableRowBox* row, const BorderSide BorderProperties::*side) {
        if (row) choice.Offer(row->Edges().*side);
    }

    // Resolves the edge on one column boundary beside one row; left or right is null where no cell
    // touches it. The offers run from cell to row, row group, column and table, and that order
    // decides between equal borders. Row and group sides count only at the table's left and right.
    void VerticalEdge(int index, int column, const SpanItem* left, const SpanItem* right) {
        const RowPlace& place = rows[static_cast<std::size_t>(index)];
        EdgeChoice choice;
        if (left) choice.Offer(left->cell->Edges().right);
        if (right) choice.Offer(right->cell->Edges().left);
        if (column == 0) {
            Offer(choice, place.collapsed, &BorderProperties::left);
            choice.Offer(place.group->Edges().left);
        }
        if (column == columns) {
            Offer(choice, place.collapsed, &BorderProperties::right);
            choice.Offer(place.group->Edges().right);
        }
        // In the grid the cells on both sides meet at the same boundary, so it serves as the end
        // of one and the start of the other.
        table.OfferColumnEdges(choice, column, column);
        if (column == 0) choice.Offer(table.own_.left);
        if (column == columns) choice.Offer(table.own_.right);
        int width = choice.Width();
        // A cell over several rows gets one edge for each row but keeps one width per side. With
        // left edges of 2 and 5 beside its two rows it keeps 5.
        if (left) left->cell->Resolving().right = std::max(left->cell->Resolving().right, width);
        if (right) right->cell->Resolving().left = std::max(right->cell->Resolving().left, width);
        if (column == 0) {
            outer.left = std::max(outer.left, width);
            left_widths[static_cast<std::size_t>(index)] = width;
        }
        if (column == columns) {
            outer.right = std::max(outer.right, width);
            right_widths[static_cast<std::size_t>(index)] = width;
        }
        if (IsPaintedEdge(choice.Winner())) edges.push_back({choice.Winner(), index, column, column, false});
    }

    // Resolves each boundary in the row once. A cell handles its left side together with a
    // neighbour that touches it, and its right side only when none does. Items over [0, 2), [2, 3)
    // and [4, 5) give the boundaries 0, 2, 3, 4 and 5, where 3 has no cell on its right and 4 none
    // on its left.
    void VerticalEdges(int index, const std::vector<SpanItem>& items) {
        for (std::size_t k = 0; k < items.size(); ++k) {
            const SpanItem* left = k > 0 && items[k - 1].end == items[k].first ? &items[k - 1] : nullptr;
            VerticalEdge(index, items[k].first, left, &items[k]);
            if (k + 1 == items.size() || items[k + 1].first != items[k].end)
                VerticalEdge(index, items[k].end, &items[k], nullptr);
        }
    }

    // The boundary above row `index` (below the last row when it is the
    // row count): the cells whose spans end above it against those that
    // start below it, split where a column element starts along the
    // table's top and bottom.
    void HorizontalEdges(int index, const std::vector<SpanItem>& above, const std::vector<SpanItem>& below) {
        int count = static_cast<int>(rows.size());
        bool outside = index == 0 || index == count;
        std::vector<int> points;
        for (const SpanItem& item : above) points.insert(points.end(), {item.first, item.end});
        for (const SpanItem& item : below) points.insert(points.end(), {item.first, item.end});
        // OfferOuterEdge looks up the column element of a stretch by its first column alone, so
        // along the outside a stretch must not run across two elements.
        if (outside)
            for (int column = 1; column < columns; ++column)
                if (Column(column) != Column(column - 1)) points.push_back(column);
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        std::size_t a = 0;
        std::size_t b = 0;
        // Between two neighbouring points the cells above and below stay the same. With [0, 2)
        // above and [0, 1), [1, 3) below, the points 0, 1, 2, 3 give three stretches, and the last
        // one has a cell only below. The cursors a and b move forward only, which relies on both
        // lists being sorted.
        for (std::size_t p = 0; p + 1 < points.size(); ++p) {
            int first = points[p];
            int end = points[p + 1];
            while (a < above.size() && above[a].end <= first) ++a;
            while (b < below.size() && below[b].end <= first) ++b;
            const SpanItem* up = a < above.size() && above[a].first <= first ? &above[a] : nullptr;
            const SpanItem* down = b < below.size() && below[b].first <= first ? &below[b] : nullptr;
            // Nothing starts or ends here, for instance where a row span runs through the
            // boundary, so no edge is drawn across the cell.
            if (!up && !down) continue;
            HorizontalEdge(index, first, end, up, down);
        }
    }

    // Resolves one stretch of a row boundary and offers the upper side before the lower at each
    // level. Row borders count at every row boundary, group borders only where a group ends or
    // starts, and column and table borders only at the table's top and bottom.
    void HorizontalEdge(int index, int first, int end, const SpanItem* up, const SpanItem* down) {
        int count = static_cast<int>(rows.size());
        const RowPlace* before = index > 0 ? &rows[static_cast<std::size_t>(index - 1)] : nullptr;
        const RowPlace* after = index < count ? &rows[static_cast<std::size_t>(index)] : nullptr;
        EdgeChoice choice;
        if (up) choice.Offer(up->cell->Edges().bottom);
        if (down) choice.Offer(down->cell->Edges().top);
        if (before) Offer(choice, before->collapsed, &BorderProperties::bottom);
        if (after) Offer(choice, after->collapsed, &BorderProperties::top);
        if (before && before->group_last) choice.Offer(before->group->Edges().bottom);
        if (after && after->group_first) choice.Offer(after->group->Edges().top);
        if (index == 0) table.OfferOuterEdge(choice, first, &BorderProperties::top);
        if (index == count) table.OfferOuterEdge(choice, first, &BorderProperties::bottom);
        int width = choice.Width();
        if (up) up->cell->Resolving().bottom = std::max(up->cell->Resolving().bottom, width);
        if (down) down->cell->Resolving().top = std::max(down->cell->Resolving().top, width);
        if (index == 0 || index == count) {
            std::vector<int>& widths = index == 0 ? top_widths : bottom_widths;
            // The width is stored for each column the stretch covers, so that Place can look up
            // what meets a vertical edge from either side.
            for (int at = first; at < end; ++at)
                widths[static_cast<std::size_t>(at)] = std::max(widths[static_cast<std::size_t>(at)], width);
            int& edge = index == 0 ? outer.top : outer.bottom;
            edge = std::max(edge, width);
        }
        if (IsPaintedEdge(choice.Winner())) edges.push_back({choice.Winner(), index, first, end, true});
    }

    // Visits one boundary more than there are rows. A cell with a row span of 2 in row 0 starts at
    // boundary 0, is carried in open to row 1, is neither ending nor starting at boundary 1, and
    // ends at boundary 2.
    void Run() {
        Gather();
        int count = static_cast<int>(rows.size());
        std::vector<SpanItem> open;
        std::vector<SpanItem> previous;
        for (int index = 0; index <= count; ++index) {
            std::vector<SpanItem> items;
            if (index < count) items = ItemsOf(index, open);
            std::vector<SpanItem> ending;
            for (const SpanItem& item : previous)
                if (item.last_row == index - 1) ending.push_back(item);
            std::vector<SpanItem> starting;
            for (const SpanItem& item : items)
                if (item.first_row == index) starting.push_back(item);
            HorizontalEdges(index, ending, starting);
            // The boundary below the last row has no row beside it, so there are no vertical edges
            // left to resolve.
            if (index == count) break;
            VerticalEdges(index, items);
            // open has served ItemsOf for this row and is rebuilt for the next one. This must
            // happen before items is moved into previous.
            open.clear();
            for (const SpanItem& item : items)
                if (item.last_row > index) open.push_back(item);
            previous = std::move(items);
        }
    }

    // Gives 0 beyond the table's columns, so a vertical edge at either side can ask for both its
    // neighbours without a check of its own.
    int WidthAt(const std::vector<int>& widths, int column) const {
        return column >= 0 && column < columns ? widths[static_cast<std::size_t>(column)] : 0;
    }

    // The resolved edges as bands in the table's content, each running
    // along its boundary between the neighbouring boundaries; along the
    // outside the edges reach into the corners.
    void Place(const CascadedProps& props, std::vector<PaintedEdge>& painted) {
        int count = static_cast<int>(rows.size());
        std::vector<int> column_x(static_cast<std::size_t>(columns) + 1);
        column_x[0] = table.GetColumnsLeft(props);
        for (int column = 0; column < columns; ++column)
            column_x[static_cast<std::size_t>(column) + 1] =
                column_x[static_cast<std::size_t>(column)] + table.Column(column)->final_width;
        std::vector<std::int32_t> row_y(static_cast<std::size_t>(count) + 1);
        for (int index = 0; index < count; ++index) {
            const RowPlace& place = rows[static_cast<std::size_t>(index)];
            row_y[static_cast<std::size_t>(index)] = place.group->Y() + place.row->Y();
            // The next row overwrites this with its own top, so a vertical band reaches to where
            // the next row begins. Only the last row's value stays, as the bottom boundary.
            row_y[static_cast<std::size_t>(index) + 1] = row_y[static_cast<std::size_t>(index)] + place.row->GetHeight();
        }
        painted.reserve(edges.size());
        for (const Resolved& edge : edges) {
            PaintedEdge band = BandOf(edge.side, edge.horizontal);
            int width = edge.side.width;
            if (edge.horizontal) {
                band.x = column_x[static_cast<std::size_t>(edge.first)];
                band.length = column_x[static_cast<std::size_t>(edge.end)] - band.x;
                // The band straddles its boundary, with the odd pixel below it: a width of 3 at
                // boundary 20 covers 19 to 21.
                band.y = row_y[static_cast<std::size_t>(edge.index)] - width / 2;
                if (edge.index == 0 || edge.index == count) {
                    int row = edge.index == 0 ? 0 : count - 1;
                    // The reach matches the part of the side edge that lies outside the columns.
                    // For side edges of width 3 that is 3 / 2 = 1 on the left and (3 + 1) / 2 = 2
                    // on the right, because the odd pixel falls to the right of a boundary.
                    if (edge.first == 0) {
                        int reach = left_widths[static_cast<std::size_t>(row)] / 2;
                        band.x -= reach;
                        band.length += reach;
                    }
                    if (edge.end == columns) band.length += (right_widths[static_cast<std::size_t>(row)] + 1) / 2;
                }
                // At the table's bottom the band is given by its last pixel row instead of its
                // first: a width of 3 at boundary 20 starts from 19 and is moved to 21. PaintEdges
                // undoes this when it works out the rows covered.
                if (edge.index == count) {
                    band.first_side = false;
                    band.y += width - 1;
                }
            } else {
                band.x = column_x[static_cast<std::size_t>(edge.first)] - width / 2;
                band.y = row_y[static_cast<std::size_t>(edge.index)];
                band.length = row_y[static_cast<std::size_t>(edge.index) + 1] - band.y;
                if (edge.index == 0) {
                    // The horizontal edges on the two sides of this boundary may differ in width,
                    // and the wider one sets the reach: 4 on the left and 2 on the right give 4 /
                    // 2 = 2.
                    int reach = std::max(WidthAt(top_widths, edge.first - 1), WidthAt(top_widths, edge.first)) / 2;
                    band.y -= reach;
                    band.length += reach;
                }
                if (edge.index == count - 1)
                    band.length +=
                        (std::max(WidthAt(bottom_widths, edge.first - 1), WidthAt(bottom_widths, edge.first)) + 1) / 2;
                // The table's right side is given by its last pixel column, as the bottom is by
                // its last row.
                if (edge.first == columns) {
                    band.first_side = false;
                    band.x += width - 1;
                }
            }
            painted.push_back(band);
        }
        OrderForPainting(painted);
    }
};

// Fills in what depends on the border alone; the callers set position and length. The style is
// already the one to paint, so OrderForPainting compares converted styles.
CollapsedTableContent::PaintedEdge CollapsedTableContent::BandOf(const BorderSide& side, bool horizontal) {
    PaintedEdge band;
    band.width = side.width;
    band.style = CollapsedPaintStyle(side.style);
    band.color = side.color;
    band.horizontal = horizontal;
    return band;
}

void CollapsedTableContent::OrderForPainting(std::vector<PaintedEdge>& painted) {
    // Where edges cross, the stronger one is painted last and runs through
    // the corner.
    std::stable_sort(painted.begin(), painted.end(), [](const PaintedEdge& a, const PaintedEdge& b) {
        // Edge a goes before b when b would beat it in a border conflict, seen by the winner no
        // longer having a's width or style. Edges that differ only in colour count as equal, and
        // the stable sort keeps them in the order they were resolved.
        BorderSide winner{a.width, a.style, a.color};
        ResolveBorderConflict(winner, BorderSide{b.width, b.style, b.color});
        return winner.width != a.width || winner.style != a.style;
    });
}

// Drops the resolved outer widths, so that GetOuterBorderWidths falls back to the table's own
// border until the next resolution.
std::uint32_t CollapsedTableContent::ResetWidths() {
    has_outer_ = false;
    return TableContent::ResetWidths();
}

EdgeWidths CollapsedTableContent::GetOuterBorderWidths(const CascadedProps& props) const {
    return OuterHalves(has_outer_ ? outer_ : WidthsOf(props.border));
}

// Keeps the table's own border for the resolution. It must run before ResolveEdges, which offers
// own_ along the outside and falls back to it for a table without rows.
void CollapsedTableContent::PrepareEdges(const CascadedProps& props) { own_ = ResolvedBorder(props); }

// Stores the outcome of either resolver and tells whether any width used by the layout changed. A
// null outer stands for a table without rows, whose own border then counts.
bool CollapsedTableContent::TakeResolution(const std::vector<CollapsedTableCellBox*>& cells, const EdgeWidths* outer,
                                           const CascadedProps& props) {
    // Read before outer_ and has_outer_ change, or the comparison below would set the new widths
    // against themselves.
    EdgeWidths used = GetOuterBorderWidths(props);
    outer_ = outer ? *outer : WidthsOf(own_);
    has_outer_ = true;
    bool changed = GetOuterBorderWidths(props) != used;
    // The call stands on the left of || so that every cell takes its edges even after a change has
    // been found.
    for (CollapsedTableCellBox* cell : cells) changed = cell->TakeResolvedEdges() || changed;
    return changed;
}

// Resolves and places all edges and returns whether the widths differ from those the layout used.
// The old bands are cleared first, so a table without layout properties is left with none.
bool CollapsedTableContent::ResolveEdges() {
    painted_.clear();
    CascadedProps* props = Owner()->GetLayoutProperties();
    if (!props) return false;
    try {
        if (IsLinear()) return ResolveLinearEdges(*props);
        Resolver resolver(*this);
        resolver.Run();
        resolver.Place(*props, painted_);
        return TakeResolution(resolver.cells, resolver.rows.empty() ? nullptr : &resolver.outer, *props);
    } catch (const std::bad_alloc&) {
        // Without memory for the edges the table keeps the widths it laid
        // out with and paints no edges.
        painted_.clear();
        return false;
    }
}

// Draws the bands that touch the rows top to bottom, both inclusive, in the order set by
// OrderForPainting.
void CollapsedTableContent::PaintEdges(DrawingDevice* device, int top, int bottom) {
    if (!device) return;
    for (const PaintedEdge& edge : painted_) {
        // A horizontal band on the table's bottom is stored by its last pixel row, so its first
        // row is y - width + 1: for y 21 and width 3 that is 19. Vertical bands are shifted in x
        // only, so their y is their top in either case.
        int first = edge.horizontal ? (edge.first_side ? edge.y : edge.y - edge.width + 1) : edge.y;
        int last = edge.horizontal ? first + edge.width - 1 : edge.y + edge.length - 1;
        if (last < top || first > bottom) continue;
        device->DrawBorderEdge(edge.x, edge.y, edge.length, edge.width, edge.style, edge.color, edge.horizontal,
                               edge.first_side, 0, 0);
    }
}

}  // namespace velka
