#pragma once

#include "core/containers/search_tree_item.h"

namespace velka {

// Negative, 0 or positive as the first item sorts before, with or after the
// second.
using SearchTreeCompare = int (*)(const SearchTreeItem* first, const SearchTreeItem* second);

// Items in sorted order in a balanced 2-3 tree: every node holds one or two
// items and, unless it is a leaf, one more child than items; all leaves lie at
// the same depth. Insertion and removal order items by the compare function,
// Find by the items' CompareKey. The tree owns its items.
class SearchTree {
public:
    explicit SearchTree(SearchTreeCompare compare) : compare_(compare) {}
    ~SearchTree();
    SearchTree(const SearchTree&) = delete;
    SearchTree& operator=(const SearchTree&) = delete;

    // Inserts the item; an item equal to one in the tree is not inserted and
    // stays with the caller. Throws -2 when a node cannot be allocated; the
    // tree is then unchanged.
    void Insert(SearchTreeItem* item);
    // The item whose CompareKey answers 0, null when none.
    SearchTreeItem* Find(const void* key) const;
    // Takes the item out of the tree and deletes it, or with destroy unset
    // hands it back to the caller. Nothing happens when it is not in the tree.
    void Remove(SearchTreeItem* item, bool destroy);
    // Visits the items in order; answers 0 when a visit answered 0 or the
    // tree is empty, else 1.
    int Walk(void* first, void* second) const;
    // 1 when the tree holds an item.
    bool HasItems() const;
    // Deletes every node and every item.
    void Clear();

    // Number of node levels (0 while there is no root); for checking balance.
    int Depth() const;

private:
    void InsertUp(SearchTreeNode* node, int position, SearchTreeItem* item, SearchTreeNode* right,
                  SearchTreeNode** spare);
    void Repair(SearchTreeNode* node);

    SearchTreeNode* root_ = nullptr;
    SearchTreeCompare compare_;
};

}  // namespace velka
