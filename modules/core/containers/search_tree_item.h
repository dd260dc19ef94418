#pragma once

namespace velka {

struct SearchTreeNode;

// Base of the items of a SearchTree. An item in a tree belongs to it.
class SearchTreeItem {
public:
    virtual ~SearchTreeItem() = default;
    // Negative, 0 or positive as the item sorts before, at or after the key;
    // must order the same way as the tree's compare function.
    virtual int CompareKey(const void* key) const = 0;
    // Called by SearchTree::Walk; 0 stops the walk.
    virtual int Visit(void* first, void* second) = 0;

    // The node holding the item, null while it is in no tree.
    SearchTreeNode* Node() const { return node_; }

private:
    friend class SearchTree;
    friend struct SearchTreeNode;
    SearchTreeNode* node_ = nullptr;
};

}  // namespace velka
