#pragma once

#include <cstdint>

#include "layout/boxes/layout_records.h"
#include "layout/layout_allocated.h"
#include "style/stack/layout_box_face.h"

namespace velka {

class BoxContent;
class DocumentTree;
class FormFieldObject;
class LayoutDocument;
class LineLayoutState;
class PositionedLink;
class ScrollableContainer;

// The metrics of an inline box on its line: its ascent and descent, its
// margin-box height, its content above and below the alignment point, its
// baseline shift and whether it is aligned to the line box.
struct LineMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int above = 0;
    int below = 0;
    int shift = 0;
    int line_aligned = 0;
};

// No place on a line.
inline constexpr std::int32_t kNoLineStart = static_cast<std::int32_t>(0x80000000u);

// The root of every layout box. Layout keeps no tree of boxes of its own:
// an element that takes part in layout holds one box, and the box refers
// back to its element; parents, children and siblings of a box are found
// through the element tree. Each method has the answer of a box that serves
// nothing; the box classes override what they serve, and content-holding
// boxes forward most of them to their content.
class LayoutBox : public LayoutBoxFace, public LayoutAllocated {
public:
    explicit LayoutBox(MarkupElement* element) : element_(element) {}
    ~LayoutBox() override = default;

    MarkupElement* GetElement() const final { return element_.Element(); }

    // Drops the layout record and restores the plain element reference.
    virtual void ReleaseLayoutState() { element_.Release(); }
    void ResetLayoutState() override { ReleaseLayoutState(); }
    // The properties of the running layout's cascade level, else null.
    CascadedProps* GetLayoutProperties() override;
    // The cascade level of the running layout, else null.
    CascadeEntry* GetLayoutLevel() const {
        LayoutRecord* record = element_.Record();
        return record ? record->level : nullptr;
    }

    virtual BoxContent* GetContent() { return nullptr; }
    virtual BoxContent* GetSelectContent() { return nullptr; }
    virtual ScrollableContainer* GetScrollableContainer() { return nullptr; }
    // Re-check after a reflow, for elements the document queued.
    virtual void CheckAfterReflow(LayoutDocument* document) { (void)document; }
    // Margin collapsing and extents (block layout).
    virtual void ApplyCollapsedMargins(LayoutContext* context, int positive, int negative) {
        (void)context, (void)positive, (void)negative;
    }
    virtual void UpdateContainerExtent(LayoutContext* context, int positive, int negative) {
        (void)context, (void)positive, (void)negative;
    }
    virtual void AddChildOverflow(LayoutContext* context, int y, int extent, int flag) {
        (void)context, (void)y, (void)extent, (void)flag;
    }
    // Adds to the width the element's inline content has produced on the
    // current line; answers the previous width.
    virtual int AddInlineWidth(int width) {
        (void)width;
        return 0;
    }
    virtual std::int32_t GetLineStart() { return kNoLineStart; }
    virtual PositionedLink* GetPositionedLink() { return nullptr; }
    virtual std::int32_t GetContentHeight() { return 0; }
    // The extra width the box receives on a justified line, -1 for none.
    virtual int GetJustifyExtra(Line* line) {
        (void)line;
        return -1;
    }

    // A run-in or compact element merged into the block after it.
    virtual bool IsInserted() { return false; }
    // A compact element merged into the margin of the block after it (a
    // compact element that stays a block answers IsCompact).
    virtual bool IsCompactHolder() { return false; }
    // The children of the box's element get no boxes (placeholder boxes).
    virtual int SuppressesChildBoxes() { return 0; }
    virtual int CanTakeShrunkWidth() { return 0; }

    // Inline metrics on the current line; every value 0 for a box that
    // keeps none (an inline holder without a layout record leaves them as
    // they are).
    virtual void GetLineMetrics(LineMetrics& metrics) { metrics = LineMetrics{0, 0, 0, 0, 0, 0, 0}; }
    virtual void ExtendLineMetrics(int above, int below) { (void)above, (void)below; }
    virtual void ResetLineMetrics() {}

    // Marks the element dirty for reflow (and the content's widths).
    virtual void MarkContentDirty(DocumentTree* tree);
    // Form controls: the widget is handed out and back across a rebuild;
    // SELECT lists keep their options.
    virtual void* TakeWidget() { return nullptr; }
    virtual void RestoreWidget(void* widget, LayoutDocument* document) { (void)widget, (void)document; }
    virtual int AddOption(MarkupElement* option) {
        (void)option;
        return -1;
    }
    void RemoveOption(MarkupElement* option) override { (void)option; }
    // A SELECT's list: an OPTGROUP opens and closes its group, an option's
    // text enters at its index.
    virtual void BeginOptionGroup(MarkupElement* group) { (void)group; }
    virtual void EndOptionGroup(MarkupElement* group) { (void)group; }
    virtual void UpdateOption(DocumentTree* tree, int index) { (void)tree, (void)index; }
    virtual void LoadElementText(DocumentTree* tree) { (void)tree; }
    virtual FormFieldObject* GetFormFieldObject() { return nullptr; }

    // The vertical extent of an inline holder on a line of the baseline
    // that ends at line_end_x: top and bottom grow to take it in. 0 when
    // the holder starts at or after the line's end, else 1.
    virtual int MeasureInLine(BoxWalker* walker, CascadeEntry* level, int baseline, std::int32_t line_end_x,
                              MarkupElement* element, int& top, int& bottom) {
        (void)walker, (void)level, (void)baseline, (void)line_end_x, (void)element, (void)top, (void)bottom;
        return 1;
    }
    // A text box's words must be scanned again.
    virtual int InvalidateText() { return 0; }
    // Forgets measured widths.
    virtual void ResetWidths() {}
    virtual void RepositionHorizontally(LayoutContext* context) { (void)context; }
    virtual void RepositionVertically(LayoutContext* context) { (void)context; }

    // Border widths from the running layout's properties; right and bottom
    // answer -1 when no layout runs, left and top 0.
    virtual int GetBorderLeft();
    virtual int GetBorderRight();
    virtual int GetBorderTop();
    virtual int GetBorderBottom();
    // The smallest percent by which background images are scaled.
    virtual int GetMinimumPercent() { return 100; }
    // The height a percentage height inside the box counts from, its
    // borders and paddings included (a table cell whose table or row has a
    // height); -1 when the question goes on to the containers around it.
    virtual int GetPercentageHeightRoom() { return -1; }
    // The width a positioned box needs.
    virtual int GetShrinkWidth(LayoutContext* context) {
        (void)context;
        return 0;
    }
    // Text boxes: whether the box lies in the text selection.
    virtual bool IsSelected() { return false; }
    virtual void SetSelected(bool selected) { (void)selected; }
    // Whether GetLineStart gives the box's place on a line.
    virtual bool HasLineStart() { return false; }
    // The width was specified as a length.
    virtual bool HasFixedWidth() { return false; }

protected:
    ElementReference& GetElementReference() { return element_; }

private:
    ElementReference element_;
};

// The element's three pending reflow bits as a 3-bit code; those and the
// two further pending bits are cleared. Nonzero: the element changed.
int TakePendingChange(MarkupElement* element);
// Whether a pass must walk into the element's content though the element
// did not change: the window is laid out anew, the pass stops at an element
// inside, or the element sits inside a linked element.
bool MustWalkContent(CascadeEntry* level, const LayoutContext* context, MarkupElement* element);
// The element's next sibling that has a box other than empty text (white
// space collapsed away has no box, or an empty one); null when none has.
MarkupElement* NextSiblingWithBox(const MarkupElement* element);
// Whether a float follows the element, past white space collapsed away.
// The walk of a line goes on past an element that ends the line to such a
// float: it stands beside that line, and only the line's walk reaches it.
bool FloatFollows(const MarkupElement* element);

// The relative offsets of positioned properties: left when set, else minus
// right when set; top when set, else minus bottom. An offset whose two
// properties are both unset leaves the value given.
void GetRelativeOffset(const CascadedProps& props, int& x, int& y);
// Adds the relative offset of the properties to the inline offsets of the
// line-building state and answers the sums.
void AddRelativeOffset(const CascadedProps& props, LineLayoutState& state, int& x, int& y);

}  // namespace velka
