#pragma once

#include "ecmascript/lexer/token_value.h"

namespace velka {

class BlockStatement;
class CatchClause;
class ExpressionNode;
class StatementNode;
class SwitchStatement;
struct PropertyInit;

// One entry of the parser's value stack (8 bytes): a token's value, a node,
// a list, or a small count or operator code.
union ParseValue {
    TokenValue token;
    StatementNode* statement;
    BlockStatement* block;
    CatchClause* catch_clause;
    SwitchStatement* switch_statement;
    ExpressionNode* expression;
    PropertyInit* property;
    const char16_t* text;
    int integer;
};

static_assert(sizeof(ParseValue) == 8);

}  // namespace velka
