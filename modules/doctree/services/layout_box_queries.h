#pragma once

#include <cstdint>

namespace velka {

class FormFieldObject;
class LayoutBox;
class MarkupElement;

// The kinds of layout box that restyle decisions look at.
enum class BoxKind : int {
    kOther = 0,
    kBlock,
    kInline,
    kListItem,
    kTableCell,
    kTableRow,
    kTableColumn,
    kRowGroup,
    kCaption,
};

// The display values of an element's style as restyle decisions read them.
enum class DisplayValue : int {
    kUnknown = 0,
    kBlock,
    kInline,
    kListItem,
    kTableCell,
    kTableRow,
    kTableColumnGroup,
    kTableColumn,
    kTableRowGroup,
    kTableHeaderGroup,
    kTableFooterGroup,
    kTableCaption,
    kTable,
    kInlineTable,
    kNone,
};

// The float, display and position an element's style hints give (float
// none, display unknown and position static without hints).
struct DisplayHints {
    bool floats = false;
    DisplayValue display = DisplayValue::kUnknown;
    bool static_position = true;
};

// What the document tree asks of the layout boxes of its elements: the
// layout side, which lies above it, implements it and registers it. Without
// one no element has a box, and every question about boxes goes unasked.
class LayoutBoxQueries {
public:
    virtual ~LayoutBoxQueries() = default;

    // Marking: the box must be laid out again; the element's style changed.
    virtual void MarkBoxDirty(LayoutBox* box) = 0;
    virtual void StyleChanged(LayoutBox* box) = 0;
    // A TABLE's content recomputes its column widths.
    virtual void RecomputeColumnWidths(LayoutBox* box) = 0;

    virtual BoxKind KindOf(LayoutBox* box) = 0;
    virtual bool IsFloating(LayoutBox* box) = 0;
    virtual bool IsPositioned(LayoutBox* box) = 0;
    // A positioned box whose placement cannot be kept.
    virtual bool NeedsRebuild(LayoutBox* box) = 0;
    // The box's size follows its container's.
    virtual bool DependsOnContainerSize(LayoutBox* box) = 0;
    // The box asks to be laid out again.
    virtual bool NeedsLayout(LayoutBox* box) = 0;
    // The box's replaced or table content asks for a reflow.
    virtual bool ContentNeedsReflow(LayoutBox* box) = 0;
    // Clears the measured state of the box's content object; false when the
    // box has none.
    virtual bool ClearMeasured(LayoutBox* box) = 0;
    // One of the box's notifications with its argument; 0, or -2.
    virtual int Notify(LayoutBox* box, int notification, std::intptr_t argument) = 0;

    // The form object the box holds, null for none.
    virtual FormFieldObject* BoxFormObject(LayoutBox* box) = 0;

    // Deletes the box of an element that leaves the tree.
    virtual void DeleteBox(LayoutBox* box) = 0;
    // Gives the element a placeholder box; 0, or -2.
    [[nodiscard]] virtual int CreatePlaceholderBox(MarkupElement* element) = 0;
    // The float, display and position of the element's style hints.
    virtual DisplayHints ReadDisplayHints(const MarkupElement* element) = 0;
};

// The layout side's implementation, null until it registers one.
extern LayoutBoxQueries* g_layout_box_queries;

}  // namespace velka
