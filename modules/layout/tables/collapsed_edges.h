#pragma once

#include <cstdint>

#include "style/cascade/border_properties.h"

namespace velka {

// The widths of the four edges around a cell or a table, in the order of
// border records.
struct EdgeWidths {
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const EdgeWidths&) const = default;
};

// The widths of a border record (never below 0).
EdgeWidths WidthsOf(const BorderProperties& border);

// Where borders collapse, each edge is split between its two sides so that
// the halves add up to its width: a cell takes the larger half of its top
// and left edges and the smaller half of its right and bottom ones; the
// table keeps the other halves outside its cells.
EdgeWidths CellHalves(const EdgeWidths& edges);
EdgeWidths OuterHalves(const EdgeWidths& edges);

// An edge that shows: some width, a style other than none and hidden.
bool IsPaintedEdge(const BorderSide& side);

// In collapsed borders the 3D styles that shade one side draw as their
// two-sided kin.
std::int16_t CollapsedPaintStyle(int style);

// Collects the winner of the borders offered in order: of equals the one
// offered first stays.
class EdgeChoice {
public:
    void Offer(const BorderSide& side) { ResolveBorderConflict(winner_, side); }
    const BorderSide& Winner() const { return winner_; }
    // The width the edge takes in the layout: 0 when it does not show.
    int Width() const { return IsPaintedEdge(winner_) ? winner_.width : 0; }

private:
    BorderSide winner_{0, 0, -1};
};

}  // namespace velka
