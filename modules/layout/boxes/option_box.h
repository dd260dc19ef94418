#pragma once

#include "layout/boxes/leaf_box.h"

namespace velka {

class DocumentTree;

// The box of an OPTION inside a SELECT: it enters the option into the
// SELECT's list when it is made, and the option's text once the text has
// arrived. Its children get no boxes.
class OptionBox : public LeafBox {
public:
    // Enters the option into the list of the SELECT's box; a list that
    // cannot take it marks the tree's error, and the page goes on without
    // the option.
    OptionBox(MarkupElement* option, LayoutBox* select, DocumentTree* tree);

    bool IsOption() override { return true; }
    int SuppressesChildBoxes() override { return 1; }
    // The option's text enters the list when it is there (the first child
    // is text): kLayoutDone.
    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    // Takes the option's text into the list again.
    void LoadElementText(DocumentTree* tree) override;
    void SetIndex(int index) { index_ = index; }
    int GetIndex() const { return index_; }

private:
    int index_;
};

// The box of an OPTGROUP inside a SELECT: it opens a group in the SELECT's
// list when it is made and closes it once, when its level is first
// popped.
class OptionGroupBox : public LeafBox {
public:
    OptionGroupBox(MarkupElement* group, LayoutBox* select);

    [[nodiscard]] int Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) override;
    [[nodiscard]] int FinishLayout(LayoutContext* context) override;

private:
    bool closed_ = false;
};

// Makes the box of an OPTION or OPTGROUP whose container is the SELECT's
// box and installs it in the element: kStatusOk, or kStatusOutOfMemory.
[[nodiscard]] int InstallOptionBox(MarkupElement* element, LayoutBox* select, DocumentTree* tree);

}  // namespace velka
