/*
 * Keeps a tree of nodes as links inside the nodes themselves and walks it in document order. The
 * linking methods keep the sibling chain, the parent's first and last child and the parent pointer
 * in step. They overwrite a node's old links without repairing its old neighbours, so a linked
 * node has to go through Unlink first. The walking methods climb by parent_ and need neither stack
 * nor allocation.
 */
#include "core/containers/tree_node.h"

namespace velka {

void TreeNode::AppendTo(TreeNode* parent) {
    parent_ = parent;
    next_ = nullptr;
    // The old last child is read here, before the parent's link is overwritten below.
    prev_ = parent->last_child_;
    if (prev_) {
        prev_->next_ = this;
    } else {
        parent->first_child_ = this;
    }
    parent->last_child_ = this;
}

void TreeNode::InsertAfter(TreeNode* sibling) {
    parent_ = sibling->parent_;
    prev_ = sibling;
    next_ = sibling->next_;
    if (next_) {
        next_->prev_ = this;
    } else if (parent_) {
        parent_->last_child_ = this;
    }
    sibling->next_ = this;
}

void TreeNode::InsertBefore(TreeNode* sibling) {
    parent_ = sibling->parent_;
    next_ = sibling;
    prev_ = sibling->prev_;
    if (prev_) {
        prev_->next_ = this;
    } else if (parent_) {
        parent_->first_child_ = this;
    }
    sibling->prev_ = this;
}

// The neighbours, or the parent's end links where there is no neighbour, are joined around the
// node before its own links are cleared. Its child links stay, so the subtree moves with it.
void TreeNode::Unlink() {
    if (prev_) {
        prev_->next_ = next_;
    } else if (parent_) {
        parent_->first_child_ = next_;
    }
    if (next_) {
        next_->prev_ = prev_;
    } else if (parent_) {
        parent_->last_child_ = prev_;
    }
    parent_ = nullptr;
    next_ = nullptr;
    prev_ = nullptr;
}

void TreeNode::DetachChildren() {
    for (TreeNode* child = first_child_; child; child = child->next_) child->parent_ = nullptr;
    first_child_ = nullptr;
    last_child_ = nullptr;
}

TreeNode* TreeNode::FirstLeaf() {
    TreeNode* node = this;
    while (node->first_child_) node = node->first_child_;
    return node;
}

TreeNode* TreeNode::LastLeaf() {
    TreeNode* node = this;
    while (node->last_child_) node = node->last_child_;
    return node;
}

int TreeNode::Depth() const {
    int depth = 0;
    for (const TreeNode* node = this; node; node = node->parent_) ++depth;
    return depth;
}

bool TreeNode::IsAncestorOf(const TreeNode* node) const {
    for (; node; node = node->parent_) {
        if (node == this) return true;
    }
    return false;
}

bool TreeNode::Precedes(const TreeNode* node) const {
    if (!node) return false;
    const TreeNode* a = this;
    const TreeNode* b = node;
    int depth_a = a->Depth();
    int depth_b = b->Depth();
    // Brings both to the same level: with depths 4 and 2, a climbs two steps and b none. From
    // there they climb together until they share a parent, or until both are roots.
    for (int d = depth_a; d > depth_b; --d) a = a->parent_;
    for (int d = depth_b; d > depth_a; --d) b = b->parent_;
    while (a->parent_ != b->parent_) {
        a = a->parent_;
        b = b->parent_;
    }
    // Meeting in one node means that one was an ancestor of the other, so the shallower comes
    // first; equal depths mean the same node and give false.
    if (a == b) return depth_a < depth_b;
    for (const TreeNode* sibling = b->prev_; sibling; sibling = sibling->prev_) {
        if (sibling == a) return true;
    }
    return false;
}

TreeNode* TreeNode::Next() const {
    return first_child_ ? first_child_ : NextSkipChildren();
}

TreeNode* TreeNode::NextSkipChildren() const {
    for (const TreeNode* node = this; node; node = node->parent_) {
        if (node->next_) return node->next_;
    }
    return nullptr;
}

TreeNode* TreeNode::Prev() const {
    return prev_ ? prev_->LastLeaf() : parent_;
}

TreeNode* TreeNode::PrevSkipAncestors() const {
    for (const TreeNode* node = this; node; node = node->parent_) {
        if (node->prev_) return node->prev_;
    }
    return nullptr;
}

TreeNode* TreeNode::NextLeaf() const {
    TreeNode* next = NextSkipChildren();
    return next ? next->FirstLeaf() : nullptr;
}

TreeNode* TreeNode::PrevLeaf() const {
    TreeNode* prev = PrevSkipAncestors();
    return prev ? prev->LastLeaf() : nullptr;
}

}  // namespace velka
