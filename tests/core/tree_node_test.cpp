/*
 * Checks two kinds of tree: one whose nodes link directly to each other, and one where each node
 * owns a list of children. Small trees with one-letter names are built, and walks are turned into
 * strings so that a wrong step shows its position. The walks follow document order, in which a
 * parent comes before its children.
 */
#include "core/containers/tree_node.h"

#include <gtest/gtest.h>

#include <string>

#include "core/containers/list_tree_node.h"

namespace velka {
namespace {

class Node : public TreeNode {
public:
    explicit Node(char name) : name(name) {}
    char name;
};

char NameOf(const TreeNode* node) {
    // The cast is valid because these tests put nothing but Node objects into such trees. The '-'
    // for null is used as no node's name.
    return node ? static_cast<const Node*>(node)->name : '-';
}

// r(a(b c(d)) e(f))
struct Tree {
    Node r{'r'}, a{'a'}, b{'b'}, c{'c'}, d{'d'}, e{'e'}, f{'f'};
    Tree() {
        a.AppendTo(&r);
        e.AppendTo(&r);
        b.AppendTo(&a);
        // d joins c before c is placed in the tree, so a subtree can be assembled first and moved
        // in whole.
        d.AppendTo(&c);
        c.InsertAfter(&b);
        f.AppendTo(&e);
    }
};

TEST(TreeNode, WalksInPreOrder) {
    Tree t;
    std::string forward;
    for (TreeNode* n = &t.r; n; n = n->Next()) forward += NameOf(n);
    EXPECT_EQ(forward, "rabcdef");
    std::string backward;
    for (TreeNode* n = &t.f; n; n = n->Prev()) backward += NameOf(n);
    EXPECT_EQ(backward, "fedcbar");
    EXPECT_EQ(t.f.Next(), nullptr);
    EXPECT_EQ(NameOf(t.a.NextSkipChildren()), 'e');
    // d has no next sibling and neither has c, so the walk climbs to a and takes its sibling e.
    EXPECT_EQ(NameOf(t.d.NextSkipChildren()), 'e');
    // f is a first child, so the step goes up to e and back to its previous sibling a itself, not
    // to a's last descendant d.
    EXPECT_EQ(NameOf(t.f.PrevSkipAncestors()), 'a');
    EXPECT_EQ(t.b.PrevSkipAncestors(), nullptr);
    EXPECT_EQ(NameOf(t.r.FirstLeaf()), 'b');
    EXPECT_EQ(NameOf(t.a.LastLeaf()), 'd');
    EXPECT_EQ(NameOf(t.b.NextLeaf()), 'd');
    EXPECT_EQ(NameOf(t.d.NextLeaf()), 'f');
    EXPECT_EQ(t.f.NextLeaf(), nullptr);
    EXPECT_EQ(NameOf(t.f.PrevLeaf()), 'd');
    EXPECT_EQ(t.b.PrevLeaf(), nullptr);
}

TEST(TreeNode, DepthAncestryAndDocumentOrder) {
    Tree t;
    // Depth counts the node itself, so a root has 1 and d, below c, a and r, has 4.
    EXPECT_EQ(t.r.Depth(), 1);
    EXPECT_EQ(t.d.Depth(), 4);
    EXPECT_TRUE(t.a.IsAncestorOf(&t.d));
    // A node counts as its own ancestor, but it does not precede itself.
    EXPECT_TRUE(t.d.IsAncestorOf(&t.d));
    EXPECT_FALSE(t.d.IsAncestorOf(&t.a));
    EXPECT_FALSE(t.a.IsAncestorOf(nullptr));
    EXPECT_TRUE(t.a.Precedes(&t.b));
    EXPECT_FALSE(t.b.Precedes(&t.a));
    EXPECT_FALSE(t.b.Precedes(&t.b));
    EXPECT_TRUE(t.d.Precedes(&t.f));
    EXPECT_FALSE(t.f.Precedes(&t.d));
    EXPECT_TRUE(t.b.Precedes(&t.c));
    EXPECT_TRUE(t.r.Precedes(&t.f));
    Node other('o');
    // Nodes of separate trees have no order, so both directions answer false.
    EXPECT_FALSE(t.r.Precedes(&other));
    EXPECT_FALSE(other.Precedes(&t.r));
    EXPECT_FALSE(t.b.Precedes(&other));
}

TEST(TreeNode, UnlinksInsertsAndDetaches) {
    Tree t;
    t.a.Unlink();
    EXPECT_EQ(t.r.FirstChild(), &t.e);
    EXPECT_EQ(t.a.Parent(), nullptr);
    EXPECT_EQ(t.a.FirstChild(), &t.b);  // the subtree goes with it
    t.a.InsertBefore(&t.e);
    EXPECT_EQ(t.r.FirstChild(), &t.a);
    t.c.Unlink();
    EXPECT_EQ(t.a.LastChild(), &t.b);
    // c brings d along, which puts both behind f in the walk.
    t.c.InsertAfter(&t.e);
    EXPECT_EQ(t.r.LastChild(), &t.c);
    std::string order;
    for (TreeNode* n = &t.r; n; n = n->Next()) order += NameOf(n);
    EXPECT_EQ(order, "rabefcd");
    t.r.DetachChildren();
    EXPECT_EQ(t.r.FirstChild(), nullptr);
    EXPECT_EQ(t.a.Parent(), nullptr);
    EXPECT_EQ(t.a.NextSibling(), &t.e);  // siblings stay linked
    // Order is still known among former siblings, because it can be read from their links without
    // a parent.
    EXPECT_TRUE(t.a.Precedes(&t.c));
}

class ListNode : public ListTreeNode {
public:
    explicit ListNode(char name) : name(name) {}
    ~ListNode() override {
        // Child lists are stored inside the nodes, so a node leaves its parent's list and empties
        // its own before its memory goes away. Unlinking the first child makes the next one first,
        // which ends the loop.
        Unlink();
        while (ListLink* child = Children().First()) child->Unlink();
    }
    char name;
};

char NameOf(const ListTreeNode* node) {
    return node ? static_cast<const ListNode*>(node)->name : '-';
}

TEST(ListTreeNode, WalksLeavesAndNodes) {
    ListNode r('r'), a('a'), b('b'), c('c'), d('d'), e('e');
    a.AppendTo(&r.Children());
    e.AppendTo(&r.Children());
    b.AppendTo(&a.Children());
    c.AppendTo(&a.Children());
    d.AppendTo(&c.Children());
    EXPECT_EQ(d.Parent(), &c);
    EXPECT_EQ(r.Parent(), nullptr);
    // A list that belongs to no node gives its members no parent.
    ListHead plain;
    ListNode loose('l');
    loose.AppendTo(&plain);
    EXPECT_EQ(loose.Parent(), nullptr);
    std::string order;
    for (ListTreeNode* n = &r; n; n = n->Next()) order += NameOf(n);
    EXPECT_EQ(order, "rabcde");
    EXPECT_EQ(NameOf(r.FirstLeaf()), 'b');
    EXPECT_EQ(NameOf(r.LastLeaf()), 'e');
    // c has a child and is not a leaf, so the step from b goes on to d.
    EXPECT_EQ(NameOf(b.NextLeaf()), 'd');
    EXPECT_EQ(NameOf(d.NextLeaf()), 'e');
    EXPECT_EQ(e.NextLeaf(), nullptr);
    EXPECT_EQ(NameOf(e.PrevLeaf()), 'd');
    EXPECT_EQ(b.PrevLeaf(), nullptr);
}

}  // namespace
}  // namespace velka
