/*
 * Splits collapsed table borders into whole-pixel halves and decides which edges paint and in
 * which style.
 */
#include "layout/tables/collapsed_edges.h"

#include <algorithm>

#include "style/vocabulary/css_vocabulary.h"

namespace velka {

EdgeWidths WidthsOf(const BorderProperties& border) {
    // Negative widths become 0, so the halves cannot be negative.
    return {std::max<int>(border.top.width, 0), std::max<int>(border.left.width, 0),
            std::max<int>(border.right.width, 0), std::max<int>(border.bottom.width, 0)};
}

// Together with OuterHalves this adds up to the full edge: a top of 5 splits into 3 here and 2
// there, a right of 5 into 2 and 3.
EdgeWidths CellHalves(const EdgeWidths& edges) {
    return {(edges.top + 1) / 2, (edges.left + 1) / 2, edges.right / 2, edges.bottom / 2};
}

EdgeWidths OuterHalves(const EdgeWidths& edges) {
    return {edges.top / 2, edges.left / 2, (edges.right + 1) / 2, (edges.bottom + 1) / 2};
}

bool IsPaintedEdge(const BorderSide& side) {
    return side.width > 0 && side.style != kCssKeywordNone && side.style != kCssKeywordHidden;
}

std::int16_t CollapsedPaintStyle(int style) {
    if (style == kCssKeywordInset) return kCssKeywordGroove;
    if (style == kCssKeywordOutset) return kCssKeywordRidge;
    return static_cast<std::int16_t>(style);
}

}  // namespace velka
