#pragma once

#include <cstdint>

namespace velka {

class BoxWalker;
class CascadeEntry;
class ContainerContent;
class FloatArea;
class LayoutBox;
class LayoutDocument;
class Line;
class MarkupElement;
class StackingList;
class TableContent;
struct CascadedProps;
struct LayoutContext;

// Layout statuses: go on, the pass reached its stop element, start the pass
// over, failure. Callers pass anything but kLayoutDone straight up.
inline constexpr int kLayoutStopped = 0;
inline constexpr int kLayoutDone = 1;
inline constexpr int kLayoutRestart = 2;
inline constexpr int kLayoutFailed = 3;

// What the style side's layout walk asks of the layout box of an element:
// the layout box root class, which lies above the style code, derives from
// this face. Each query has the answer of a box that serves nothing; the
// box classes override what they serve. Kind queries answer 0 or 1.
class LayoutBoxFace {
public:
    LayoutBoxFace() = default;
    LayoutBoxFace(const LayoutBoxFace&) = delete;
    LayoutBoxFace& operator=(const LayoutBoxFace&) = delete;
    virtual ~LayoutBoxFace() = default;

    // Releases the box's (and its content's) per-pass layout state.
    virtual void ResetLayoutState() {}
    // The element's computed properties while its layout runs, else null.
    virtual CascadedProps* GetLayoutProperties() { return nullptr; }
    virtual ContainerContent* GetContainer() { return nullptr; }
    virtual TableContent* GetTableContent() { return nullptr; }
    virtual StackingList* GetStackingList() { return nullptr; }
    virtual FloatArea* GetFloatArea() { return nullptr; }
    // The box's border-box width and height from its last layout (0
    // before its first).
    virtual std::int32_t GetWidth() { return 0; }
    virtual std::int32_t GetHeight() { return 0; }

    // Lays the element out with its cascade level pushed: a layout status.
    // The root step: blink marks the documents, a kind-3 pseudo-element
    // takes its sizes from the shallower level, and a replaced element
    // matched by before or after rules without content gets automatic
    // sizes.
    [[nodiscard]] virtual int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset);
    // Called when the element's cascade level is popped: 1, or 0 on failure.
    [[nodiscard]] virtual int FinishLayout(LayoutContext* context) {
        (void)context;
        return 1;
    }
    // Compares the new geometry with the one before the pass and repaints
    // what changed; InvalidateArea repaints the whole box.
    virtual void UpdateAfterLayout(LayoutContext* context) { (void)context; }
    virtual void InvalidateArea(LayoutContext* context) { (void)context; }

    virtual bool IsRunInHolder() { return false; }
    virtual bool IsBlockBox() { return false; }
    virtual bool IsFloat() { return false; }
    virtual bool IsInlineHolder() { return false; }
    virtual bool IsInlineBlock() { return false; }
    virtual bool IsCompact() { return false; }
    virtual bool IsListItem() { return false; }
    virtual bool IsTextBox() { return false; }
    virtual bool IsEmptyText() { return false; }
    virtual bool IsTablePart() { return false; }
    virtual bool IsTableCell() { return false; }
    virtual bool IsTableRow() { return false; }
    virtual bool IsTableRowGroup() { return false; }
    virtual bool IsTableColumn() { return false; }
    virtual bool IsTableCaption() { return false; }
    virtual bool IsPositioned() { return false; }
    virtual bool IsOutOfFlow() { return false; }
    virtual bool IsFixed() { return false; }
    virtual bool IsContentHolder() { return false; }
    virtual bool IsOption() { return false; }
    // The plain inline box: the walk passes over its level when it looks
    // for the element that receives inline content.
    virtual bool IsInlineBox() { return false; }
    virtual bool IsPlaceholder() { return false; }
    virtual bool IsReplaced() { return false; }
    // The box shows an image, or replaced content of any kind (an image,
    // an inline frame, a plug-in or a form control).
    virtual bool IsImage() { return false; }
    virtual bool IsReplacedKind() { return false; }
    // An out-of-flow box placed horizontally at its static position (its
    // place in the flow) rather than at an offset from its containing block.
    virtual bool HasStaticX() { return false; }

    // The box's element, also while its layout runs.
    virtual MarkupElement* GetElement() const = 0;

    // A SELECT's box forgets an OPTION that leaves it.
    virtual void RemoveOption(MarkupElement* option) { (void)option; }

    // The box's layout is dropped: its content lets go of the document.
    virtual void DetachContent(LayoutDocument* document) { (void)document; }

    // Visits the box with a walker: 0 ends the walk.
    [[nodiscard]] virtual int Traverse(BoxWalker* walker, CascadeEntry* level, Line* line, int offset) {
        (void)walker, (void)level, (void)line, (void)offset;
        return 1;
    }
};

// What the style side needs of the layout module beyond the boxes
// themselves: the face of an element's box and the box factory. The layout
// module registers its implementation; without one no element has a box.
class LayoutPort {
public:
    virtual ~LayoutPort() = default;
    // The face of a box made by the layout module (null for null).
    virtual LayoutBoxFace* Face(LayoutBox* box) = 0;
    // Makes the element's box and content for its display and lays the box
    // out: 0, 3 (the tree changed: run the step again), -2, or
    // kLayoutRestart when the new box ended the first line of a container
    // laid out with first-line properties (the pass restarts).
    [[nodiscard]] virtual int CreateLayoutBox(MarkupElement* element, CascadeEntry* level, LayoutContext* context) = 0;
    // Commits the line the container is filling: a layout status.
    [[nodiscard]] virtual int StopCurrentLine(ContainerContent* container, LayoutContext* context) = 0;
    // 1 when the element's box is the first content of the container (or
    // the container holds nothing yet).
    virtual bool IsFirstContent(ContainerContent* container, const MarkupElement* element) = 0;
    // The width that percentages of the elements placed in the container
    // count from: its inner width for its owner's properties, never
    // negative. Without layout no container is measured (-1).
    virtual int GetInnerWidth(ContainerContent* container, const CascadedProps& owner) {
        (void)container, (void)owner;
        return -1;
    }
    // Where the cell's column starts inside the table's content, with the
    // table's horizontal border spacing. Without table layout no column is
    // known (0).
    virtual int GetColumnStart(TableContent* table, const MarkupElement* cell, int spacing) {
        (void)table, (void)cell, (void)spacing;
        return 0;
    }
    // An element kept its previous layout: the floats inside it that the
    // float area holds pending are placed again. Without float layout
    // nothing is pending.
    virtual void RestoreFloats(FloatArea* area, LayoutContext* context, const MarkupElement* element) {
        (void)area, (void)context, (void)element;
    }
    // The same for the positioned boxes inside it that the stacking list
    // holds from the last pass: they are entered again.
    virtual void RestorePositioned(StackingList* list, LayoutContext* context, const MarkupElement* element) {
        (void)list, (void)context, (void)element;
    }
    // Makes the element of the element's after rule as its last child,
    // laid out at the level: nonzero on success. Without a factory for
    // generated content nothing can be made (0).
    [[nodiscard]] virtual int CreateGeneratedContent(MarkupElement* element, CascadeEntry* level, LayoutContext* context) {
        (void)element, (void)level, (void)context;
        return 0;
    }
};

LayoutPort* GetLayoutPort();
void SetLayoutPort(LayoutPort* port);

// The face of the element's box, null when it has none.
LayoutBoxFace* BoxFaceOf(const MarkupElement* element);

}  // namespace velka
