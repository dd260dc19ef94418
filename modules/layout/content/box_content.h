#pragma once

#include <cstdint>

#include "layout/layout_allocated.h"

namespace velka {

class BoxWalker;
class ButtonContainer;
class CascadeEntry;
class ContainerContent;
class DocumentTree;
class FormFieldObject;
class LayoutBox;
class LayoutDocument;
class Line;
class MarkupElement;
class ScrollableContainer;
class TableContent;
struct CollapsedMargins;
struct LayoutContext;

// Answers of the size computations.
inline constexpr int kSizeUnchanged = 2;
inline constexpr int kSizeChanged = 3;

// What a block-like box holds: the lines and blocks of a flow, a table, an
// inline frame or plug-in, an image or a form control. The owner box
// forwards most of its queries and notifications to its content; each
// method here has the answer of a content that serves nothing.
class BoxContent : public LayoutAllocated {
public:
    explicit BoxContent(LayoutBox* owner) : owner_(owner) {}
    BoxContent(const BoxContent&) = delete;
    BoxContent& operator=(const BoxContent&) = delete;
    virtual ~BoxContent() = default;

    LayoutBox* Owner() const { return owner_; }
    // The box factory makes the content first and hands it its box after.
    void SetOwner(LayoutBox* owner) { owner_ = owner; }
    MarkupElement* OwnerElement() const;

    // Gives back the per-pass state.
    virtual void ReleaseLayoutState() {}
    // Ends the layout of the content: 1, or 0 on failure.
    virtual int FinishLayout(LayoutContext* context) {
        (void)context;
        return 1;
    }
    virtual void UpdateBoxSize(LayoutContext* context) { (void)context; }
    virtual int GetWidth() { return 0; }
    virtual std::int32_t GetHeight() = 0;
    virtual std::int32_t GetContentHeight() = 0;
    // Adds to the height; answers the previous height.
    virtual std::int32_t AddHeight(std::int32_t delta) {
        (void)delta;
        return 0;
    }
    // kSizeUnchanged or kSizeChanged.
    virtual int ComputeSize(CascadeEntry* level, LayoutContext* context) {
        (void)level, (void)context;
        return kSizeChanged;
    }
    // Lays the content out: a layout status.
    virtual int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) = 0;
    // Walks the content with the walker at the box's level: 1 to go on, 0
    // when the walk stops (the walker found its target or failed).
    virtual int Traverse(BoxWalker* walker, CascadeEntry* level) {
        (void)walker, (void)level;
        return 1;
    }
    // Paints what the content shows by itself (visible: the element's
    // visibility lets it be seen): 0, or -2.
    virtual int Paint(LayoutContext* context, bool visible) {
        (void)context, (void)visible;
        return 0;
    }

    virtual ContainerContent* GetContainer() { return nullptr; }
    virtual TableContent* GetTable() { return nullptr; }
    virtual BoxContent* GetSelectContent() { return nullptr; }
    virtual ButtonContainer* GetButtonContainer() { return nullptr; }
    virtual ScrollableContainer* GetScrollableContainer() { return nullptr; }
    virtual std::int32_t GetBaseline() = 0;
    // The box of the first entry when that entry is a block.
    virtual LayoutBox* GetFirstBlockBox() { return nullptr; }
    virtual bool HasOwnWidth() { return false; }
    virtual bool IsReplaced() { return false; }
    virtual bool IsImage() { return false; }
    virtual int CanTakeShrunkWidth(int flag) {
        (void)flag;
        return 0;
    }
    virtual bool IsFrameHolder() { return false; }
    virtual bool IsReplacedKind() { return false; }
    virtual bool IsMarquee() { return false; }
    virtual int ActivatePlugin(int value) {
        (void)value;
        return 0;
    }
    virtual void MarkControlChanged() {}
    virtual void Detach(LayoutDocument* document) { (void)document; }
    virtual void* TakeWidget() { return nullptr; }
    virtual int RestoreWidget(void* widget, LayoutDocument* document) {
        (void)widget, (void)document;
        return 0;
    }
    virtual int AddOption(MarkupElement* option) {
        (void)option;
        return -1;
    }
    virtual int RemoveOption(MarkupElement* option) {
        (void)option;
        return 0;
    }
    virtual int BeginOptionGroup(MarkupElement* group) {
        (void)group;
        return 0;
    }
    virtual int EndOptionGroup(MarkupElement* group) {
        (void)group;
        return 0;
    }
    virtual int UpdateOption(MarkupElement* option, int value, int flag) {
        (void)option, (void)value, (void)flag;
        return 0;
    }
    virtual void LoadElementText(MarkupElement* element, int value) { (void)element, (void)value; }
    // For INPUT, SELECT and TEXTAREA owners: the form object of the first
    // child of the same type that has one; otherwise null.
    virtual FormFieldObject* GetFormFieldObject();
    // Margins that collapse through the bottom and the top of the content:
    // 1 (the walk goes on).
    virtual int CollapseBottomMargin(CascadeEntry* level, CollapsedMargins& margins, int flag);
    virtual int CollapseTopMargin(CascadeEntry* level, CollapsedMargins& margins);
    virtual void CheckAfterReflow(LayoutDocument* document) { (void)document; }
    // Minimum and maximum content widths: 1 when they are known.
    virtual int GetMinMaxWidths(int& minimum, int& maximum) {
        (void)minimum, (void)maximum;
        return 0;
    }
    virtual int GetPreferredWidth() { return 0; }
    // Forgets the measured widths; answers the previous first width word.
    virtual std::uint32_t ResetWidths() { return 0; }
    virtual int FindBreak(LayoutContext* context, int strictness, int force, int top, int bottom) {
        (void)context, (void)strictness, (void)force, (void)top, (void)bottom;
        return 2;
    }
    virtual bool IsEmpty() { return false; }
    virtual bool HasStoredSize() { return false; }
    virtual int GetLineClass() { return 2; }
    virtual int GetMinimumPercent() { return 100; }
    // A replaced kind gives up most of its borders and paddings when fitted
    // to a small screen.
    virtual int ShrinksExtrasToFit() { return 0; }

private:
    LayoutBox* owner_;
};

// The margin-top rule of collapsing: folds a margin into the gathered ones.
void FoldMargin(int margin, CollapsedMargins& margins);

}  // namespace velka
