/*
 * Turns singly linked lists around in place through one template that the four overloads share,
 * allocating nothing.
 */
#include "ecmascript/syntax/syntax_lists.h"

#include "ecmascript/syntax/expression_node.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/statement_node.h"

namespace velka {

namespace {

template <typename Node>
Node* Reverse(Node* first) {
    Node* reversed = nullptr;
    while (first) {
        // Saved before the link is overwritten, or the rest of the list would be lost: a, b, c
        // becomes a; then b, a; then c, b, a.
        Node* following = static_cast<Node*>(first->next);
        first->next = reversed;
        reversed = first;
        first = following;
    }
    return reversed;
}

}  // namespace

StatementNode* ReverseList(StatementNode* first) {
    return Reverse(first);
}

ExpressionNode* ReverseList(ExpressionNode* first) {
    return Reverse(first);
}

PropertyInit* ReverseList(PropertyInit* first) {
    return Reverse(first);
}

NameLink* ReverseList(NameLink* first) {
    return Reverse(first);
}

}  // namespace velka
