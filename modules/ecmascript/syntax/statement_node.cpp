/*
 * Checks for-in targets and links switch clauses in source order.
 */
#include "ecmascript/syntax/statement_node.h"

#include "core/status.h"
#include "ecmascript/syntax/expression_node.h"
#include "ecmascript/syntax/syntax_error_status.h"

namespace velka {

ForInStatement::ForInStatement(ExpressionNode* target_node, ExpressionNode* object, StatementNode* loop_body,
                               std::int32_t node_line)
    : StatementNode(StatementKind::kForIn, node_line), target(target_node), collection(object), body(loop_body) {
    // Runs after the members are set; the arena still holds the node's memory when this throws.
    if (!target->HasCategory(kCategoryForInTarget)) ThrowStatus(kStatusSyntaxError);
}

void AppendCaseClause(SwitchStatement* statement, CaseClause* clause) {
    if (statement->last_clause)
        statement->last_clause->next = clause;
    else
        statement->first_clause = clause;
    // A null last_clause means an empty list, so the first clause becomes both ends.
    statement->last_clause = clause;
}

void AppendDefaultClause(SwitchStatement* statement, CaseClause* clause) {
    // The default clause also stays in the list, keeping its place among the cases.
    statement->default_clause = clause;
    AppendCaseClause(statement, clause);
}

}  // namespace velka
