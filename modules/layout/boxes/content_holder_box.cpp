/*
 * Passes layout, option and widget calls on to the content object a box owns, treating a box
 * without content as having nothing to do.
 */
#include "layout/boxes/content_holder_box.h"

#include "doctree/document/document_tree.h"
#include "layout/content/container_content.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

ContentHolderBox::~ContentHolderBox() { delete content_; }

// Both the box and its content hold layout state, so both are released; a box without content
// releases only its own.
void ContentHolderBox::ResetLayoutState() {
    ReleaseLayoutState();
    if (content_) content_->ReleaseLayoutState();
}

std::int32_t ContentHolderBox::GetContentHeight() {
    ContainerContent* container = GetContainer();
    return container ? container->GetContentHeight() : GetHeight();
}

void ContentHolderBox::RestoreWidget(void* widget, LayoutDocument* document) {
    if (content_) content_->RestoreWidget(widget, document);
}

void ContentHolderBox::RemoveOption(MarkupElement* option) {
    if (content_) content_->RemoveOption(option);
}

void ContentHolderBox::BeginOptionGroup(MarkupElement* group) {
    if (content_) content_->BeginOptionGroup(group);
}

void ContentHolderBox::EndOptionGroup(MarkupElement* group) {
    if (content_) content_->EndOptionGroup(group);
}

// Only the answer -2 sets the tree's error flag; other answers are dropped, and a null tree is
// allowed.
void ContentHolderBox::UpdateOption(DocumentTree* tree, int index) {
    if (content_ && content_->UpdateOption(GetElement(), index, 0) == -2 && tree) tree->SetError(1);
}

void ContentHolderBox::LoadElementText(DocumentTree* tree) {
    (void)tree;
    if (content_) content_->LoadElementText(GetElement(), 0);
}

void ContentHolderBox::ResetWidths() {
    if (content_) content_->ResetWidths();
}

void ContentHolderBox::DetachContent(LayoutDocument* document) {
    if (content_) content_->Detach(document);
}

// Without content the answer is 0 and both widths keep the caller's values, so check the answer
// before reading them.
int GetContentMinMaxWidths(LayoutBox* box, int& minimum, int& maximum) {
    BoxContent* content = box->GetContent();
    return content ? content->GetMinMaxWidths(minimum, maximum) : 0;
}

}  // namespace velka
