#pragma once

#include "layout/walkers/element_area_walker.h"

namespace velka {

// Finds what lies under a point of the page (document coordinates): the
// innermost box or inline piece that contains it (the last one painted
// wins) with the point's offsets inside its content edges, and, when asked
// for text hits, the word under it.
class PointTestWalker : public ElementAreaWalker {
public:
    PointTestWalker(LayoutDocument* document, DrawingDevice* device, int x, int y, bool text_hits);

    int EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) override;
    int EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first, bool last) override;
    void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) override;

    MarkupElement* Hit() const { return hit_; }
    int HitOffsetX() const { return offset_x_; }
    int HitOffsetY() const { return offset_y_; }
    // The word under the point (text hits only), null when none.
    const char16_t* Word() const { return word_; }

private:
    void Hit(MarkupElement* element, int x, int y);

    int x_;
    int y_;
    bool text_hits_;
    MarkupElement* hit_ = nullptr;
    int offset_x_ = 0;
    int offset_y_ = 0;
    const char16_t* word_ = nullptr;
};

}  // namespace velka
