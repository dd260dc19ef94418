#include "layout/tables/collapsed_edges.h"

#include <algorithm>

namespace velka {

EdgeWidths WidthsOf(const BorderProperties& border) {
    return {std::max<int>(border.top.width, 0), std::max<int>(border.left.width, 0),
            std::max<int>(border.right.width, 0), std::max<int>(border.bottom.width, 0)};
}

EdgeWidths CellHalves(const EdgeWidths& edges) {
    return {(edges.top + 1) / 2, (edges.left + 1) / 2, edges.right / 2, edges.bottom / 2};
}

EdgeWidths OuterHalves(const EdgeWidths& edges) {
    return {edges.top / 2, edges.left / 2, (edges.right + 1) / 2, (edges.bottom + 1) / 2};
}

}  // namespace velka
