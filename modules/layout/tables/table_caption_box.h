#pragma once

#include <cstdint>

#include "layout/boxes/flow_box.h"
#include "layout/floats/float_area.h"
#include "layout/tables/table_entry.h"

namespace velka {

class TableContent;
struct CascadedProps;

// The width of a caption in a table of the used width: an auto width is
// the table's less the caption's margins; borders and paddings included.
int TableCaptionWidth(const CascadedProps& props, int table_width);

// The box of a CAPTION (or an element of a caption display), the captions
// the tree builder makes around stray table content included: a flow of
// its own above or below its table (caption-side), as wide as the table
// less its own margins. Its margins stay beside the table: they collapse
// with the neighbouring caption's, not with the table's margins.
class TableCaptionBox : public FlowBox {
public:
    TableCaptionBox(MarkupElement* element, BoxContent* content) : FlowBox(element, content), face_(this) {}
    ~TableCaptionBox() override;

    bool IsTablePart() override { return true; }
    bool IsTableCaption() override { return true; }
    FloatArea* GetFloatArea() override { return &area_; }
    std::int32_t GetWidth() override { return width_; }
    std::int32_t GetHeight() override;
    int PassesWidthReports() override { return 0; }
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;
    // The margins below the content (none: the caption keeps its content's
    // margins) and the caption's own bottom margin make the margin below
    // the caption.
    void UpdateContainerExtent(LayoutContext* context, int positive, int negative) override;

    TableEntry* Face() { return &face_; }
    // Placed in this pass (inside a table that lays out).
    bool IsPlaced() const { return placed_; }
    bool IsTop() const { return top_; }
    // The left edge in the table (its left margin) and the top.
    int X() const { return margin_left_; }
    std::int32_t Y() const { return y_; }
    void SetY(std::int32_t y) { y_ = y; }
    // The margin above the caption and the one below it, each as a
    // positive and a negative part.
    int MarginTopPositive() const { return margin_top_ > 0 ? margin_top_ : 0; }
    int MarginTopNegative() const { return margin_top_ < 0 ? -margin_top_ : 0; }
    int MarginBottomPositive() const { return bottom_positive_; }
    int MarginBottomNegative() const { return bottom_negative_; }
    // The least width of the caption with its margins, and its width
    // without line breaks, from its last layout.
    int MinimumWidth() const { return minimum_; }
    int MaximumWidth() const { return maximum_; }

private:
    TableEntry face_;
    FloatArea area_;
    bool placed_ = false;
    bool top_ = true;
    int width_ = 0;
    int margin_left_ = 0;
    int margin_top_ = 0;
    int bottom_positive_ = 0;
    int bottom_negative_ = 0;
    int minimum_ = 0;
    int maximum_ = 0;
    std::int32_t y_ = 0;
    TableContent* table_ = nullptr;
};

}  // namespace velka
