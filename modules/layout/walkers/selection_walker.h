#pragma once

#include "layout/walkers/element_area_walker.h"

namespace velka {

struct SelectionPoint;

// Marks the text boxes of a selection and repaints the words it passes:
// from the start position to the end, boxes gain or lose their selected
// flag. The toggle says whether the boxes between the ends are selected;
// at the anchor's word it flips when the start lies before the anchor. A
// start or end with the derive-offset mark takes the character boundary
// nearest to its x. With collect the walker also gathers the bounding
// rectangle of the repainted words. Walks in a single pass on the
// document's drawing device.
class SelectionWalker : public ElementAreaWalker {
public:
    SelectionWalker(LayoutDocument* document, SelectionPoint* start, SelectionPoint* end,
                    const SelectionPoint* anchor, bool toggle, bool collect);

    int VisitsEveryBox() override { return 1; }
    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override;
    int EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) override;
    int EnterRow(LayoutBox* row) override;
    int EnterElement(MarkupElement* element, MarkupElement* context) override;
    int EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) override;
    void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) override;

    bool Started() const { return started_; }
    bool Done() const { return done_; }
    // The bounding rectangle of the repainted words (collect only): left,
    // top, right and bottom, empty while left is above right.
    const ClipEdges& Bounds() const { return bounds_; }

private:
    // Before the start: only the way towards the start element is entered.
    int Admits(MarkupElement* element) const;
    // The character boundary of the word nearest to x (a tie takes the
    // later boundary when later_on_tie); x becomes the boundary's width.
    int NearestBoundary(const TextWord& word, int& x, bool later_on_tie);
    void Repaint(const TextWord& word, int from_x, int to_x);

    SelectionPoint* start_;
    SelectionPoint* end_;
    const SelectionPoint* anchor_;
    bool toggle_;
    bool collect_;
    bool started_;
    bool done_;
    ClipEdges bounds_;
};

}  // namespace velka
