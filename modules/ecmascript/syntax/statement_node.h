/*
 * Defines the statement half of the syntax tree as plain nodes that hold pointers to their parts.
 * Code that walks the tree reads a node's kind and casts to the matching class, as there are no
 * virtual functions. Sibling statements are chained through the base class, while switch clauses
 * are separate records with a chain of their own. The nodes do not free what they point to.
 */
#pragma once

#include <cstdint>

namespace velka {

class ExpressionNode;
struct InternedName;
struct CaseClause;
struct FunctionInfo;

// The constructors below pair each value with its class; a value that does not match the class
// would make a walker cast to the wrong type.
enum class StatementKind : std::uint8_t {
    kBlock = 0,
    kIf = 1,
    kWhile = 2,
    kFor = 3,
    kForIn = 4,
    // Break, continue and goto must stay consecutive and in this order: the dumper subtracts
    // kBreak to index its table of jump words.
    kBreak = 5,
    kContinue = 6,
    kGoto = 7,
    kReturn = 8,
    kWith = 9,
    kLabelled = 10,
    kThrow = 11,
    kTry = 12,
    kCatch = 13,
    kSwitch = 14,
    kExpression = 15,
    kVar = 16,
};

// Base of every statement of the syntax tree. Statements live in the syntax
// arena; lists of them are linked through `next`.
class StatementNode {
public:
    StatementKind kind;
    // Set when the statement joins a list; a null ends the list.
    StatementNode* next = nullptr;
    // The value is -1 for labelled, try and catch nodes, whose constructors take no line.
    std::int32_t line;

protected:
    // Protected, so that a node is made through a derived class that supplies the right kind.
    StatementNode(StatementKind node_kind, std::int32_t node_line) : kind(node_kind), line(node_line) {}
};

class BlockStatement final : public StatementNode {
public:
    // A function body carries the lines of its braces; plain blocks have -1.
    BlockStatement(StatementNode* body, std::int32_t start_line, std::int32_t finish_line)
        : StatementNode(StatementKind::kBlock, start_line), statements(body), end_line(finish_line) {}

    // First statement of the chain; null for an empty block.
    StatementNode* statements;
    std::int32_t end_line;
};

class IfStatement final : public StatementNode {
public:
    IfStatement(ExpressionNode* test, StatementNode* then_part, StatementNode* else_part, std::int32_t node_line)
        : StatementNode(StatementKind::kIf, node_line), condition(test), then_statement(then_part),
          else_statement(else_part) {}

    ExpressionNode* condition;
    StatementNode* then_statement;
    // A null branch is dumped as a dash, which sets it apart from an empty block.
    StatementNode* else_statement;
};

class WhileStatement final : public StatementNode {
public:
    WhileStatement(ExpressionNode* test, StatementNode* loop_body, bool tests_first, std::int32_t node_line)
        : StatementNode(StatementKind::kWhile, node_line), condition(test), body(loop_body),
          test_first(tests_first) {}

    ExpressionNode* condition;
    StatementNode* body;
    bool test_first;  // true for while, false for do-while
};

class ForStatement final : public StatementNode {
public:
    ForStatement(ExpressionNode* init_part, ExpressionNode* test, ExpressionNode* update_part,
                 StatementNode* loop_body, bool declares_vars, std::int32_t node_line)
        : StatementNode(StatementKind::kFor, node_line), init(init_part), condition(test),
          update(update_part), body(loop_body), declares(declares_vars) {}

    // The dumper accepts a null in any of the three clauses and writes a dash, so positions stay
    // readable.
    ExpressionNode* init;
    ExpressionNode* condition;
    ExpressionNode* update;
    StatementNode* body;
    bool declares;  // the init clause is a var list
};

class ForInStatement final : public StatementNode {
public:
    // Throws the syntax-error status when the target is neither a reference
    // nor a variable declaration.
    ForInStatement(ExpressionNode* target_node, ExpressionNode* object, StatementNode* loop_body,
                   std::int32_t node_line);

    // Holds an expression that passed the constructor's category check, so walkers need not test
    // it again.
    ExpressionNode* target;
    ExpressionNode* collection;
    StatementNode* body;
};

// Base of break, continue and goto: a label (interned name) or none.
class JumpStatement : public StatementNode {
public:
    // Null when the jump names no label; test it before use.
    InternedName* label;

protected:
    JumpStatement(StatementKind jump_kind, InternedName* target_label, std::int32_t node_line)
        : StatementNode(jump_kind, node_line), label(target_label) {}
};

class BreakStatement final : public JumpStatement {
public:
    BreakStatement(InternedName* target_label, std::int32_t node_line)
        : JumpStatement(StatementKind::kBreak, target_label, node_line) {}
};

class ContinueStatement final : public JumpStatement {
public:
    ContinueStatement(InternedName* target_label, std::int32_t node_line)
        : JumpStatement(StatementKind::kContinue, target_label, node_line) {}
};

class GotoStatement final : public JumpStatement {
public:
    GotoStatement(InternedName* target_label, std::int32_t node_line)
        : JumpStatement(StatementKind::kGoto, target_label, node_line) {}
};

class ReturnStatement final : public StatementNode {
public:
    ReturnStatement(ExpressionNode* result, std::int32_t node_line)
        : StatementNode(StatementKind::kReturn, node_line), value(result) {}

    // Null for a return without a value, which the dumper prints as (return).
    ExpressionNode* value;
};

class WithStatement final : public StatementNode {
public:
    WithStatement(ExpressionNode* scope_object, StatementNode* with_body, std::int32_t node_line)
        : StatementNode(StatementKind::kWith, node_line), object(scope_object), body(with_body) {}

    ExpressionNode* object;
    StatementNode* body;
};

class LabelledStatement final : public StatementNode {
public:
    LabelledStatement(InternedName* statement_label, StatementNode* labelled)
        : StatementNode(StatementKind::kLabelled, -1), label(statement_label), body(labelled) {}

    InternedName* label;
    StatementNode* body;
};

class ThrowStatement final : public StatementNode {
public:
    ThrowStatement(ExpressionNode* thrown, std::int32_t node_line)
        : StatementNode(StatementKind::kThrow, node_line), value(thrown) {}

    ExpressionNode* value;
};

// Derives from StatementNode so that walkers can treat the clause like any other child of a try.
class CatchClause final : public StatementNode {
public:
    CatchClause(InternedName* variable, StatementNode* handler)
        : StatementNode(StatementKind::kCatch, -1), name(variable), block(handler) {}

    InternedName* name;
    StatementNode* block;
};

class TryStatement final : public StatementNode {
public:
    TryStatement(StatementNode* protected_block, CatchClause* handler, StatementNode* final_block)
        : StatementNode(StatementKind::kTry, -1), block(protected_block), catch_clause(handler),
          finally_block(final_block) {}

    StatementNode* block;
    // Either this or the finally block may be null. With an empty try block and an empty finally
    // block alone, the dump reads (try {} - {}).
    CatchClause* catch_clause;
    StatementNode* finally_block;
};

// Clauses are added through AppendCaseClause and AppendDefaultClause, which keep the three clause
// pointers in step.
class SwitchStatement final : public StatementNode {
public:
    SwitchStatement(ExpressionNode* value, std::int32_t node_line)
        : StatementNode(StatementKind::kSwitch, node_line), discriminant(value) {}

    ExpressionNode* discriminant;
    CaseClause* first_clause = nullptr;
    // Lets a clause be appended without walking the list; null exactly while no clause has been
    // appended.
    CaseClause* last_clause = nullptr;
    // Points at a clause that is also in the list, so a walk from first_clause meets it in its
    // source position.
    CaseClause* default_clause = nullptr;
    SwitchStatement* enclosing = nullptr;  // only while parsing
};

class ExpressionStatement final : public StatementNode {
public:
    // Wraps an expression so that it can stand in a statement list; the line belongs to the
    // statement.
    ExpressionStatement(ExpressionNode* value, std::int32_t node_line)
        : StatementNode(StatementKind::kExpression, node_line), expression(value) {}

    ExpressionNode* expression;
};

class VarStatement final : public StatementNode {
public:
    // declarations: a VarDeclNode or a VarDeclListNode
    VarStatement(ExpressionNode* list, std::int32_t node_line)
        : StatementNode(StatementKind::kVar, node_line), declarations(list) {}

    ExpressionNode* declarations;
};

// One case or default clause of a switch; a plain record.
struct CaseClause {
    // A clause without statements differs from one holding an empty block, so check for null
    // before reading the block.
    BlockStatement* statements;  // null when the clause is empty
    ExpressionNode* test;        // null for default
    // Starts at -1, which no valid position in a sequence can equal.
    std::int32_t code_position = -1;
    // Belongs to the clause chain, not to the statement chain of StatementNode.
    CaseClause* next = nullptr;
    std::int32_t line;
};

// Links the clause after the switch's last clause.
void AppendCaseClause(SwitchStatement* statement, CaseClause* clause);

// Records the clause as the default and appends it in source order.
void AppendDefaultClause(SwitchStatement* statement, CaseClause* clause);

}  // namespace velka
