#pragma once

#include <cstdint>
#include <initializer_list>

namespace velka {

class ExpressionNode;
class StatementNode;
struct FunctionInfo;
struct StringValue;

// One argument of a source format: a node, name or text pointer, or a number.
struct SourceArgument {
    SourceArgument(const void* argument) : pointer(argument) {}
    SourceArgument(int argument) : number(argument) {}

    const void* pointer = nullptr;
    int number = 0;
};

// The printer of one regeneration: the output string, the target line (-1
// for everything), whether characters are kept, and the indentation.
//
// Format language (arguments taken in order): %L a name (nothing for null),
// %E an expression at the context precedence, %R an expression at one above
// it (the right side of a left-associative operator, which needs its
// parentheses when it binds equally), %O the object before a dot (as %E, a
// number in parentheses), %A an expression list at precedence 2
// separated by ", ", %B a statement list, %S a statement ("{}\n" for none),
// %u a terminated UTF-16 text, %d a number, %s a terminated 8-bit text, %%.
// @ takes the expression's precedence and the context precedence: when the
// first is lower the format is parenthesised, and it becomes the context of
// what follows. > and < indent and outdent by two; a newline makes the
// indentation pending for the next character.
class SourcePrinter {
public:
    SourcePrinter(StringValue* output, int32_t target_line, int indent);

    void Format(const char* format, std::initializer_list<SourceArgument> arguments);
    void PrintFunction(const FunctionInfo* function);
    void PrintStatement(const StatementNode* statement);
    void PrintExpression(const ExpressionNode* expression, int context);

    StringValue* Output() const { return output_; }

private:
    void PutChars(const char16_t* chars, int count);
    void PutAscii(const char* text, int count);
    void PutPending();
    void PrintStatementKind(const StatementNode* statement);
    // The statement of the target line prints from the left margin.
    bool BeginTargetStatement();
    void EndTargetStatement(int saved_indent);
    void PrintCaseClauses(const StatementNode* statement);
    void PrintObjectLiteral(const ExpressionNode* expression);

    StringValue* output_;
    int32_t target_line_;
    bool printing_;
    // While the first clause of a for statement prints: an in operator is
    // put in parentheses, so that it does not read as a for-in loop.
    bool in_for_init_ = false;
    int indent_;
    int pending_;
};

}  // namespace velka
