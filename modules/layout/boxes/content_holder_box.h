#pragma once

#include "layout/boxes/layout_box.h"
#include "layout/content/box_content.h"

namespace velka {

class ButtonContainer;

// The extent of painted content: x, width, y, height.
struct OverflowExtent {
    int x = 0;
    int width = 0;
    int y = 0;
    int height = 0;
};

// A box that owns a content object (lines and blocks, a scrollable
// container, a table, a replaced object or a form control) and forwards
// most of its queries to it. The content is deleted with the box.
class ContentHolderBox : public LayoutBox {
public:
    ContentHolderBox(MarkupElement* element, BoxContent* content) : LayoutBox(element), content_(content) {}
    ~ContentHolderBox() override;

    void ResetLayoutState() override;
    BoxContent* GetContent() override { return content_; }
    bool IsContentHolder() override { return true; }

    ContainerContent* GetContainer() override { return content_ ? content_->GetContainer() : nullptr; }
    TableContent* GetTableContent() override { return content_ ? content_->GetTable() : nullptr; }
    BoxContent* GetSelectContent() override { return content_ ? content_->GetSelectContent() : nullptr; }
    ScrollableContainer* GetScrollableContainer() override {
        return content_ ? content_->GetScrollableContainer() : nullptr;
    }
    void CheckAfterReflow(LayoutDocument* document) override {
        if (content_) content_->CheckAfterReflow(document);
    }
    std::int32_t GetHeight() override { return content_ ? content_->GetHeight() : 0; }
    std::int32_t GetWidth() override { return content_ ? content_->GetWidth() : 0; }
    // The container's content height, else the box's height.
    std::int32_t GetContentHeight() override;
    bool IsReplaced() override { return content_ && content_->IsReplaced(); }
    bool IsImage() override { return content_ && content_->IsImage(); }
    bool IsTablePart() override { return GetTableContent() != nullptr; }
    int CanTakeShrunkWidth() override { return content_ ? content_->CanTakeShrunkWidth(0) : 0; }
    void* TakeWidget() override { return content_ ? content_->TakeWidget() : nullptr; }
    void RestoreWidget(void* widget, LayoutDocument* document) override;
    int AddOption(MarkupElement* option) override { return content_ ? content_->AddOption(option) : -1; }
    void RemoveOption(MarkupElement* option) override;
    void BeginOptionGroup(MarkupElement* group) override;
    void EndOptionGroup(MarkupElement* group) override;
    // Out of memory marks the document tree's error flag.
    void UpdateOption(DocumentTree* tree, int index) override;
    void LoadElementText(DocumentTree* tree) override;
    FormFieldObject* GetFormFieldObject() override { return content_ ? content_->GetFormFieldObject() : nullptr; }
    void ResetWidths() override;
    int GetMinimumPercent() override { return content_ ? content_->GetMinimumPercent() : 100; }
    void DetachContent(LayoutDocument* document) override;

    // Called right before the content lays out the children.
    virtual void BeginContentLayout() {}
    virtual ButtonContainer* GetButtonContainer() { return content_ ? content_->GetButtonContainer() : nullptr; }
    // Whether the container of this box's content takes part in the width
    // reports of the enclosing container.
    virtual int PassesWidthReports() { return 1; }
    // The page-break search of the container the box sits in, at a
    // strictness: 1 when nothing was placed.
    virtual int FindBreakInContainer(LayoutContext* context, int strictness) {
        (void)context, (void)strictness;
        return 1;
    }
    // Grows the overflow amounts by an extent: 1 when anything grew.
    virtual int AddOverflow(const OverflowExtent& extent) {
        (void)extent;
        return 0;
    }
    virtual void ClampBottomOverflow(int amount, int minimum) { (void)amount, (void)minimum; }
    // The content's computed width and height, which positioned boxes and
    // table cells may change.
    virtual void ResolveWidth(CascadeEntry* level, int& width, LayoutDocument* document) {
        (void)level, (void)width, (void)document;
    }
    virtual void ResolveHeight(CascadeEntry* level, int& height, LayoutContext* context) {
        (void)level, (void)height, (void)context;
    }
    // The width an automatic width may fill before margins, borders and
    // paddings come off: what the enclosing container offers, unless the
    // box is placed against a containing block of its own.
    virtual int GetAvailableWidth(const CascadedProps& props, int offered) {
        (void)props;
        return offered;
    }

private:
    BoxContent* content_;
};

// The minimum and maximum widths of a box's content: 1 when known.
int GetContentMinMaxWidths(LayoutBox* box, int& minimum, int& maximum);

}  // namespace velka
