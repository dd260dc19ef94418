/*
 * Finds the word closest to the end of a segment by scoring lines and words as the walk meets
 * them. Translate shifts the clip the opposite way, so line and word positions are compared in
 * local coordinates and the origin is recovered from how far the clip has moved.
 */
#include "layout/walkers/highlight_walker.h"

#include <algorithm>

#include "layout/boxes/layout_box.h"
#include "layout/lines/line.h"

namespace velka {

namespace {

ClipEdges SegmentEdges(int x0, int y0, int x1, int y1) {
    return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

}  // namespace

HighlightWalker::HighlightWalker(LayoutDocument* document, int x0, int y0, int x1, int y1)
    : ElementAreaWalker(document, nullptr, SegmentEdges(x0, y0, x1, y1)),
      left_(std::min(x0, x1)),
      top_(std::min(y0, y1)),
      x1_(x1) {}

int HighlightWalker::GetOriginX() { return left_ - Clip().left; }
int HighlightWalker::GetOriginY() { return top_ - Clip().top; }

void HighlightWalker::Translate(int dx, int dy) {
    ClipEdges& edges = MutableClip();
    edges.left -= dx;
    edges.right -= dx;
    edges.top -= dy;
    edges.bottom -= dy;
}

int HighlightWalker::EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) {
    if (!ElementAreaWalker::EnterLine(level, line, element)) return 0;
    if (Target()) return 1;
    int top = Clip().top;
    // With height 20, a top of -5 gives 5, a top of 25 gives 6, and a top from 0 to 19 gives 0.
    int distance = top < 0 ? -top : (top >= line->height ? top - line->height + 1 : 0);
    // Ties count too, so the first word on a later, equally near line replaces the earlier best.
    if (distance <= best_line_distance_) {
        best_line_distance_ = distance;
        best_distance_ = kFar;
    }
    return 1;
}

void HighlightWalker::VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) {
    (void)props;
    int r = x1_ - GetOriginX();
    int distance = r < word.x ? word.x - r : (r <= word.x + word.width ? 0 : r - (word.x + word.width));
    if (distance >= best_distance_ && !space_) return;
    int previous = best_distance_;
    best_element_ = text_box->GetElement();
    best_word_ = word.text;
    best_distance_ = distance;
    best_offset_ = r < word.x ? 0 : std::min(r - word.x, word.width);
    // A space at 50 to 54 hit at 52 scores 0, yet this flag lets the next word at 54 replace it
    // with distance 2.
    space_ = (word.flags & TextWord::kSpaceEntry) && distance < previous;
}

}  // namespace velka
