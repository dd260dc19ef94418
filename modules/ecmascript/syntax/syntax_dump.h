#pragma once

#include <string>

namespace velka {

class ExpressionNode;
class StatementNode;
struct FunctionInfo;

// Compact one-line texts of syntax trees, for tests and diagnostics:
// statements and expressions as prefix forms ("(if a (= b 1) -)"), names as
// themselves, numbers in %g form, strings in double quotes.
std::string DumpStatements(const StatementNode* first);
std::string DumpExpression(const ExpressionNode* expression);

// A function record and its nested records: "function#N name (flags ...)
// vars [name:slot:kind ...] body {...}", one record a line, nested ones
// indented by two spaces.
std::string DumpFunctionTree(const FunctionInfo* root);

}  // namespace velka
