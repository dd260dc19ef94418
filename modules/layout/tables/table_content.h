#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "layout/content/box_content.h"
#include "layout/tables/collapsed_edges.h"
#include "layout/tables/table_column.h"

namespace velka {

class DrawingDevice;
class TableCaptionBox;
class TableCellBox;
class TableColumnBox;
class TableRowBox;
class TableRowGroupBox;
struct CascadedProps;

// The content of a table or inline-table element: its columns, its row
// groups in vertical order (headers, bodies, footers) and the widths the
// table reports to its container. A pass lays the table out in one walk of
// its children at the column widths of the last distribution; the cells
// report their widths as they finish, and when a column's widths changed
// the table asks for another pass (at most kMaxRelayouts in a row, so that
// content whose widths change with every pass still settles).
class TableContent : public BoxContent {
public:
    static constexpr int kMaxColumns = 8191;
    static constexpr int kMaxRelayouts = 6;
    static constexpr int kWidthLimit = 32767;

    // Flags.
    static constexpr std::uint32_t kRelayoutRequested = 1u << 0;
    static constexpr std::uint32_t kDropColumns = 1u << 1;
    static constexpr std::uint32_t kClearWidths = 1u << 2;
    static constexpr std::uint32_t kRecomputeColumns = 1u << 3;
    static constexpr std::uint32_t kColumnsChanged = 1u << 4;
    // The pass after the row heights were settled: the rows keep their
    // heights and the percentage heights inside the cells count from them.
    static constexpr std::uint32_t kPercentPass = 1u << 5;
    // A cell's content asked for a percentage of a height not yet settled.
    static constexpr std::uint32_t kCellsWaitForHeight = 1u << 7;
    static constexpr std::uint32_t kPercentHeight = 1u << 8;
    static constexpr std::uint32_t kColumnWidthsPadded = 1u << 9;
    static constexpr std::uint32_t kLinear = 1u << 19;
    static constexpr std::uint32_t kLineClassChanged = 1u << 20;
    static constexpr std::uint32_t kKeepMinimum = 1u << 21;
    static constexpr std::uint32_t kLineClassDecided = 1u << 22;
    static constexpr std::uint32_t kPassRunning = 1u << 23;

    // Frame and rules codes set from the BORDER attribute.
    static constexpr int kFrameVoid = 1;
    static constexpr int kFrameBox = 8;
    static constexpr int kRulesNone = 1;
    static constexpr int kRulesGroups = 2;
    static constexpr int kRulesAll = 5;

    // Table-layout modes.
    static constexpr int kAutomaticLayout = 0;
    static constexpr int kFixedFirstRow = 1;
    static constexpr int kFixedDone = 2;

    explicit TableContent(LayoutBox* owner, bool collapsed) : BoxContent(owner), collapsed_(collapsed) {}
    ~TableContent() override;

    // BoxContent.
    void ReleaseLayoutState() override;
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;
    // After a pass that laid the rows out: the table's old and new areas
    // are repainted, since cells may have moved inside an unchanged box.
    void UpdateBoxSize(LayoutContext* context) override;
    int GetWidth() override { return used_width_ < 0 ? 0 : used_width_; }
    std::int32_t GetHeight() override { return height_; }
    std::int32_t GetContentHeight() override { return height_; }
    std::int32_t GetBaseline() override;
    // The used width and the column widths for the pass: kSizeUnchanged,
    // kSizeChanged, or -2 when memory ran out.
    [[nodiscard]] int ComputeSize(CascadeEntry* level, LayoutContext* context) override;
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) override;
    int Traverse(BoxWalker* walker, CascadeEntry* level) override;
    TableContent* GetTable() override { return this; }
    int GetMinMaxWidths(int& minimum, int& maximum) override;
    int GetPreferredWidth() override { return preferred_width_; }
    std::uint32_t ResetWidths() override;
    bool HasStoredSize() override { return (flags_ & kPercentHeight) != 0; }
    int GetLineClass() override { return (flags_ & kKeepMinimum) ? 1 : 3; }
    int GetMinimumPercent() override;

    // The table's borders: its own in the separated model; where borders
    // collapse, its halves of the outer edges, which cells may widen.
    virtual EdgeWidths GetOuterBorderWidths(const CascadedProps& props) const;
    // A pass starts with the table's own border.
    virtual void PrepareEdges(const CascadedProps& props) { (void)props; }
    // At the end of a pass, where borders collapse: every edge is resolved;
    // true when a cell or the table must lay out with other edge widths.
    virtual bool ResolveEdges() { return false; }
    // Paints the collapsed edges between the heights top and bottom of the
    // content, at the device origin (the caller keeps them inside the
    // table's box).
    virtual void PaintEdges(DrawingDevice* device, int top, int bottom) { (void)device, (void)top, (void)bottom; }

    // What the parts of the table ask while a pass runs.
    bool IsCollapsed() const { return collapsed_; }
    bool IsLinear() const { return flags_ & kLinear; }
    bool IsPassRunning() const { return flags_ & kPassRunning; }
    bool InPercentPass() const { return flags_ & kPercentPass; }
    bool HasSpecifiedHeight() const { return specified_height_ >= 0; }
    bool HasPercentageHeight() const { return flags_ & kPercentHeight; }
    // A cell's content waits for its row's settled height: once the rows
    // are settled the table lays out once more.
    void NoteCellWaitingForHeight() { flags_ |= kCellsWaitForHeight; }
    int SpacingX() const { return spacing_x_; }
    int SpacingY() const { return spacing_y_; }
    int ColumnCount() const { return column_count_; }
    const TableColumn* Column(int index) const { return index >= 0 && index < column_count_ ? &columns_[index] : nullptr; }
    int LayoutMode() const { return layout_mode_; }
    int SmallScreenMode() const { return screen_mode_; }
    int TableText() const { return table_text_; }
    bool InKeepMinimumMode() const { return flags_ & kKeepMinimum; }
    bool LineClassDecided() const { return flags_ & kLineClassDecided; }
    // 1 when the frame or rules codes ask the cells for edges of their own.
    bool HasRulesOrFrame() const;
    int RulesCode() const { return rules_; }
    int FrameCode() const { return frame_; }

    // Makes the columns first..first+span exist (cut at kMaxColumns) and
    // raises their rowspan counters; from_cell counts the columns reached
    // by cells. False when memory ran out.
    bool EnsureColumns(int first, int span, int rowspan, bool from_cell);
    // A COL or COLGROUP adds span columns of the width specification.
    bool AddColumnsFromElement(LayoutContext* context, int span, int width, TableColumnBox* column);
    // A row group files itself in the vertical order: footers after the
    // bodies, bodies after the headers, all below the top captions.
    void InsertRowGroup(TableRowGroupBox* group);
    // A caption files itself by its side: after the top captions filed so
    // far, or at the bottom.
    void AddEntry(TableCaptionBox* caption);
    // The column's cell of a row above reaches this row: cover (the cell
    // spans rows from here on) or the end of a row.
    void CoverColumns(int first, int span, int rowspan, TableCellBox* cell);
    void EndRow();
    // A row group closes: the spans still open end with its last row.
    void FinishRowspans(TableRowBox* last_row);
    // The first column from column on that no cell from a row above covers;
    // x advances past the covered columns.
    int SkipCoveredColumns(int column, int& x) const;
    // A single-column cell of the content's line class (small screens).
    void CountCellLineClass(int column, int line_class, LayoutContext* context);

    // Geometry of the columns.
    int GetColumnsLeft(const CascadedProps& props) const;
    int GetColumnsRight(const CascadedProps& props) const;
    int GetSpanWidth(int first, int span) const;
    int GetSpanFixedWidth(int first, int span) const;
    int GetHorizontalExtras(const CascadedProps& props) const;
    int GetColumnsMinimumWidth(int count, int spacing) const;
    TableColumnBox* GetColumnElement(int column) const;
    // What a column element's pixel width gains for the cells' padding and
    // borders of a TABLE's CELLPADDING and BORDER attributes.
    int ColumnElementExtra() const;

    // Width computations (the column widths and the table's own widths).
    void RecomputeColumnWidths(int layout_mode);
    bool ApplyCellWidths(int layout_mode, int first, int span, int width, int minimum, int preferred, int maximum,
                         bool clip);
    void ApplyFixedWidth(LayoutContext* context, int first, int span, int width, bool from_cell);
    void ComputeTableWidths(const CascadedProps& props);
    bool ComputeUsedWidth(CascadeEntry* level, LayoutContext* context);
    // The first band of the container's float area, within room, that
    // leaves the needed width free at the table's top or below: how far
    // below the top it lies, and its width.
    struct FloatBand {
        int y = 0;
        int width = 0;
    };
    FloatBand RoomBesideFloats(CascadeEntry* level, LayoutContext* context, int room, int needed) const;
    // The band the table shrinks into: the one beside or below the floats
    // that leaves it its preferred width; on a small screen, when that one
    // lies below the floats but the container's own pixel width would have
    // room at the top, the band at the top that leaves its least width.
    int ShrinkBand(CascadeEntry* level, LayoutContext* context, int room, int preferred) const;
    // Shares the content width among the columns: kSizeUnchanged,
    // kSizeChanged, -2 out of memory.
    int DistributeWidth(LayoutContext* context, int content_width);

    // The table's own box below its top captions and above its bottom
    // ones: its top within the content and its height.
    std::int32_t BoxTop() const { return box_top_; }
    std::int32_t BoxHeight() const { return box_height_; }
    // Where the rows lie after the last pass, within the content: from the
    // first column's left to the last column's right, from the first row's
    // top to the last row's bottom (the area of the table's columns).
    int RowsLeft() const { return rows_left_; }
    int RowsRight() const { return rows_right_; }
    std::int32_t RowsTop() const { return rows_top_; }
    std::int32_t RowsBottom() const { return rows_bottom_; }
    // The x of the column relative to that of column from (both made):
    // the widths and spacings of the columns between.
    int GetColumnOffset(int from, int column) const;

    int MinimumWidth() const { return minimum_width_; }
    int MaximumWidth() const { return maximum_width_; }
    int PercentTotal() const { return percent_total_; }
    // Asks for another pass over the table.
    void RequestRelayout() { flags_ |= kRelayoutRequested; }
    // The table's structure changed (a part of it floats, leaves the flow
    // or takes another display): the next pass makes the columns anew from
    // the cells and column elements it meets, and computes their widths
    // again.
    void RebuildColumns() { flags_ |= kDropColumns | kClearWidths | kRecomputeColumns; }
    std::uint32_t Flags() const { return flags_; }
    ListHead& Entries() { return entries_; }

private:
    struct SpanSums;
    struct Distribution;

    bool GrowColumns(int count);
    // Spreads a spanning cell's preferred (or minimum) width over its
    // columns.
    void DistributeSpanWidth(int first, int end, int span, int target, bool minimums, bool normal);
    void FixPercentOverflow();
    void ShareFreeSpace(Distribution& d);
    void RoundColumns(Distribution& d);
    void WrapColumns(int content_width);
    void MakeLinear(int content_width);
    // The end of a pass: rows stacked, the specified height shared, the
    // cells aligned, the height reported.
    void StackEntries(const CascadedProps& props, int minimum_box_height = 0);
    void DistributeHeight(const CascadedProps& props);
    // Rows of a percentage height grow to their part of the inner height (the
    // table's specified height less its borders, paddings and one
    // spacing); true when one grew.
    bool GrowPercentageRows(int inner_height);
    void DecideKeepMinimum();
    int ResolveSpecifiedHeight(CascadeEntry* level, LayoutContext* context);
    void ResetForLayout(const CascadedProps& props);
    void ClearWidthsAfterPass();
    // The widest caption's least width and width without line breaks.
    void MeasureCaptions(int& minimum, int& maximum);

    TableColumn* columns_ = nullptr;
    int column_capacity_ = 0;
    int column_count_ = 0;
    ListHead entries_;
    std::uint32_t flags_ = 0;
    bool collapsed_ = false;
    int frame_ = 0;
    int rules_ = 0;
    std::int32_t height_ = 0;
    std::int32_t box_top_ = 0;
    std::int32_t box_height_ = 0;
    int rows_left_ = 0;
    int rows_right_ = 0;
    std::int32_t rows_top_ = 0;
    std::int32_t rows_bottom_ = 0;
    int used_width_ = -1;
    int minimum_width_ = 0;
    int preferred_width_ = 0;
    int maximum_width_ = 0;
    int caption_minimum_ = 0;
    int caption_maximum_ = 0;
    // Kept across passes: the greatest column span of a cell, one more than
    // the highest column a cell reached, the sum of column percentages.
    int largest_span_ = 0;
    int cell_columns_ = 0;
    int percent_total_ = 0;
    // Per pass.
    int next_element_column_ = 0;
    int spacing_x_ = 0;
    int spacing_y_ = 0;
    int layout_mode_ = kAutomaticLayout;
    int screen_mode_ = 0;
    int table_text_ = 2;
    bool fit_columns_ = false;
    int specified_height_ = 0;
    TableRowGroupBox* last_row_group_ = nullptr;
    TableCaptionBox* last_top_caption_ = nullptr;
    int relayouts_ = 0;
    // The pass laid the rows out; the size painted before it.
    bool repaint_pending_ = false;
    int painted_width_ = 0;
    std::int32_t painted_height_ = 0;
};

}  // namespace velka
