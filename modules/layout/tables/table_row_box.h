#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "layout/boxes/layout_box.h"
#include "style/cascade/border_properties.h"

namespace velka {

class TableCellBox;
class TableContent;
class TableRowBox;
class TableRowGroupBox;
struct CascadedProps;

// The face through which a row sits in its group.
class TableRowFace final : public ListLink {
public:
    explicit TableRowFace(TableRowBox* row) : row_(row) {}
    TableRowBox* Row() const { return row_; }

private:
    TableRowBox* row_;
};

// The box of a TR (or an element of a row display): its cells in column
// order, its y in the group, its height and baseline. Cells are placed at
// the next column no cell from a row above covers.
class TableRowBox : public LayoutBox {
public:
    // A height of the row given as a percentage (at most 511), in pixels.
    static constexpr int kMaxPercent = 511;

    explicit TableRowBox(MarkupElement* element) : LayoutBox(element), face_(this) {}
    ~TableRowBox() override;

    bool IsTablePart() override { return true; }
    bool IsTableRow() override { return true; }
    std::int32_t GetHeight() override { return height_; }
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;

    // The row starts its layout with its own properties: a row of a table
    // whose borders collapse keeps its border for the edges.
    virtual void PrepareEdges(const CascadedProps& props) { (void)props; }
    // A cell starts its layout: its column, x and width. -1 when the
    // columns cannot be made.
    int PlaceCell(LayoutContext* context, TableCellBox* cell, int colspan, int rowspan, int width_spec, bool first,
                  int& x, int& width);
    // The row becomes at least this high; a baseline-aligned cell gives its
    // baseline. From the element: a negative height is a percentage.
    void SetHeight(int height, int baseline, bool from_element);
    // The baseline-aligned cells give the row its baseline and raise its
    // height to hold them.
    void SettleBaseline();
    // The top of the line the cells placed last start on (wrapped rows).
    int LineTop() const { return line_top_; }
    // The height from this row's top to the bottom of the rows-th row of
    // the group from here.
    std::int32_t GetSpanHeight(int rows);
    // The row grows (not in the table's percentage pass, where it keeps
    // its height); the rows after it move down when the group is stacked.
    void Grow(int delta) {
        if (!height_final_) height_ += delta;
    }

    TableRowFace* Face() { return &face_; }
    ListHead& Cells() { return cells_; }
    std::int32_t Y() const { return y_; }
    void SetY(std::int32_t y) { y_ = y; }
    int Baseline() const { return baseline_; }
    void SetBaseline(int baseline) { baseline_ = baseline; }
    int Percent() const { return percent_; }
    bool HasPixelHeight() const { return pixel_height_; }
    bool IsWrapped() const { return wrapped_; }
    TableRowGroupBox* Group() const { return group_; }
    TableContent* Table() const { return table_; }

private:
    TableRowFace face_;
    std::int32_t y_ = 0;
    std::int32_t height_ = 0;
    int baseline_ = 0;
    int percent_ = 0;
    bool pixel_height_ = false;
    bool wrapped_ = false;
    // The row keeps the height of the pass before (the table's percentage
    // pass).
    bool height_final_ = false;
    ListHead cells_;
    // Where the next cell goes while the row is laid out.
    int next_column_ = 0;
    int next_x_ = 0;
    int line_top_ = 0;
    TableRowGroupBox* group_ = nullptr;
    TableContent* table_ = nullptr;
};

// A row of a table whose borders collapse: it keeps its own border.
class CollapsedTableRowBox final : public TableRowBox {
public:
    using TableRowBox::TableRowBox;

    void PrepareEdges(const CascadedProps& props) override;
    const BorderProperties& Edges() const { return edges_; }

private:
    BorderProperties edges_;
};

}  // namespace velka
