/*
 * Finds parents, leaves and the pre-order successor from the sibling links and the child list a
 * node is in.
 */
#include "core/containers/list_tree_node.h"

namespace velka {

ListTreeNode* ListTreeNode::Parent() const {
    // The cast gives null for an unlinked node and for a plain ListHead, so the upward walks stop
    // there.
    auto* list = dynamic_cast<ChildList*>(Head());
    return list ? list->Owner() : nullptr;
}

ListTreeNode* ListTreeNode::FirstLeaf() {
    ListTreeNode* node = this;
    while (node->FirstChild()) node = node->FirstChild();
    return node;
}

ListTreeNode* ListTreeNode::LastLeaf() {
    ListTreeNode* node = this;
    while (node->LastChild()) node = node->LastChild();
    return node;
}

ListTreeNode* ListTreeNode::NextSkipChildren() const {
    // If A has children a1 and a2 and is followed by B, a2 has no next sibling, so the walk climbs
    // to A and returns B.
    for (const ListTreeNode* node = this; node; node = node->Parent()) {
        if (node->NextSibling()) return node->NextSibling();
    }
    return nullptr;
}

ListTreeNode* ListTreeNode::NextLeaf() const {
    ListTreeNode* next = NextSkipChildren();
    return next ? next->FirstLeaf() : nullptr;
}

ListTreeNode* ListTreeNode::PrevLeaf() const {
    for (const ListTreeNode* node = this; node; node = node->Parent()) {
        if (node->PrevSibling()) return node->PrevSibling()->LastLeaf();
    }
    return nullptr;
}

ListTreeNode* ListTreeNode::Next() const {
    return FirstChild() ? FirstChild() : NextSkipChildren();
}

}  // namespace velka
