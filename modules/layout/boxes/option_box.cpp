/*
 * Keeps the list of a SELECT in step with the option and group elements inside it.
 * InstallOptionBox makes the box, whose constructor enters the option or opens the group; layout
 * later reloads option text, and FinishLayout closes the group. After construction neither box
 * keeps a pointer to the SELECT's box: it is looked up through the element tree at each use.
 */
#include "layout/boxes/option_box.h"

#include <new>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/element_types.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/stack/element_layout_queries.h"

namespace velka {

namespace {

// The box of the SELECT that holds the option or group, null when the
// element is not (or no longer) inside one that has a box.
LayoutBox* SelectBoxOf(const MarkupElement* element) {
    MarkupElement* container = FindContainerElement(element, false, false, false);
    if (!container || !container->IsHtmlType(kTagSelect)) return nullptr;
    return container->GetLayoutBox();
}

bool StartsWithText(const MarkupElement* element) {
    const MarkupElement* first = element->FirstChildElement();
    return first && first->IsTextNode();
}

}  // namespace

OptionBox::OptionBox(MarkupElement* option, LayoutBox* select, DocumentTree* tree)
    : LeafBox(option), index_(select ? select->AddOption(option) : -1) {
    // The answer of AddOption is either an index or this status, so it is tested before any text
    // is loaded.
    if (index_ == kStatusOutOfMemory) {
        if (tree) tree->SetError(1);
        return;
    }
    // The element does not refer to this box yet, as InstallOptionBox sets it after the
    // constructor; the text is loaded by index through the SELECT's box.
    if (StartsWithText(option)) LoadElementText(tree);
}

int OptionBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    (void)TakePendingChange(GetElement());
    int status = LeafBox::Layout(level, context, resume, resume_offset);
    if (status != kLayoutDone) return status;
    // Text that arrived after construction enters the list here.
    if (StartsWithText(GetElement())) LoadElementText(context ? context->tree : nullptr);
    return kLayoutDone;
}

void OptionBox::LoadElementText(DocumentTree* tree) {
    // An option made without a SELECT box has index -1 and no entry to update.
    if (index_ < 0) return;
    if (LayoutBox* select = SelectBoxOf(GetElement())) select->UpdateOption(tree, index_);
}

OptionGroupBox::OptionGroupBox(MarkupElement* group, LayoutBox* select) : LeafBox(group) {
    if (select) select->BeginOptionGroup(group);
}

int OptionGroupBox::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* resume, int resume_offset) {
    (void)TakePendingChange(GetElement());
    int status = LeafBox::Layout(level, context, resume, resume_offset);
    if (status != kLayoutDone) return status;
    return level->LayoutChildren(context, resume, resume_offset);
}

int OptionGroupBox::FinishLayout(LayoutContext* context) {
    (void)context;
    if (closed_) return 1;
    // The flag outlives the pass, so later passes do not close the group again; it is set even
    // when no SELECT is found.
    closed_ = true;
    if (LayoutBox* select = SelectBoxOf(GetElement())) select->EndOptionGroup(GetElement());
    return 1;
}

int InstallOptionBox(MarkupElement* element, LayoutBox* select, DocumentTree* tree) {
    LayoutBox* box = nullptr;
    if (element->IsHtmlType(kTagOption))
        box = new (std::nothrow) OptionBox(element, select, tree);
    else
        box = new (std::nothrow) OptionGroupBox(element, select);
    if (!box) return kStatusOutOfMemory;
    // Success means the box is installed; an option the list had no memory for shows only in the
    // tree's error.
    element->SetLayoutBox(box);
    return kStatusOk;
}

}  // namespace velka
