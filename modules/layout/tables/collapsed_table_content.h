#pragma once

#include <cstdint>
#include <vector>

#include "layout/tables/collapsed_edges.h"
#include "layout/tables/table_content.h"
#include "style/cascade/border_properties.h"

namespace velka {

class CollapsedTableCellBox;

// The content of a table whose borders collapse (border-collapse:
// collapse). At the end of each pass every edge where cells meet each
// other or the table's outside is resolved from the borders of the cells,
// rows, row groups, columns, column groups and the table that meet there
// (hidden wins, then the wider border, then the style's rank; of equals
// the cell before the row, the row group, the column, the column group and
// the table, and the one further left or up). Each cell lays out inside
// its halves of the edges around it and the table keeps the outer halves
// outside its cells; when any half changed the table lays out once more
// (the passes of a table are bounded). The table paints every edge once,
// after the backgrounds of its cells. A linear table resolves the edges
// where its cells meet as they are placed: a cell that starts a line of its
// row has the table's left side beside it, and the cells of one line lie
// on those of the line above.
class CollapsedTableContent final : public TableContent {
public:
    explicit CollapsedTableContent(LayoutBox* owner) : TableContent(owner, true) {}

    std::uint32_t ResetWidths() override;
    EdgeWidths GetOuterBorderWidths(const CascadedProps& props) const override;
    void PrepareEdges(const CascadedProps& props) override;
    bool ResolveEdges() override;
    void PaintEdges(DrawingDevice* device, int top, int bottom) override;

    // The widths of the table's outer edges from the last resolution.
    const EdgeWidths& OuterEdges() const { return outer_; }

    // One resolved edge as it is painted: its band (x, y, length along it,
    // width across it), its style and colour.
    struct PaintedEdge {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t length = 0;
        std::int16_t width = 0;
        std::int16_t style = 0;
        std::int32_t color = 0;
        bool horizontal = false;
        // The band's outer line is its top or left one (not the table's
        // right or bottom edge).
        bool first_side = true;
    };
    const std::vector<PaintedEdge>& PaintedEdges() const { return painted_; }

private:
    struct Resolver;
    struct LinearResolver;

    // The resolution of a linear table, whose cells meet as their lines
    // place them.
    bool ResolveLinearEdges(const CascadedProps& props);
    // A band of the edge's width, style and colour, placed by its caller.
    static PaintedEdge BandOf(const BorderSide& side, bool horizontal);
    // Where edges cross, the stronger one is painted last.
    static void OrderForPainting(std::vector<PaintedEdge>& painted);
    // Offers the borders of the column elements and column groups that end
    // where a cell ends at column boundary ends_at or start where a cell
    // starts at starts_at (-1: no cell on that side).
    void OfferColumnEdges(EdgeChoice& choice, int ends_at, int starts_at);
    // Offers the top or bottom borders of the column element of the column,
    // its group, and the table's own.
    void OfferOuterEdge(EdgeChoice& choice, int column, const BorderSide BorderProperties::*side);
    // The widths a resolution gave the cells and the table's outside (null:
    // the table has no rows and keeps its own border); true when any half
    // changed.
    bool TakeResolution(const std::vector<CollapsedTableCellBox*>& cells, const EdgeWidths* outer,
                        const CascadedProps& props);

    // The table's own border, taken at the start of each pass.
    BorderProperties own_;
    EdgeWidths outer_;
    bool has_outer_ = false;
    std::vector<PaintedEdge> painted_;
};

}  // namespace velka
