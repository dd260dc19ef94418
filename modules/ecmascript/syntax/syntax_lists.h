#pragma once

namespace velka {

class ExpressionNode;
class StatementNode;
struct NameLink;
struct PropertyInit;

// Lists are built by prepending; these reverse one in place and answer its
// new first element (null stays null).
StatementNode* ReverseList(StatementNode* first);
ExpressionNode* ReverseList(ExpressionNode* first);
PropertyInit* ReverseList(PropertyInit* first);
NameLink* ReverseList(NameLink* first);

}  // namespace velka
