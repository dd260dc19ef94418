#include "doctree/element/layout_made_content.h"

#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"

namespace velka {

namespace {

// The ::first-letter element of the element's first text: it stands before
// the first text that is not white space only, in document order.
MarkupElement* FindFirstLetter(MarkupElement* element) {
    const TreeNode* end = element->NextSkipChildren();
    for (TreeNode* node = element->Next(); node && node != end; node = node->Next()) {
        auto* at = static_cast<MarkupElement*>(node);
        if (at->PseudoElementKind() == kFirstLetterKind) return at;
        if (at->IsTextNode() && !at->IsWhitespaceText()) return nullptr;
    }
    return nullptr;
}

// Takes the ::first-letter element away; the text after it is split again.
void DropFirstLetter(MarkupElement* letter, DocumentTree* tree) {
    MarkupElement* text = letter->NextSiblingElement();
    letter->DeleteSubtree(tree);
    if (text) text->MarkForRestyle(tree, 0);
}

}  // namespace

void DropGeneratedContent(MarkupElement* element, DocumentTree* tree) {
    MarkupElement* first = element->FirstChildElement();
    MarkupElement* last = element->LastChildElement();
    if (first && first->PseudoElementKind() == kBeforePseudoKind) {
        if (first == last) last = nullptr;
        first->DeleteSubtree(tree);
    }
    if (last && last->PseudoElementKind() == kAfterPseudoKind) last->DeleteSubtree(tree);
    if (MarkupElement* letter = FindFirstLetter(element)) DropFirstLetter(letter, tree);
}

void DropFirstLetterOfText(MarkupElement* text, DocumentTree* tree) {
    MarkupElement* before = text->PrevSiblingElement();
    if (before && before->PseudoElementKind() == kFirstLetterKind) DropFirstLetter(before, tree);
}

}  // namespace velka
