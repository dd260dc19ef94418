#pragma once

#include <cstdint>

namespace velka {

class BoxWalker;
class DocumentTree;
class FormFieldObject;
class LayoutBox;
class ListHead;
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

// What MarkupElement::NotifyLayoutBoxes tells the boxes of a subtree (as
// its number); the argument is the DocumentTree of their document.
enum class BoxNotification : int {
    // A script made the element shown or hidden (its visibility): a box
    // that shows a view of its own, as an inline frame does, shows or
    // hides that view.
    kShown = 1,
    kHidden = 2,
};

// A rectangle of an element's box (right and bottom exclusive).
struct ElementRectangle {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// What lies under a point: the element, and the point's offsets inside its
// content edges.
struct ElementHit {
    MarkupElement* element = nullptr;
    int offset_x = 0;
    int offset_y = 0;
};

// The kinds of rectangle GetBoxRectangle measures.
enum class BoxRectangleKind : int {
    // The client area in the element's own coordinates (inside borders and
    // scrollbars).
    kClient = 0,
    // The border box in document coordinates.
    kBorder = 1,
    // The visible part of scrolled content, or a block's content height.
    kScrolled = 2,
    // The bounding rectangle the box reports, in document coordinates.
    kBounds = 3,
    // The content box (inside borders and paddings), in document
    // coordinates.
    kContent = 4,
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
    // A TABLE's content makes its columns anew from its cells and computes
    // their widths again at its next pass.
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
    // The text of the box's text node changed: its words are scanned
    // again at the next layout.
    virtual void TextChanged(LayoutBox* box) = 0;
    // One of the box's notifications with its argument; 0, or -2.
    [[nodiscard]] virtual int Notify(LayoutBox* box, BoxNotification notification, std::intptr_t argument) = 0;

    // The form object the box holds, null for none.
    virtual FormFieldObject* BoxFormObject(LayoutBox* box) = 0;
    // The form control of the box makes its widget again (its type, size or
    // list mode changed): 0, -1 when the box holds no form control, -2.
    [[nodiscard]] virtual int RebuildWidget(LayoutBox* box) = 0;

    // Deletes the box of an element that leaves the tree.
    virtual void DeleteBox(LayoutBox* box) = 0;
    // The element's entries leave the CSS counters of the tree's document.
    virtual void DropCounterEntries(MarkupElement* element, DocumentTree* tree) = 0;
    // Gives the element a placeholder box; 0, or -2.
    [[nodiscard]] virtual int CreatePlaceholderBox(MarkupElement* element) = 0;
    // The float, display and position of the element's style hints.
    virtual DisplayHints ReadDisplayHints(const MarkupElement* element) = 0;

    // Cascades and walks over the boxes, answered by the box walkers.
    // Until a layout side answers them, no element has a box to walk or
    // measure, and no cascade can be built: the defaults say so.
    //
    // Appends to the list one cascade level per ancestor from the root
    // down to the element (stop, when given, starts the counting); 0, or a
    // negative status.
    [[nodiscard]] virtual int BuildAncestorCascade(MarkupElement* /*element*/, DocumentTree* /*tree*/,
                                                   ListHead* /*levels*/, MarkupElement* /*stop*/) {
        return -1;
    }
    // Runs a layout walker over the element's box: 1 when the walk went to
    // its end, 0 when it stopped, failed or the element has no box.
    virtual int RunWalker(MarkupElement* /*element*/, BoxWalker* /*walker*/) { return 0; }
    // What lies under a point of the document within the element's box
    // (mode 1: words count as hits); 1 with the hit, else 0.
    virtual int TestPoint(MarkupElement* /*element*/, DocumentTree* /*tree*/, int /*x*/, int /*y*/, int /*mode*/,
                          ElementHit& /*hit*/) {
        return 0;
    }
    // The rectangle of a kind of the element's box: 1 when measured, 0
    // when the element has no box (the rectangle is then untouched).
    virtual int GetBoxRectangle(MarkupElement* /*element*/, DocumentTree* /*tree*/, BoxRectangleKind /*kind*/,
                                ElementRectangle& /*out*/) {
        return 0;
    }
    // The element whose box the element's offsets are measured against: a
    // positioned box's nearest positioned container (or the root), else the
    // nearest container that is positioned, a table cell or a TABLE, or the
    // root; null without a box.
    virtual MarkupElement* FindOffsetParent(MarkupElement* /*element*/) { return nullptr; }
    // The nearest ancestor whose box is positioned, null when there is none.
    virtual MarkupElement* FindPositioningContainer(MarkupElement* /*element*/) { return nullptr; }
    // The size of the decoded image of the element's resource: false while
    // it is not known as an image.
    virtual bool GetImageSize(MarkupElement* /*element*/, DocumentTree* /*tree*/, int& /*width*/,
                              int& /*height*/) {
        return false;
    }
    // The document's base font state (the size and colour of text that the
    // page's BODY gives) is computed again from the element's properties,
    // matched anew: 3 when done, -2 (the tree's error state set), -1 when
    // no layout side keeps the state.
    [[nodiscard]] virtual int RecomputeBaseFontState(MarkupElement* /*element*/, DocumentTree* /*tree*/) {
        return -1;
    }
    // The width the laid-out page needs side by side: the root's box and
    // whatever overflows it, at the scale of a page without narrow fit;
    // 0 while the root has no box.
    virtual int MeasureNeededWidth(MarkupElement* /*root*/, DocumentTree* /*tree*/) { return 0; }
    // Scrolls the element's scroll container to the positions: 1 when its
    // scrollbars took them, 0 when it has none.
    virtual int ScrollTo(MarkupElement* /*element*/, int /*x*/, int /*y*/) { return 0; }
};

// The layout side's implementation, null until it registers one.
extern LayoutBoxQueries* GlobalLayoutBoxQueries;

}  // namespace velka
