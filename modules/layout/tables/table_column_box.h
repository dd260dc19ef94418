#pragma once

#include "layout/boxes/layout_box.h"
#include "style/cascade/border_properties.h"

namespace velka {

class TableContent;

// The box of a COL or COLGROUP: it makes the table's columns with its
// width and carries the background the cells of its columns fall back to.
class TableColumnBox : public LayoutBox {
public:
    explicit TableColumnBox(MarkupElement* element) : LayoutBox(element) {}

    bool IsTablePart() override { return true; }
    bool IsTableColumn() override { return true; }
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;

    const BackgroundProperties& Background() const { return background_; }
    // The element's own border, for the edges of a table whose borders
    // collapse.
    const BorderProperties& Edges() const { return edges_; }
    int WidthSpec() const { return width_spec_; }
    // The column group around a COL, null for none.
    TableColumnBox* Group() const;
    // The columns the element made in the last pass (a group: those of its
    // COLs), from first to before end; first == end for none.
    int FirstColumn() const { return first_column_; }
    int EndColumn() const { return end_column_; }
    // The element (and its group) made the columns first to before end.
    void CoverColumns(int first, int end);

private:
    BackgroundProperties background_;
    BorderProperties edges_;
    int width_spec_ = -0x8000;
    int first_column_ = 0;
    int end_column_ = 0;
    // The table of the running pass.
    TableContent* table_ = nullptr;
};

}  // namespace velka
