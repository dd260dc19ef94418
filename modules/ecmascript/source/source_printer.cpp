/*
 * Turns a function's syntax tree back into source text, either whole or only the statement on one
 * line. The statement and expression printers choose a format string for each node kind, and
 * Format walks it and calls back into them for child nodes, so the recursion runs through Format.
 * The Put methods drop text while printing is off and write the indentation owed before the first
 * text of a line. In one-line mode the same walk runs silently until a statement or case clause on
 * the wanted line switches printing on.
 */
#include "ecmascript/source/source_printer.h"

#include <cstdio>
#include <cstring>

#include "ecmascript/source/function_source.h"
#include "ecmascript/syntax/expression_node.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/statement_node.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Precedence levels: higher binds tighter.
constexpr int kLevelComma = 1;
// List items and initializers are printed at this level too, so a comma expression inside them (1
// is below 2) gets parentheses and is not read as two items.
constexpr int kLevelAssignment = 2;
constexpr int kLevelConditional = 3;
// Levels 4 to 13 belong to the two-sided operators in kOperators. With unary at 14, the operand of
// a minus that is itself a product (13) is put in parentheses, while a negated factor of a product
// is not.
constexpr int kLevelUnary = 14;
constexpr int kLevelPostfix = 15;
// A call ranks below a member access, so a call used as the object of one is put in parentheses:
// f().x prints as (f()).x. The same rule gives new (f())(), where the bare text would make f the
// constructor.
constexpr int kLevelCall = 16;
constexpr int kLevelMember = 17;

// Indexed by the operator code of a unary node, 0 to 4, so the order here must follow those codes.
constexpr const char* kUnarySymbols[] = {"+", "-", "~", "void ", "!"};

// The symbol is printed through %s, so characters such as "<", ">" and "%" in it are not taken as
// format directives.
struct OperatorText {
    const char* symbol;
    int level;
};
// Two-sided and compound-assignment operators by operator code (0 unused).
constexpr OperatorText kOperators[] = {
    {"", 0},      {"&", 8},   {"^", 7},    {"|", 6},     {"+", 12},   {"-", 12},
    {"*", 13},    {"/", 13},  {"%", 13},   {"<<", 11},   {">>", 11},  {">>>", 11},
    {"<", 10},    {">", 10},  {"<=", 10},  {">=", 10},   {" instanceof ", 10},
    {" in ", 10}, {"==", 9},  {"!=", 9},   {"===", 9},   {"!==", 9},  {"&&", 5},
    {"||", 4},
};

// The operator code is a direct index with no range check, so the order of kOperators and the
// codes must change together. Code 4, for example, gives "+" at level 12.
const OperatorText& OperatorOf(const ExpressionNode* node) {
    return kOperators[node->Operator()];
}

// A function expression may have no name; null is passed on and %L prints nothing for it, which
// gives "function (".
const InternedName* NameOf(const IdentifierNode* identifier) {
    return identifier ? identifier->variable->name : nullptr;
}

const char* IncrementText(const ExpressionNode* node) {
    return node->IsIncrement() ? "++" : "--";
}

// A property name that prints without quotes: letters, "_" and digits not
// in first position.
bool IsPlainName(const char16_t* name) {
    // An empty name would leave nothing before the colon, so it has to take the quoted form.
    if (!*name) return false;
    for (const char16_t* c = name; *c; ++c) {
        bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || *c == '_';
        bool digit = *c >= '0' && *c <= '9';
        // a1 is plain, but 1a is quoted, and so is a name with any other character, such as "$".
        if (!letter && !(digit && c != name)) return false;
    }
    return true;
}

// Whether the text of an expression begins with a function expression or an
// object literal, which at the start of a statement would read as a function
// declaration or a block.
bool BeginsLikeAStatement(const ExpressionNode* expression) {
    // Each step moves to the child whose text comes first, until a node kind settles the answer.
    // For {}.a + 1 the walk goes from the sum to the member access to the object literal and
    // answers true.
    while (expression) {
        switch (expression->Kind()) {
            case ExpressionKind::kFunctionExpression:
            case ExpressionKind::kObjectLiteral:
                return true;
            case ExpressionKind::kBinary:
            case ExpressionKind::kLogical:
            case ExpressionKind::kRelational:
            case ExpressionKind::kEquality:
            case ExpressionKind::kComma:
                expression = static_cast<const PairNode*>(expression)->left;
                break;
            case ExpressionKind::kConditional:
                expression = static_cast<const ConditionalNode*>(expression)->condition;
                break;
            case ExpressionKind::kCall:
                expression = static_cast<const CallNode*>(expression)->callee;
                break;
            case ExpressionKind::kCallElement:
                expression = static_cast<const CallElementNode*>(expression)->object;
                break;
            case ExpressionKind::kCallProperty:
                expression = static_cast<const CallPropertyNode*>(expression)->object;
                break;
            case ExpressionKind::kMember:
                expression = static_cast<const MemberNode*>(expression)->object;
                break;
            case ExpressionKind::kAssignElement:
                expression = static_cast<const AssignElementNode*>(expression)->object;
                break;
            case ExpressionKind::kAssignProperty:
                expression = static_cast<const AssignPropertyNode*>(expression)->object;
                break;
            case ExpressionKind::kCompoundAssignElement:
                expression = static_cast<const CompoundAssignElementNode*>(expression)->object;
                break;
            case ExpressionKind::kCompoundAssignProperty:
                expression = static_cast<const CompoundAssignPropertyNode*>(expression)->object;
                break;
            case ExpressionKind::kIncrementElement:
                // A prefix form begins with ++ or --, so what its operand begins with no longer
                // matters.
                if (expression->IsPrefix()) return false;
                expression = static_cast<const IncrementElementNode*>(expression)->object;
                break;
            case ExpressionKind::kIncrementProperty:
                if (expression->IsPrefix()) return false;
                expression = static_cast<const IncrementPropertyNode*>(expression)->object;
                break;
            default:
                return false;
        }
    }
    return false;
}

}  // namespace

// Target line -1 prints from the start; any other value keeps printing off until that line is met.
// The first line owes its indentation like every later one, hence pending_ starts at indent.
SourcePrinter::SourcePrinter(StringValue* output, int32_t target_line, int indent)
    : output_(output), target_line_(target_line), printing_(target_line == -1), indent_(indent), pending_(indent) {}

// Writes the indentation owed at the start of a line. pending_ is the number of spaces still to
// write, and -1 once the line has text. Spaces go out in runs of at most 32, the length of the
// constant: 70 becomes 32, 32 and 6.
void SourcePrinter::PutPending() {
    if (pending_ > 0) {
        static const char kSpaces[] = "                                ";
        while (pending_ > 0) {
            int count = pending_ < 32 ? pending_ : 32;
            output_ = AppendAscii(output_, kSpaces, count);
            pending_ -= count;
        }
    }
    pending_ = -1;
}

void SourcePrinter::PutChars(const char16_t* chars, int count) {
    if (!printing_ || count == 0) return;
    PutPending();
    output_ = AppendChars(output_, chars, count);
}

// Empty text returns before PutPending, so an absent prefix or suffix does not use up the
// indentation that the next real text needs.
void SourcePrinter::PutAscii(const char* text, int count) {
    if (!printing_ || count == 0) return;
    PutPending();
    output_ = AppendAscii(output_, text, count);
}

// Walks the format and takes arguments strictly in order, with no check of count or type: "@"
// takes two numbers, each % directive except %% takes one argument. ">" and "<" move the
// indentation by two, a newline ends the line, and other characters are copied. Arguments are
// taken while printing is off too, so the list stays in step with the format during the silent
// walk. context and close belong to one call, so nested nodes do not disturb them.
void SourcePrinter::Format(const char* format, std::initializer_list<SourceArgument> arguments) {
    const SourceArgument* argument = arguments.begin();
    int context = 0;
    bool close = false;
    for (const char* f = format; *f; ++f) {
        switch (*f) {
            case '@': {
                int level = (argument++)->number;
                int outer = (argument++)->number;
                // An expression that binds looser than its surroundings needs parentheses: a sum
                // (12) as the operand of a product (13) gives 12 < 13 and opens one. The closing
                // one waits for the end of the format.
                if (level < outer) {
                    PutAscii("(", 1);
                    close = true;
                }
                // Child expressions printed by later %E and %R directives are measured against
                // this level; without an "@" they are measured against 0 and get no parentheses.
                context = level;
                break;
            }
            case '>':
                indent_ += 2;
                // When the line has no text yet, its owed indentation changes as well, so ">"
                // right after a newline already applies to the next line. On a started line only
                // later lines move.
                if (pending_ >= 0) pending_ += 2;
                break;
            case '<':
                indent_ -= 2;
                // The bound keeps the owed spaces from going below 0 when a label is printed at
                // indentation 0.
                if (pending_ >= 2) pending_ -= 2;
                break;
            case '\n':
                if (printing_) output_ = AppendAscii(output_, "\n", 1);
                // The spaces are only noted here, not written, so a following "<" can still take
                // two back for a closing brace, and an empty line gets no trailing spaces.
                pending_ = indent_;
                break;
            case '%': {
                char directive = *++f;
                if (directive == '%') {
                    PutAscii("%", 1);
                    break;
                }
                const SourceArgument& value = *argument++;
                switch (directive) {
                    case 'L':
                        if (auto* name = static_cast<const InternedName*>(value.pointer)) {
                            PutChars(name->Chars(), static_cast<int>(name->length));
                        }
                        break;
                    case 'E':
                        PrintExpression(static_cast<const ExpressionNode*>(value.pointer), context);
                        break;
                    case 'R':
                        // Asks for one level more, so an operand of equal level is put in
                        // parentheses. Binary operators use it on the right: a - (b - c) keeps its
                        // parentheses because 12 < 13, while (a - b) - c prints without them.
                        PrintExpression(static_cast<const ExpressionNode*>(value.pointer), context + 1);
                        break;
                    case 'O': {
                        // The object before a dot: a number's text would take
                        // the dot as its decimal point.
                        auto* object = static_cast<const ExpressionNode*>(value.pointer);
                        bool number = object->Kind() == ExpressionKind::kLiteral &&
                                      static_cast<const LiteralNode*>(object)->value.IsNumber();
                        // The member access x of the number 5 prints as (5).x.
                        if (number) PutAscii("(", 1);
                        PrintExpression(object, context);
                        if (number) PutAscii(")", 1);
                        break;
                    }
                    case 'A':
                        // Items are chained through next. A comma expression as an argument is put
                        // in parentheses, so f((a, b)) stays a call with one argument.
                        for (auto* item = static_cast<const ExpressionNode*>(value.pointer); item; item = item->next) {
                            PrintExpression(item, kLevelAssignment);
                            if (item->next) PutAscii(", ", 2);
                        }
                        break;
                    case 'B':
                        for (auto* item = static_cast<const StatementNode*>(value.pointer); item; item = item->next) {
                            PrintStatement(item);
                        }
                        break;
                    case 'S':
                        PrintStatement(static_cast<const StatementNode*>(value.pointer));
                        break;
                    case 'u': {
                        auto* text = static_cast<const char16_t*>(value.pointer);
                        int length = 0;
                        while (text[length]) ++length;
                        PutChars(text, length);
                        break;
                    }
                    case 'd': {
                        // The longest 32-bit number, -2147483648, takes 11 characters and the
                        // terminator.
                        char digits[16];
                        PutAscii(digits, std::snprintf(digits, sizeof digits, "%d", value.number));
                        break;
                    }
                    case 's': {
                        auto* text = static_cast<const char*>(value.pointer);
                        PutAscii(text, static_cast<int>(std::strlen(text)));
                        break;
                    }
                }
                break;
            }
            default:
                PutAscii(f, 1);
                break;
        }
    }
    if (close) PutAscii(")", 1);
}

// Prints header, parameters, declared functions and body in that order. With a target line, the
// header and braces go through the same calls but are dropped, because printing is still off.
void SourcePrinter::PrintFunction(const FunctionInfo* function) {
    Format("function %L(", {NameOf(function->name)});
    bool first = true;
    for (const NameLink* link = function->variables; link; link = link->next) {
        // The variables list also holds names that are not parameters; those are skipped, and the
        // parameters keep the order of the list.
        if (link->identifier->variable->Kind() != VariableKind::kParameter) continue;
        if (!first) PutAscii(",", 1);
        Format("%L", {NameOf(link->identifier)});
        first = false;
    }
    Format(")\n{>\n", {});
    // With a target line the declared functions are not searched, so only statements of this
    // function itself can match.
    if (target_line_ == -1) {
        for (const FunctionInfo* nested = function->declared_functions; nested; nested = nested->next_sibling) {
            // The inner printer takes over the output string and the current indentation, and its
            // result must be taken back because appending may replace the string. It ends with a
            // newline, and this printer still owes the indentation set after the opening brace, so
            // the next statement lines up.
            SourcePrinter inner(output_, -1, indent_);
            inner.PrintFunction(nested);
            output_ = inner.Output();
        }
    }
    Format("%B<}\n", {function->body ? function->body->statements : nullptr});
}

// Prints one statement, or, with a target line, looks for the one to print. While printing is off
// it still visits the statement's children, which is how a statement deep inside a block is
// reached. Once the target prints, its sub-statements return at once: for an if on the target line
// only "if (a)" and its else come out.
void SourcePrinter::PrintStatement(const StatementNode* statement) {
    int saved_indent = indent_;
    bool alone = false;
    if (target_line_ != -1) {
        // Only the statement of the target line prints, without the
        // statements inside it.
        if (printing_) return;
        if (statement && statement->line == target_line_) alone = BeginTargetStatement();
    }
    if (!statement) {
        // A null statement stands for an empty one and prints as a block, so a loop or branch
        // without a body still has one in the text.
        Format("{}\n", {});
        return;
    }
    PrintStatementKind(statement);
    if (alone) EndTargetStatement(saved_indent);
}

bool SourcePrinter::BeginTargetStatement() {
    printing_ = true;
    target_line_ = -2;
    indent_ = 0;
    pending_ = 0;
    return true;
}

// Puts back the indentation of the surrounding statements, so that their later "<" steps balance.
// target_line_ stays at -2, so nothing prints after this.
void SourcePrinter::EndTargetStatement(int saved_indent) {
    printing_ = false;
    indent_ = saved_indent;
}

void SourcePrinter::PrintStatementKind(const StatementNode* statement) {
    switch (statement->kind) {
        case StatementKind::kBlock:
            // The statements end with a newline, so "<" comes at the start of a line and takes
            // back two owed spaces, which puts the closing brace under the opening one.
            Format("{\n>%B<}\n", {static_cast<const BlockStatement*>(statement)->statements});
            break;
        case StatementKind::kIf: {
            auto* node = static_cast<const IfStatement*>(statement);
            if (node->else_statement) {
                // Each %S ends its own line, so "<" moves the else back under the if before its
                // text is written.
                Format("if (%E)\n>%S<else\n>%S<", {node->condition, node->then_statement, node->else_statement});
            } else {
                Format("if (%E)\n>%S<", {node->condition, node->then_statement});
            }
            break;
        }
        case StatementKind::kWhile: {
            auto* node = static_cast<const WhileStatement*>(statement);
            if (node->test_first) {
                Format("while (%E)\n>%S<", {node->condition, node->body});
            } else {
                Format("do\n>%S<while (%E);\n", {node->body, node->condition});
            }
            break;
        }
        case StatementKind::kFor: {
            auto* node = static_cast<const ForStatement*>(statement);
            Format(node->declares ? "for (var " : "for (", {});
            // While the flag is set, PrintExpression puts each "in" operator in parentheses; bare,
            // it would make the loop read as a for-in. It must be cleared before the condition and
            // the body, where a bare "in" is allowed.
            in_for_init_ = true;
            Format("%E", {node->init});
            in_for_init_ = false;
            // A missing condition or update is a null expression and prints nothing, so an endless
            // loop comes out as "for (;;)".
            Format(";%E;%E)\n>%S<", {node->condition, node->update, node->body});
            break;
        }
        case StatementKind::kForIn: {
            auto* node = static_cast<const ForInStatement*>(statement);
            bool declares = node->target->Kind() == ExpressionKind::kVarDecl;
            Format(declares ? "for (var %E in %E)\n>%S<" : "for (%E in %E)\n>%S<",
                   {node->target, node->collection, node->body});
            break;
        }
        case StatementKind::kBreak:
            // Without a label %L prints nothing and the text is "break ;", which still compiles.
            Format("break %L;\n", {static_cast<const JumpStatement*>(statement)->label});
            break;
        case StatementKind::kContinue:
            Format("continue %L;\n", {static_cast<const JumpStatement*>(statement)->label});
            break;
        case StatementKind::kGoto:
            Format("goto %L;\n", {static_cast<const JumpStatement*>(statement)->label});
            break;
        case StatementKind::kReturn:
            Format("return %E;\n", {static_cast<const ReturnStatement*>(statement)->value});
            break;
        case StatementKind::kWith: {
            auto* node = static_cast<const WithStatement*>(statement);
            Format("with (%E)\n>%S<", {node->object, node->body});
            break;
        }
        case StatementKind::kLabelled: {
            auto* node = static_cast<const LabelledStatement*>(statement);
            // Moves the label two columns left of its statement: at indentation 4 the label starts
            // at column 2 and the body is back at 4.
            Format("<%L:\n>%S", {node->label, node->body});
            break;
        }
        case StatementKind::kThrow:
            Format("throw %E;\n", {static_cast<const ThrowStatement*>(statement)->value});
            break;
        case StatementKind::kTry: {
            auto* node = static_cast<const TryStatement*>(statement);
            Format("try\n>%S<", {node->block});
            if (node->catch_clause) {
                Format("catch (%L)\n>%S<", {node->catch_clause->name, node->catch_clause->block});
            }
            // A try without catch has a finally block, even an empty one (no node).
            if (node->finally_block || !node->catch_clause) Format("finally\n>%S<", {node->finally_block});
            break;
        }
        // Prints nothing here, because the clause is written as part of its try statement.
        case StatementKind::kCatch:
            break;
        case StatementKind::kSwitch:
            // Here ">" follows the brace on a started line, so it takes effect with the newline,
            // and the clauses stand two columns in.
            Format("switch (%E)\n{>\n", {static_cast<const SwitchStatement*>(statement)->discriminant});
            PrintCaseClauses(statement);
            Format("<}\n", {});
            break;
        case StatementKind::kExpression: {
            // An expression that would read as a declaration or a block is
            // put in parentheses, so that the text compiles again.
            const ExpressionNode* expression = static_cast<const ExpressionStatement*>(statement)->expression;
            // A call on a function expression, for instance, is wrapped whole; without the
            // parentheses the text would begin with the word function and be read as a
            // declaration.
            Format(BeginsLikeAStatement(expression) ? "(%E);\n" : "%E;\n", {expression});
            break;
        }
        case StatementKind::kVar:
            Format("var %A;\n", {static_cast<const VarStatement*>(statement)->declarations});
            break;
    }
}

// Prints the clauses of a switch in source order. A clause is not a statement node, so the search
// for the target line has to be repeated here. If the switch itself is the target, printing is
// already on: the case headers appear with it, but their statements are held back by
// PrintStatement.
void SourcePrinter::PrintCaseClauses(const StatementNode* statement) {
    auto* node = static_cast<const SwitchStatement*>(statement);
    for (const CaseClause* clause = node->first_clause; clause; clause = clause->next) {
        const StatementNode* body = clause->statements ? clause->statements->statements : nullptr;
        int saved_indent = indent_;
        bool on_target = target_line_ >= 0 && !printing_ && clause->line == target_line_;
        if (on_target) {
            BeginTargetStatement();
            // Only the header, such as "case 1:", belongs to the target line; the statements of
            // the clause are left out.
            body = nullptr;
        }
        // The default clause is known by its pointer and not by a missing test, and it prints at
        // its own place among the cases, which matters for falling through.
        if (clause == node->default_clause) {
            Format(body ? "default:\n>%B<" : "default:\n", {body});
        } else {
            Format(body ? "case %E:\n>%B<" : "case %E:\n", {clause->test, body});
        }
        if (on_target) EndTargetStatement(saved_indent);
    }
}

// Prints the properties in list order on one line, with a separator after all but the last.
void SourcePrinter::PrintObjectLiteral(const ExpressionNode* expression) {
    PutAscii("{", 1);
    for (const PropertyInit* property = static_cast<const ObjectLiteralNode*>(expression)->properties; property;
         property = property->next) {
        if (!property->name) {
            // A property without a name is keyed by its index. The outer level 0 means that no
            // parentheses open around the value as a whole, but the context of 2 still wraps a
            // comma expression, which would otherwise end the property early.
            Format("%d : @%E", {property->index, kLevelAssignment, 0, property->value});
        } else if (IsPlainName(property->name)) {
            Format("%u : @%E", {property->name, kLevelAssignment, 0, property->value});
        } else {
            Format("\"%u\" : @%E", {property->name, kLevelAssignment, 0, property->value});
        }
        if (property->next) PutAscii(", ", 2);
    }
    PutAscii("}", 1);
}

// Prints an expression; c is the level its surroundings ask for, and most kinds hand it to "@" to
// decide on parentheses.
void SourcePrinter::PrintExpression(const ExpressionNode* expression, int c) {
    // Nothing of an expression is kept while printing is off.
    if (!expression || !printing_) return;
    switch (expression->Kind()) {
        // A hole in an array has no text; the separators that %A writes around it mark its place,
        // as in [1, , 2].
        case ExpressionKind::kElision:
            break;
        case ExpressionKind::kIdentifier:
            Format("%L", {NameOf(static_cast<const IdentifierNode*>(expression))});
            break;
        case ExpressionKind::kDelete:
            Format("@delete %E", {kLevelUnary, c, static_cast<const OperandNode*>(expression)->operand});
            break;
        case ExpressionKind::kTypeof:
            Format("@typeof %E", {kLevelUnary, c, static_cast<const OperandNode*>(expression)->operand});
            break;
        case ExpressionKind::kUnary:
            // The space after the symbol matters: a minus applied to a minus prints as "- - x",
            // whereas without it the two would join into a decrement.
            Format("@%s %E", {kLevelUnary, c, kUnarySymbols[expression->Operator()],
                              static_cast<const OperandNode*>(expression)->operand});
            break;
        case ExpressionKind::kThis:
            PutAscii("this", 4);
            break;
        case ExpressionKind::kIncrementName: {
            auto* node = static_cast<const IncrementNameNode*>(expression);
            bool prefix = node->IsPrefix();
            // One format serves both forms: the symbol goes before or after the name and the other
            // place gets empty text. Prefix ranks as unary, 14, and postfix as 15.
            Format("@%s%L%s", {prefix ? kLevelUnary : kLevelPostfix, c, prefix ? IncrementText(node) : "",
                               NameOf(node->target), prefix ? "" : IncrementText(node)});
            break;
        }
        case ExpressionKind::kIncrementElement: {
            auto* node = static_cast<const IncrementElementNode*>(expression);
            bool prefix = node->IsPrefix();
            Format("@%s%E[%E]%s", {prefix ? kLevelUnary : kLevelPostfix, c, prefix ? IncrementText(node) : "",
                                   node->object, node->index, prefix ? "" : IncrementText(node)});
            break;
        }
        case ExpressionKind::kIncrementProperty: {
            auto* node = static_cast<const IncrementPropertyNode*>(expression);
            bool prefix = node->IsPrefix();
            Format("@%s%O.%L%s", {prefix ? kLevelUnary : kLevelPostfix, c, prefix ? IncrementText(node) : "",
                                  node->object, node->name, prefix ? "" : IncrementText(node)});
            break;
        }
        case ExpressionKind::kBinary:
        case ExpressionKind::kLogical:
        case ExpressionKind::kRelational:
        case ExpressionKind::kEquality: {
            auto* node = static_cast<const PairNode*>(expression);
            const OperatorText& op = OperatorOf(node);
            // Concerns only "in" within the first part of a for statement, also when it is nested
            // inside another expression there.
            bool in_operator = in_for_init_ && node->Kind() == ExpressionKind::kRelational && node->Operator() == kOpIn;
            if (in_operator) PutAscii("(", 1);
            // The parentheses are already written by hand in the "in" case, so the outer level is
            // given as 0 to keep "@" from adding a second pair. Otherwise the left operand is
            // printed at the operator's own level and the right one a level higher, which keeps
            // left-to-right grouping.
            Format("@%E %s %R", {op.level, in_operator ? 0 : c, node->left, op.symbol, node->right});
            if (in_operator) PutAscii(")", 1);
            break;
        }
        case ExpressionKind::kComma: {
            auto* node = static_cast<const PairNode*>(expression);
            // Both sides use the comma's own level, so a, (b, c) prints as a, b, c; the order of
            // evaluation and the result are the same.
            Format("@%E, %E", {kLevelComma, c, node->left, node->right});
            break;
        }
        case ExpressionKind::kConditional: {
            auto* node = static_cast<const ConditionalNode*>(expression);
            // The condition is printed one level higher, so a conditional inside it keeps its
            // parentheses. One in the last branch needs none, since a ? b : c ? d : e already
            // groups to the right.
            Format("@%R ? %E : %E", {kLevelConditional, c, node->condition, node->then_value, node->else_value});
            break;
        }
        case ExpressionKind::kNew: {
            auto* node = static_cast<const NewNode*>(expression);
            // The argument parentheses are written even when there are no arguments, so new A and
            // new A() both print as new A().
            Format("@new %E(%A)", {kLevelMember, c, node->constructor, node->arguments});
            break;
        }
        case ExpressionKind::kCall: {
            auto* node = static_cast<const CallNode*>(expression);
            // The callee is printed at the call level itself, so chained calls such as f()() need
            // no parentheses.
            Format("@%E(%A)", {kLevelCall, c, node->callee, node->arguments});
            break;
        }
        case ExpressionKind::kCallElement: {
            auto* node = static_cast<const CallElementNode*>(expression);
            Format("@%E[%E](%A)", {kLevelCall, c, node->object, node->index, node->arguments});
            break;
        }
        case ExpressionKind::kCallProperty: {
            auto* node = static_cast<const CallPropertyNode*>(expression);
            Format("@%O.%L(%A)", {kLevelCall, c, node->object, node->name, node->arguments});
            break;
        }
        case ExpressionKind::kMember: {
            auto* node = static_cast<const MemberNode*>(expression);
            if (node->index) {
                // The index is measured against the member level as well, so a[i + 1] prints as
                // a[(i + 1)]; the extra pair does not change the meaning.
                Format("@%E[%E]", {kLevelMember, c, node->object, node->index});
            } else {
                Format("@%O.%L", {kLevelMember, c, node->object, node->name});
            }
            break;
        }
        case ExpressionKind::kFunctionExpression: {
            bool parenthesise = c > kLevelMember;
            if (parenthesise) PutAscii("(", 1);
            // Target -1 prints the function whole, even when the expression belongs to a single
            // target statement. The text is built in a separate string starting at column 0, so
            // its lines do not follow the indentation around it.
            StringValue* text =
                RegenerateFunction(static_cast<const FunctionExpressionNode*>(expression)->function, nullptr, -1);
            // AppendString goes past the Put methods, so the owed indentation has to be written
            // first. The function text ends with a newline and pending_ stays -1, so what follows,
            // such as a semicolon, begins at column 0 of the next line.
            PutPending();
            output_ = AppendString(output_, text, static_cast<int>(text->length));
            if (parenthesise) PutAscii(")", 1);
            break;
        }
        case ExpressionKind::kLiteral:
            // AppendValueSource writes straight to the output as well and knows nothing of owed
            // indentation.
            PutPending();
            output_ = AppendValueSource(static_cast<const LiteralNode*>(expression)->value, output_);
            break;
        case ExpressionKind::kRegExpLiteral:
            Format("%u", {static_cast<const RegExpLiteralNode*>(expression)->text});
            break;
        case ExpressionKind::kAssignName: {
            auto* node = static_cast<const AssignNameNode*>(expression);
            // The value is printed at the assignment's own level, so a = b = c needs no
            // parentheses, while a comma expression as the value gets them.
            Format("@%E = %E", {kLevelAssignment, c, node->target, node->value});
            break;
        }
        case ExpressionKind::kAssignArray: {
            auto* node = static_cast<const AssignArrayNode*>(expression);
            Format("@%E = %E", {kLevelAssignment, c, node->target, node->value});
            break;
        }
        case ExpressionKind::kAssignElement: {
            auto* node = static_cast<const AssignElementNode*>(expression);
            Format("@%E[%E] = %E", {kLevelAssignment, c, node->object, node->index, node->value});
            break;
        }
        case ExpressionKind::kAssignProperty: {
            auto* node = static_cast<const AssignPropertyNode*>(expression);
            Format("@%O.%L = %E", {kLevelAssignment, c, node->object, node->name, node->value});
            break;
        }
        case ExpressionKind::kCompoundAssignName: {
            auto* node = static_cast<const CompoundAssignNameNode*>(expression);
            // The table holds the bare operator, so the format adds the equals sign: "+" becomes
            // "+=".
            Format("@%L %s= %E", {kLevelAssignment, c, NameOf(node->target), OperatorOf(node).symbol, node->value});
            break;
        }
        case ExpressionKind::kCompoundAssignElement: {
            auto* node = static_cast<const CompoundAssignElementNode*>(expression);
            Format("@%E[%E] %s= %E",
                   {kLevelAssignment, c, node->object, node->index, OperatorOf(node).symbol, node->value});
            break;
        }
        case ExpressionKind::kCompoundAssignProperty: {
            auto* node = static_cast<const CompoundAssignPropertyNode*>(expression);
            Format("@%O.%L %s= %E",
                   {kLevelAssignment, c, node->object, node->name, OperatorOf(node).symbol, node->value});
            break;
        }
        case ExpressionKind::kArrayLiteral: {
            // A hole at the end needs a comma of its own: the last comma of
            // a literal is no element ([1, ,] has two places, [1, ] one).
            const ExpressionNode* last = static_cast<const ArrayLiteralNode*>(expression)->elements;
            while (last && last->next) last = last->next;
            bool hole_last = last && last->Kind() == ExpressionKind::kElision;
            // A single hole gives an empty list text and the added comma, [,], which has one place
            // as the tree does.
            Format(hole_last ? "[%A,]" : "[%A]", {static_cast<const ArrayLiteralNode*>(expression)->elements});
            break;
        }
        case ExpressionKind::kObjectLiteral:
            PrintObjectLiteral(expression);
            break;
        case ExpressionKind::kVarDecl: {
            auto* node = static_cast<const VarDeclNode*>(expression);
            if (node->initializer) {
                // The context of 2 wraps a comma expression used as initializer; bare, its second
                // part would read as another declared variable.
                Format("%L = @%E", {NameOf(node->variable), kLevelAssignment, 0, node->initializer});
            } else {
                Format("%L", {NameOf(node->variable)});
            }
            break;
        }
        case ExpressionKind::kVarDeclList: {
            auto* node = static_cast<const PairNode*>(expression);
            // Handles declarations joined as a pair of nodes; a longer list is a pair whose side
            // is again such a pair, and the recursion puts ", " between all of them.
            Format("%E, %E", {node->left, node->right});
            break;
        }
    }
}

}  // namespace velka
