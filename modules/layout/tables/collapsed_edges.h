#pragma once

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

}  // namespace velka
