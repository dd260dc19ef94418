#include "core/containers/search_tree.h"

#include <new>

#include "core/allocation.h"

namespace velka {

struct SearchTreeNode {
    SearchTreeNode* parent;
    SearchTreeItem* items[2];     // the second is null in a node of one item
    SearchTreeNode* children[3];  // null in leaves

    int ItemCount() const { return items[1] ? 2 : (items[0] ? 1 : 0); }
    bool IsLeaf() const { return children[0] == nullptr; }
    int IndexOf(const SearchTreeNode* child) const {
        int index = 0;
        while (children[index] != child) ++index;
        return index;
    }
    // These keep the back pointers of items and children right.
    void SetItem(int index, SearchTreeItem* item) {
        items[index] = item;
        if (item) item->node_ = this;
    }
    void SetChild(int index, SearchTreeNode* child) {
        children[index] = child;
        if (child) child->parent = this;
    }
    // Takes out the item at item_index and the child at child_index.
    void RemoveAt(int item_index, int child_index) {
        if (item_index == 0) SetItem(0, items[1]);
        items[1] = nullptr;
        for (int i = child_index; i < 2; ++i) children[i] = children[i + 1];
        children[2] = nullptr;
    }
};

namespace {

struct Branch {
    int position;  // the child to descend into
    int found;     // index of the equal item, -1 when none
};

// The branch for X in a node, where order(item) is the sign of X compared
// with an item of the node.
template <typename Order>
Branch Choose(const SearchTreeNode* node, Order order) {
    int first = order(node->items[0]);
    if (first < 0) return {0, -1};
    if (first == 0) return {0, 0};
    if (!node->items[1]) return {1, -1};
    int second = order(node->items[1]);
    if (second < 0) return {1, -1};
    if (second == 0) return {1, 1};
    return {2, -1};
}

// A 2-3 tree of 2^64 items is at most 64 levels deep; one insertion splits
// at most one node per level and adds one more for a new root.
constexpr int kMaxSplitNodes = 66;

SearchTreeNode* NewNode() {
    return new (AllocateOrThrow(sizeof(SearchTreeNode))) SearchTreeNode{};
}

void FreeNode(SearchTreeNode* node) {
    Deallocate(node);
}

void DeleteSubtree(SearchTreeNode* node) {
    if (!node) return;
    for (SearchTreeNode* child : node->children) DeleteSubtree(child);
    for (SearchTreeItem* item : node->items) delete item;
    FreeNode(node);
}

int WalkSubtree(const SearchTreeNode* node, void* first, void* second) {
    if (!node) return 1;
    int count = node->ItemCount();
    for (int i = 0; i < count; ++i) {
        if (!WalkSubtree(node->children[i], first, second)) return 0;
        if (!node->items[i]->Visit(first, second)) return 0;
    }
    return WalkSubtree(node->children[count], first, second);
}

}  // namespace

SearchTree::~SearchTree() {
    Clear();
}

void SearchTree::Clear() {
    DeleteSubtree(root_);
    root_ = nullptr;
}

bool SearchTree::HasItems() const {
    return root_ && root_->items[0];
}

int SearchTree::Depth() const {
    int depth = 0;
    for (const SearchTreeNode* node = root_; node; node = node->children[0]) ++depth;
    return depth;
}

SearchTreeItem* SearchTree::Find(const void* key) const {
    const SearchTreeNode* node = root_;
    while (node && node->items[0]) {
        Branch branch = Choose(node, [key](const SearchTreeItem* item) { return -item->CompareKey(key); });
        if (branch.found >= 0) return node->items[branch.found];
        node = node->children[branch.position];
    }
    return nullptr;
}

int SearchTree::Walk(void* first, void* second) const {
    if (!HasItems()) return 0;
    return WalkSubtree(root_, first, second);
}

void SearchTree::Insert(SearchTreeItem* item) {
    if (!item) return;
    if (!root_) root_ = NewNode();
    if (!root_->items[0]) {
        root_->SetItem(0, item);
        return;
    }
    auto order = [this, item](const SearchTreeItem* other) { return compare_(item, other); };
    SearchTreeNode* leaf = root_;
    int position;
    for (;;) {
        Branch branch = Choose(leaf, order);
        if (branch.found >= 0) return;
        position = branch.position;
        if (leaf->IsLeaf()) break;
        leaf = leaf->children[position];
    }
    // Every node the insertion splits, and a new root when the root splits,
    // is allocated first, so that running out of memory changes nothing.
    int needed = 0;
    SearchTreeNode* kept = leaf;
    for (; kept && kept->ItemCount() == 2; kept = kept->parent) ++needed;
    if (!kept) ++needed;
    SearchTreeNode* spare[kMaxSplitNodes];
    int made = 0;
    try {
        for (; made < needed; ++made) spare[made] = NewNode();
    } catch (...) {
        while (made > 0) FreeNode(spare[--made]);
        throw;
    }
    InsertUp(leaf, position, item, nullptr, spare);
}

void SearchTree::InsertUp(SearchTreeNode* node, int position, SearchTreeItem* item, SearchTreeNode* right,
                          SearchTreeNode** spare) {
    for (;;) {
        if (node->ItemCount() == 1) {
            if (position == 0) {
                node->SetItem(1, node->items[0]);
                node->SetChild(2, node->children[1]);
                node->SetItem(0, item);
                node->SetChild(1, right);
            } else {
                node->SetItem(1, item);
                node->SetChild(2, right);
            }
            return;
        }
        // A full node: three items and four children become two nodes of
        // one item each, and the middle item goes up.
        SearchTreeItem* items[3];
        SearchTreeNode* children[4];
        for (int i = 0, from = 0; i < 3; ++i) items[i] = i == position ? item : node->items[from++];
        children[0] = node->children[0];
        for (int i = 1, from = 1; i < 4; ++i) children[i] = i == position + 1 ? right : node->children[from++];

        SearchTreeNode* sibling = *spare++;
        node->SetItem(0, items[0]);
        node->items[1] = nullptr;
        node->SetChild(0, children[0]);
        node->SetChild(1, children[1]);
        node->children[2] = nullptr;
        sibling->SetItem(0, items[2]);
        sibling->SetChild(0, children[2]);
        sibling->SetChild(1, children[3]);

        SearchTreeNode* parent = node->parent;
        if (!parent) {
            SearchTreeNode* top = *spare++;
            top->SetItem(0, items[1]);
            top->SetChild(0, node);
            top->SetChild(1, sibling);
            root_ = top;
            return;
        }
        position = parent->IndexOf(node);
        item = items[1];
        right = sibling;
        node = parent;
    }
}

void SearchTree::Remove(SearchTreeItem* item, bool destroy) {
    if (!item) return;
    auto order = [this, item](const SearchTreeItem* other) { return compare_(item, other); };
    SearchTreeNode* node = root_;
    int index = -1;
    while (node && node->items[0]) {
        Branch branch = Choose(node, order);
        if (branch.found >= 0) {
            index = branch.found;
            break;
        }
        node = node->children[branch.position];
    }
    if (index < 0 || node->items[index] != item) return;

    SearchTreeNode* leaf = node;
    if (!node->IsLeaf()) {
        // The in-order successor takes the item's place.
        leaf = node->children[index + 1];
        while (!leaf->IsLeaf()) leaf = leaf->children[0];
        node->SetItem(index, leaf->items[0]);
        index = 0;
    }
    leaf->RemoveAt(index, 2);
    item->node_ = nullptr;
    if (destroy) delete item;
    Repair(leaf);
}

// Gives a node left without items an item again, from a sibling through the
// parent, or merges it into a sibling and repairs the parent in turn.
void SearchTree::Repair(SearchTreeNode* node) {
    while (!node->items[0]) {
        SearchTreeNode* parent = node->parent;
        if (!parent) {
            if (SearchTreeNode* child = node->children[0]) {
                root_ = child;
                child->parent = nullptr;
                FreeNode(node);
            }
            return;
        }
        int at = parent->IndexOf(node);
        SearchTreeNode* left = at > 0 ? parent->children[at - 1] : nullptr;
        SearchTreeNode* right = at < parent->ItemCount() ? parent->children[at + 1] : nullptr;
        if (left && left->ItemCount() == 2) {
            node->SetChild(1, node->children[0]);
            node->SetChild(0, left->children[2]);
            left->children[2] = nullptr;
            node->SetItem(0, parent->items[at - 1]);
            parent->SetItem(at - 1, left->items[1]);
            left->items[1] = nullptr;
            return;
        }
        if (right && right->ItemCount() == 2) {
            node->SetItem(0, parent->items[at]);
            node->SetChild(1, right->children[0]);
            parent->SetItem(at, right->items[0]);
            right->RemoveAt(0, 0);
            return;
        }
        if (left) {
            left->SetItem(1, parent->items[at - 1]);
            left->SetChild(2, node->children[0]);
            parent->RemoveAt(at - 1, at);
        } else {
            right->SetItem(1, right->items[0]);
            right->SetItem(0, parent->items[at]);
            right->SetChild(2, right->children[1]);
            right->SetChild(1, right->children[0]);
            right->SetChild(0, node->children[0]);
            parent->RemoveAt(at, at);
        }
        FreeNode(node);
        node = parent;
    }
}

}  // namespace velka
