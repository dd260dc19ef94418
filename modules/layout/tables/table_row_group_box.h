#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "layout/boxes/layout_box.h"
#include "layout/tables/table_entry.h"
#include "style/cascade/border_properties.h"

namespace velka {

class TableContent;
class TableRowBox;
class TableRowGroupBox;

// The box of a TBODY, THEAD or TFOOT (or an element of a row-group
// display): its rows top to bottom, its y in the table.
class TableRowGroupBox : public LayoutBox {
public:
    enum class Kind { kBody = 0, kHeader = 1, kFooter = 2 };

    explicit TableRowGroupBox(MarkupElement* element) : LayoutBox(element), face_(this) {}
    ~TableRowGroupBox() override;

    bool IsTablePart() override { return true; }
    bool IsTableRowGroup() override { return true; }
    std::int32_t GetHeight() override;
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;

    // A row starts its layout: it joins the group below the rows before.
    void AddRow(TableRowBox* row);
    // The rows stacked again from the top (after heights changed): the
    // group's height.
    std::int32_t StackRows(int spacing);

    TableEntry* Face() { return &face_; }
    Kind GetKind() const { return kind_; }
    std::int32_t Y() const { return y_; }
    void SetY(std::int32_t y) { y_ = y; }
    ListHead& Rows() { return rows_; }
    TableContent* Table() const { return table_; }
    // The group's own border, for the edges of a table whose borders
    // collapse.
    const BorderProperties& Edges() const { return edges_; }

private:
    TableEntry face_;
    Kind kind_ = Kind::kBody;
    std::int32_t y_ = 0;
    ListHead rows_;
    BorderProperties edges_;
    // The table of the running pass.
    TableContent* table_ = nullptr;
};

// The box of a row of the group (null for other links).
TableRowBox* RowOf(ListLink* link);

}  // namespace velka
