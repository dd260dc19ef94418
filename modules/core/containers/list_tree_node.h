#pragma once

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"

namespace velka {

// A list element with an embedded list of children. The parent of a node is
// the node whose child list the node is in; a node in no list, or in a list
// that is not a node's child list, has none.
class ListTreeNode : public ListLink {
public:
    ListTreeNode() : children_(this) {}

    ListHead& Children() { return children_; }
    const ListHead& Children() const { return children_; }
    ListTreeNode* Parent() const;
    ListTreeNode* FirstChild() const { return static_cast<ListTreeNode*>(children_.First()); }
    ListTreeNode* LastChild() const { return static_cast<ListTreeNode*>(children_.Last()); }
    ListTreeNode* NextSibling() const { return static_cast<ListTreeNode*>(ListLink::Next()); }
    ListTreeNode* PrevSibling() const { return static_cast<ListTreeNode*>(Prev()); }

    // Descend through first (last) children to a node without children.
    ListTreeNode* FirstLeaf();
    ListTreeNode* LastLeaf();
    // First leaf of the next sibling of the node or of its nearest ancestor
    // that has one; null at the end.
    ListTreeNode* NextLeaf() const;
    // Last leaf of the previous sibling of the node or of its nearest
    // ancestor that has one; null at the start.
    ListTreeNode* PrevLeaf() const;
    // The next node in pre-order, null at the end (ListLink::Next is the
    // next sibling).
    ListTreeNode* Next() const;

private:
    // A child list knows the node that embeds it.
    class ChildList : public ListHead {
    public:
        explicit ChildList(ListTreeNode* owner) : owner_(owner) {}
        ListTreeNode* Owner() const { return owner_; }

    private:
        ListTreeNode* owner_;
    };

    ListTreeNode* NextSkipChildren() const;

    ChildList children_;
};

}  // namespace velka
