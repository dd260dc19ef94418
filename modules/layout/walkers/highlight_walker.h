#pragma once

#include <cstdint>

#include "layout/walkers/element_area_walker.h"

namespace velka {

// Finds the word nearest to a reference segment from (x0, y0) to (x1, y1)
// (document coordinates): the line nearest to the segment's top wins, and
// on it the word nearest to x1. A point over a space goes to the word after
// it. Keeps its own origin: translating moves the clip instead.
class HighlightWalker : public ElementAreaWalker {
public:
    static constexpr int kFar = 0x7fffffff;

    HighlightWalker(LayoutDocument* document, int x0, int y0, int x1, int y1);

    int GetOriginX() override;
    int GetOriginY() override;
    void Translate(int dx, int dy) override;
    void GetScrollOrigin(int& x, int& y) override {
        x = 0;
        y = 0;
    }
    int EnterLine(CascadeEntry* level, Line* line, MarkupElement* element) override;
    void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) override;

    MarkupElement* BestElement() const { return best_element_; }
    const char16_t* BestWord() const { return best_word_; }
    int BestDistance() const { return best_distance_; }
    int BestLineDistance() const { return best_line_distance_; }
    // Where the segment's end lies inside the best word.
    int BestOffset() const { return best_offset_; }

private:
    int left_;
    int top_;
    int x1_;
    MarkupElement* best_element_ = nullptr;
    const char16_t* best_word_ = nullptr;
    bool space_ = false;
    int best_distance_ = kFar;
    int best_offset_ = 0;
    int best_line_distance_ = kFar;
};

}  // namespace velka
