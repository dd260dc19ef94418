#pragma once

#include <cstdint>
#include <vector>

#include "layout/tables/table_content.h"
#include "style/cascade/border_properties.h"

namespace velka {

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
// after the backgrounds of its cells.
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

    // The table's own border, taken at the start of each pass.
    BorderProperties own_;
    EdgeWidths outer_;
    bool has_outer_ = false;
    std::vector<PaintedEdge> painted_;
};

}  // namespace velka
