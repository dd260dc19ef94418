/*
 * Takes elements out of the tree and releases what they hold. Deleting a subtree runs in three
 * steps: links and document references are repaired while the parent is still known, each node is
 * cleaned of its box, flags and registrations, and then the nodes are deleted. Cleaning can also
 * be used alone, with registrations kept, for elements that live on.
 */
#include "doctree/document/document_tree.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/layout_box_queries.h"

namespace velka {

namespace {

// The reflow and restyle marks of the flags word.
constexpr std::uint32_t kStyleChangeFlags = 0x1F00;

}  // namespace

void MarkupElement::FixLinksOnRemove(DocumentTree* tree, const MarkupElement* stop) {
    MarkupElement* parent = ParentElement();
    // This is the node just before the element in document order, or null when the element is a
    // first child.
    MarkupElement* before = PrevSibling() ? static_cast<MarkupElement*>(PrevSibling()->LastLeaf()) : nullptr;
    for (MarkupElement* ancestor = parent; ancestor && ancestor != stop; ancestor = ancestor->ParentElement()) {
        MarkupElement* linked = ancestor->LinkedElement();
        if (!linked || !IsAncestorOf(linked)) continue;
        linked->SetPackedBit(kLinkTargetBit, false);
        // A link into the departing subtree moves to the node before it. Without one it falls back
        // to the parent, except that the parent's own link becomes null instead of pointing to
        // itself.
        ancestor->SetLinkedElement(before ? before : ancestor == parent ? nullptr : parent);
    }
    // The hooks and the parser driver are told before Unlink, while the element still has its
    // place in the tree.
    if (tree && tree->Document() && parent) tree->Document()->ElementLeft(this);
    if (ParserDriver* driver = tree ? tree->GetParserDriver() : nullptr) driver->ElementRemoved(this, true, true);
    if (tree && IsAncestorOf(tree->InsertionElement())) tree->SetInsertionElement(parent);
    Unlink();
    // Uses the parent saved at the start, since Unlink has detached the element by now.
    if (tree && parent) tree->ScriptParentRemoved(this, parent);
}

void MarkupElement::Clean(DocumentTree* tree, bool keep_registrations) {
    FreeHintEntries();
    flags_ &= ~kStyleChangeFlags;
    if (layout_box_) {
        if (GlobalLayoutBoxQueries) GlobalLayoutBoxQueries->DeleteBox(layout_box_);
        layout_box_ = nullptr;
    }
    if (!tree) return;
    // When the whole tree is going away its records need no update one by one, so only the form
    // field object is deleted.
    if (tree->IsBeingDestroyed()) {
        DeleteStoredFormFieldObject();
        return;
    }
    if (keep_registrations) return;
    // Unregistering also drops the view's references, so only one of the two branches has to run.
    if (HasPackedBit(kRegisteredBit)) {
        UnregisterFromDocument(tree);
    } else if (tree->Document()) {
        // The view may point at any element: it forgets this one too.
        tree->Document()->DropElementReferences(this);
    }
    tree->ForgetElement(this);
}

int MarkupElement::CleanSubtree(DocumentTree* tree, bool keep_registrations) {
    int free = 1;
    const TreeNode* end = NextSkipChildren();
    for (TreeNode* node = this; node && node != end; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        element->Clean(tree, keep_registrations);
        // Returns 1 only if no node has a script node. Finding one does not stop the walk, so
        // every node is cleaned.
        if (element->ScriptNode()) free = 0;
    }
    return free;
}

void MarkupElement::DeleteSubtree(DocumentTree* tree) {
    if (Parent()) FixLinksOnRemove(tree, nullptr);
    CleanSubtree(tree, false);
    // Must come last, as nothing may use this element afterwards.
    DeleteElementSubtree(this);
}

void MarkupElement::UnregisterFromDocument(DocumentTree* tree) {
    // The bit is cleared even without a tree.
    SetPackedBit(kRegisteredBit, false);
    if (!tree) return;
    tree->RemoveStyleSheetOf(this, false);
    tree->RemoveLinkRecordsOf(this);
    if (tree->Document()) tree->Document()->DropElementReferences(this);
}

}  // namespace velka
