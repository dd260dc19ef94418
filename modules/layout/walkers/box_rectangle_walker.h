#pragma once

#include "layout/walkers/element_area_walker.h"

namespace velka {

// Finds the rectangle of an element's box in document coordinates: its
// border box, or (kContentBox) the box without its borders and paddings.
// The box of an inline element is the union of its pieces on the lines and
// of its words. Only the path to the element is walked.
class BoxRectangleWalker : public ElementAreaWalker {
public:
    static constexpr int kBorderBox = 0;
    static constexpr int kContentBox = 1;

    BoxRectangleWalker(LayoutDocument* document, DrawingDevice* device, MarkupElement* element, int kind);

    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override;
    int EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) override;
    int EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) override;
    void BeginTextBox(const CascadedProps& props, LayoutBox* text_box) override;
    void EndTextBox(const CascadedProps& props, LayoutBox* text_box, int x) override;
    void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) override;
    int EnterElement(MarkupElement* element, MarkupElement* context) override;

    // The rectangle found (left, top, right, bottom); found() answers
    // whether the element's box was reached.
    bool Reached() const { return reached_; }
    bool Visible() const { return visible_; }
    const ClipEdges& Edges() const { return edges_; }
    Rect GetRect() const { return {edges_.left, edges_.top, edges_.right - edges_.left, edges_.bottom - edges_.top}; }

private:
    void Widen(int left, int top, int right, int bottom);

    WalkTarget target_record_;
    int kind_;
    bool inside_ = false;
    bool done_ = false;
    bool reached_ = false;
    bool visible_ = true;
    ClipEdges edges_;
};

}  // namespace velka
