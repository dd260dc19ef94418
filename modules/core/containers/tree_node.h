#pragma once

namespace velka {

// Base of the element tree: the links of a node to its parent, its siblings
// and its first and last child. Joining and leaving the tree allocates
// nothing; the links are not owning.
class TreeNode {
public:
    TreeNode() = default;
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    TreeNode* Parent() const { return parent_; }
    TreeNode* NextSibling() const { return next_; }
    TreeNode* PrevSibling() const { return prev_; }
    TreeNode* FirstChild() const { return first_child_; }
    TreeNode* LastChild() const { return last_child_; }

    // Links the node, which must be unlinked, as the parent's last child.
    void AppendTo(TreeNode* parent);
    // Link the node, which must be unlinked, as the next or previous sibling
    // of a node that has a parent.
    void InsertAfter(TreeNode* sibling);
    void InsertBefore(TreeNode* sibling);
    // Takes the node, with its subtree, out of its parent and siblings.
    void Unlink();
    // Every child loses its parent and the child links are emptied; the
    // children keep their sibling links to each other.
    void DetachChildren();

    // Descend through first (last) children to a node without children.
    TreeNode* FirstLeaf();
    TreeNode* LastLeaf();
    // Nodes from this one up to the root, both counted (1 for a root).
    int Depth() const;
    // True when this node is the other node or one of its ancestors (false
    // for null).
    bool IsAncestorOf(const TreeNode* node) const;
    // True when this node comes before the other in document order
    // (pre-order, an ancestor before its descendants); false for the same
    // node, for a later one and for nodes of different trees.
    bool Precedes(const TreeNode* node) const;

    // The next node in pre-order, null at the end.
    TreeNode* Next() const;
    // The next node outside this node's subtree.
    TreeNode* NextSkipChildren() const;
    // The previous node in pre-order: the last leaf of the previous sibling,
    // else the parent.
    TreeNode* Prev() const;
    // The previous sibling of the node or of its nearest ancestor that has one.
    TreeNode* PrevSkipAncestors() const;
    // The first leaf after this node's subtree and the last leaf before it.
    TreeNode* NextLeaf() const;
    TreeNode* PrevLeaf() const;

protected:
    ~TreeNode() = default;

private:
    TreeNode* parent_ = nullptr;
    TreeNode* next_ = nullptr;
    TreeNode* prev_ = nullptr;
    TreeNode* first_child_ = nullptr;
    TreeNode* last_child_ = nullptr;
};

}  // namespace velka
