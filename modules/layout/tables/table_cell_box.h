#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "layout/boxes/flow_box.h"
#include "layout/floats/float_area.h"
#include "layout/tables/collapsed_edges.h"
#include "layout/tables/table_column.h"

namespace velka {

class TableCellBox;
class TableContent;
class TableRowBox;

// The face through which a cell sits in its row.
class TableCellFace final : public ListLink {
public:
    explicit TableCellFace(TableCellBox* cell) : cell_(cell) {}
    TableCellBox* Cell() const { return cell_; }

private:
    TableCellBox* cell_;
};

// The box of a TD or TH (or an element of a cell display): a flow of its
// own at its column's x in the row, as wide as its columns, as high as its
// row (or the rows it spans), its content aligned vertically inside.
class TableCellBox : public FlowBox {
public:
    enum class Align { kTop = 0, kBaseline = 1, kMiddle = 2, kBottom = 3 };

    TableCellBox(MarkupElement* element, BoxContent* content) : FlowBox(element, content), face_(this) {}
    ~TableCellBox() override;

    bool IsTablePart() override { return true; }
    bool IsTableCell() override { return true; }
    FloatArea* GetFloatArea() override { return &area_; }
    std::int32_t GetWidth() override { return width_; }
    std::int32_t GetHeight() override;
    int PassesWidthReports() override { return 0; }
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;
    // The content's height raises the row's (for a cell of one row).
    void UpdateContainerExtent(LayoutContext* context, int positive, int negative) override;
    const BackgroundProperties& PaintedBackground(CascadeEntry* level) override;
    void PositionBackgroundArea(CascadeEntry* level, BoxDecorations& decorations) override;
    bool HidesBorders(CascadeEntry* level) override;
    // In a table or row with a height the content's percentage heights count
    // from the row's settled height: 0 until the rows are settled.
    int GetPercentageHeightRoom() override;

    // The cell's borders as its content is laid out inside them: its own,
    // or in a collapsed table its halves of the edges it shares.
    virtual void PrepareEdges(CascadeEntry* level) { (void)level; }

    // The content's offset from the cell's top, after the row heights are
    // known.
    void AlignContent(int row_baseline);
    // The span of rows ends (early, with its group, or where it was asked
    // to): rows is what it spans; its last row grows to hold the content.
    void CloseSpan(int rows);
    // What the cell reported after its last layout, borders and paddings
    // included.
    void GetReportedWidths(int& minimum, int& preferred, int& maximum) const;

    TableCellFace* Face() { return &face_; }
    int Column() const { return column_; }
    int Colspan() const { return colspan_; }
    int Rowspan() const { return rowspan_; }
    int X() const { return x_; }
    int ContentOffset() const { return offset_; }
    // The top of the cell's line in a wrapped row, 0 otherwise.
    int LineOffset() const { return line_offset_; }
    Align GetAlign() const { return align_; }
    TableRowBox* Row() const { return row_; }
    TableContent* Table() const { return table_; }
    // The content's height and baseline.
    int ContentHeight();
    int ContentBaseline();
    int WidthSpec() const { return width_spec_; }
    // The content asked for a percentage of the row's height before the
    // rows were settled.
    bool WaitsForHeight() const { return waits_for_height_; }
    // The content is laid out again in the table's percentage pass.
    void MarkContentForPercentPass(DocumentTree* tree);

private:
    // The background the cell paints and the part it belongs to (null for
    // the cell's own).
    struct BackgroundSource {
        const BackgroundProperties* background;
        LayoutBox* part;
    };
    BackgroundSource FindBackground(CascadeEntry* level) const;
    void ReportWidths(const CascadedProps& props);

    TableCellFace face_;
    FloatArea area_;
    int width_spec_ = kAutoWidth;
    int column_ = 0;
    int colspan_ = 1;
    int rowspan_ = 1;
    int x_ = 0;
    int width_ = 0;
    int offset_ = 0;
    int line_offset_ = 0;
    bool placed_ = false;
    bool waits_for_height_ = false;
    int reported_minimum_ = 0;
    int reported_preferred_ = 0;
    int reported_maximum_ = 0;
    Align align_ = Align::kTop;
    TableRowBox* row_ = nullptr;
    TableContent* table_ = nullptr;
};

// A cell of a table whose borders collapse: it keeps its own border for
// the edges and lays its content out inside its halves of the edges it
// shares, as the table resolved them after the last pass (its own border
// before the first). It paints no border of its own: the table paints the
// edges.
class CollapsedTableCellBox final : public TableCellBox {
public:
    using TableCellBox::TableCellBox;

    void PrepareEdges(CascadeEntry* level) override;
    bool HidesBorders(CascadeEntry* level) override;

    const BorderProperties& Edges() const { return edges_; }
    // The widths of the edges around the cell as the table resolves them
    // (reset, then raised edge by edge); true when the halves the cell
    // took in this pass differ from those of the resolved edges.
    EdgeWidths& Resolving() { return resolving_; }
    bool TakeResolvedEdges();

private:
    BorderProperties edges_;
    EdgeWidths used_;
    EdgeWidths resolved_;
    EdgeWidths resolving_;
    bool has_resolved_ = false;
};

}  // namespace velka
