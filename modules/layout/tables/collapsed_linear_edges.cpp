// The edges of a linear table whose borders collapse. Its rows wrap their
// cells onto lines, so cells meet where they lie: beside each other on a
// line, on the cells of the line above, and at the table's sides where a
// line starts or reaches across.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "layout/boxes/layout_box.h"
#include "layout/tables/collapsed_table_content.h"
#include "layout/tables/table_cell_box.h"
#include "layout/tables/table_row_box.h"
#include "layout/tables/table_row_group_box.h"

namespace velka {

namespace {

// A cell on its line, over [x, end) of the table, in columns [first, last).
struct LinePiece {
    CollapsedTableCellBox* cell = nullptr;
    int x = 0;
    int end = 0;
    int first = 0;
    int last = 0;
};

// One line of a row: its cells left to right, its top and bottom in the
// table, and whether it opens or closes its row and group.
struct CellLine {
    std::vector<LinePiece> pieces;
    CollapsedTableRowBox* row = nullptr;
    TableRowGroupBox* group = nullptr;
    int top = 0;
    int bottom = 0;
    bool row_first = false;
    bool row_last = false;
    bool group_first = false;
    bool group_last = false;
    // The widths of the edges at the line's start and (where the line
    // reaches the table's right side) its end.
    int left_width = 0;
    int right_width = 0;
    bool reaches_right = false;
};

// A stretch of a boundary between two lines with its width, for the
// corners of the vertical edges that meet it along the outside.
struct Stretch {
    int x = 0;
    int end = 0;
    int width = 0;
};

}  // namespace

struct CollapsedTableContent::LinearResolver {
    CollapsedTableContent& table;
    std::vector<CellLine> lines;
    std::vector<CollapsedTableCellBox*> cells;
    std::vector<PaintedEdge> bands;
    // The bands along the table's top and bottom, and the side bands of the
    // first and last line with the boundary they lie on, for the corners.
    std::vector<std::size_t> top_bands;
    std::vector<std::size_t> bottom_bands;
    std::vector<std::pair<std::size_t, int>> first_line_sides;
    std::vector<std::pair<std::size_t, int>> last_line_sides;
    std::vector<Stretch> top_stretches;
    std::vector<Stretch> bottom_stretches;
    EdgeWidths outer;
    int row_count = 0;
    int left = 0;
    int right = 0;

    explicit LinearResolver(CollapsedTableContent& owner) : table(owner) {}

    void Gather() {
        bool any = false;
        for (ListLink* entry = table.Entries().First(); entry; entry = entry->Next()) {
            TableRowGroupBox* group = GroupOf(entry);
            if (!group) continue;
            std::size_t group_start = lines.size();
            for (ListLink* link = group->Rows().First(); link; link = link->Next()) {
                TableRowBox* row = RowOf(link);
                ++row_count;
                std::size_t row_start = lines.size();
                int row_top = group->Y() + row->Y();
                for (ListLink* face = row->Cells().First(); face; face = face->Next()) {
                    auto* cell = dynamic_cast<CollapsedTableCellBox*>(static_cast<TableCellFace*>(face)->Cell());
                    if (!cell) continue;
                    cell->Resolving() = EdgeWidths{};
                    cells.push_back(cell);
                    int top = row_top + cell->LineOffset();
                    if (lines.size() == row_start || lines.back().top != top) {
                        lines.push_back({});
                        lines.back().row = dynamic_cast<CollapsedTableRowBox*>(row);
                        lines.back().group = group;
                        lines.back().top = top;
                    }
                    int x = cell->X();
                    int end = x + std::max(cell->GetWidth(), 0);
                    lines.back().pieces.push_back({cell, x, end, cell->Column(), cell->Column() + std::max(cell->Colspan(), 1)});
                    left = any ? std::min(left, x) : x;
                    right = any ? std::max(right, end) : end;
                    any = true;
                }
                if (lines.size() == row_start) continue;
                lines[row_start].row_first = true;
                lines.back().row_last = true;
                for (std::size_t at = row_start; at + 1 < lines.size(); ++at) lines[at].bottom = lines[at + 1].top;
                lines.back().bottom = std::max(row_top + row->GetHeight(), lines.back().top);
            }
            if (lines.size() == group_start) continue;
            lines[group_start].group_first = true;
            lines.back().group_last = true;
        }
    }

    // The edge beside a cell on a line: between two cells, at the line's
    // start (no cell before) or at its end (no cell after).
    void VerticalEdge(std::size_t index, const LinePiece* before, const LinePiece* after) {
        CellLine& line = lines[index];
        EdgeChoice choice;
        if (before) choice.Offer(before->cell->Edges().right);
        if (after) choice.Offer(after->cell->Edges().left);
        bool at_left = !before;
        bool at_right = !after && before->end >= right;
        if ((at_left || at_right) && line.row) choice.Offer(at_left ? line.row->Edges().left : line.row->Edges().right);
        if (at_left || at_right) choice.Offer(at_left ? line.group->Edges().left : line.group->Edges().right);
        table.OfferColumnEdges(choice, before ? before->last : -1, after ? after->first : -1);
        if (at_left) choice.Offer(table.own_.left);
        if (at_right) choice.Offer(table.own_.right);
        int width = choice.Width();
        if (before) before->cell->Resolving().right = std::max(before->cell->Resolving().right, width);
        if (after) after->cell->Resolving().left = std::max(after->cell->Resolving().left, width);
        if (at_left) {
            line.left_width = width;
            outer.left = std::max(outer.left, width);
        }
        if (at_right) {
            line.reaches_right = true;
            line.right_width = width;
            outer.right = std::max(outer.right, width);
        }
        if (!IsPaintedEdge(choice.Winner())) return;
        PaintedEdge band = BandOf(choice.Winner(), false);
        int x = after ? after->x : before->end;
        band.x = x - band.width / 2;
        band.y = line.top;
        band.length = line.bottom - line.top;
        if (at_right) {
            band.first_side = false;
            band.x += band.width - 1;
        }
        if (index == 0) first_line_sides.emplace_back(bands.size(), x);
        if (index + 1 == lines.size()) last_line_sides.emplace_back(bands.size(), x);
        bands.push_back(band);
    }

    // The boundary above line `index` (below the last line when it is the
    // line count): the cells above against those below, split where any of
    // them starts or ends.
    void HorizontalEdges(std::size_t index) {
        const CellLine* above = index > 0 ? &lines[index - 1] : nullptr;
        const CellLine* below = index < lines.size() ? &lines[index] : nullptr;
        std::vector<int> points;
        for (const CellLine* line : {above, below})
            if (line)
                for (const LinePiece& piece : line->pieces) points.insert(points.end(), {piece.x, piece.end});
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        for (std::size_t p = 0; p + 1 < points.size(); ++p) {
            const LinePiece* up = Covering(above, points[p]);
            const LinePiece* down = Covering(below, points[p]);
            if (up || down) HorizontalEdge(index, points[p], points[p + 1], up, down);
        }
    }

    static const LinePiece* Covering(const CellLine* line, int x) {
        if (!line) return nullptr;
        for (const LinePiece& piece : line->pieces)
            if (piece.x <= x && x < piece.end) return &piece;
        return nullptr;
    }

    void HorizontalEdge(std::size_t index, int x, int end, const LinePiece* up, const LinePiece* down) {
        const CellLine* above = index > 0 ? &lines[index - 1] : nullptr;
        const CellLine* below = index < lines.size() ? &lines[index] : nullptr;
        EdgeChoice choice;
        if (up) choice.Offer(up->cell->Edges().bottom);
        if (down) choice.Offer(down->cell->Edges().top);
        if (above && above->row_last && above->row) choice.Offer(above->row->Edges().bottom);
        if (below && below->row_first && below->row) choice.Offer(below->row->Edges().top);
        if (above && above->group_last) choice.Offer(above->group->Edges().bottom);
        if (below && below->group_first) choice.Offer(below->group->Edges().top);
        if (!above) table.OfferOuterEdge(choice, down ? down->first : -1, &BorderProperties::top);
        if (!below) table.OfferOuterEdge(choice, up ? up->first : -1, &BorderProperties::bottom);
        int width = choice.Width();
        if (up) up->cell->Resolving().bottom = std::max(up->cell->Resolving().bottom, width);
        if (down) down->cell->Resolving().top = std::max(down->cell->Resolving().top, width);
        if (!above || !below) {
            (above ? bottom_stretches : top_stretches).push_back({x, end, width});
            int& edge = above ? outer.bottom : outer.top;
            edge = std::max(edge, width);
        }
        if (!IsPaintedEdge(choice.Winner())) return;
        PaintedEdge band = BandOf(choice.Winner(), true);
        band.x = x;
        band.length = end - x;
        band.y = (below ? below->top : above->bottom) - band.width / 2;
        if (!below) {
            band.first_side = false;
            band.y += band.width - 1;
        }
        if (!above) top_bands.push_back(bands.size());
        if (!below) bottom_bands.push_back(bands.size());
        bands.push_back(band);
    }

    void Run() {
        Gather();
        for (std::size_t index = 0; index <= lines.size(); ++index) {
            HorizontalEdges(index);
            if (index == lines.size()) break;
            CellLine& line = lines[index];
            for (std::size_t k = 0; k < line.pieces.size(); ++k) {
                const LinePiece& piece = line.pieces[k];
                const LinePiece* before = k > 0 && line.pieces[k - 1].end == piece.x ? &line.pieces[k - 1] : nullptr;
                if (!before) VerticalEdge(index, nullptr, &piece);
                const LinePiece* after =
                    k + 1 < line.pieces.size() && line.pieces[k + 1].x == piece.end ? &line.pieces[k + 1] : nullptr;
                VerticalEdge(index, &piece, after);
            }
        }
    }

    static int WidthAt(const std::vector<Stretch>& stretches, int x) {
        int width = 0;
        for (const Stretch& stretch : stretches)
            if (stretch.x <= x && x <= stretch.end) width = std::max(width, stretch.width);
        return width;
    }

    // Along the outside the edges reach into the corners: the top and
    // bottom ones over half the side edges of the first and last line, the
    // side edges of those lines over half the top and bottom ones.
    void Place(std::vector<PaintedEdge>& painted) {
        auto reach_sides = [this](PaintedEdge& band, const CellLine& line) {
            if (band.x == left) {
                band.x -= line.left_width / 2;
                band.length += line.left_width / 2;
            }
            if (band.x + band.length == right && line.reaches_right) band.length += (line.right_width + 1) / 2;
        };
        for (std::size_t at : top_bands) reach_sides(bands[at], lines.front());
        for (std::size_t at : bottom_bands) reach_sides(bands[at], lines.back());
        for (const auto& [at, x] : first_line_sides) {
            int reach = WidthAt(top_stretches, x) / 2;
            bands[at].y -= reach;
            bands[at].length += reach;
        }
        for (const auto& [at, x] : last_line_sides) bands[at].length += (WidthAt(bottom_stretches, x) + 1) / 2;
        painted = std::move(bands);
        OrderForPainting(painted);
    }
};

bool CollapsedTableContent::ResolveLinearEdges(const CascadedProps& props) {
    LinearResolver resolver(*this);
    resolver.Run();
    resolver.Place(painted_);
    return TakeResolution(resolver.cells, resolver.row_count == 0 ? nullptr : &resolver.outer, props);
}

}  // namespace velka
