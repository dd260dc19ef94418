/*
 * Writes syntax trees as compact parenthesised text. The three entry points each make a Dumper,
 * whose methods call one another down the tree and append to one shared string, which is then
 * returned. Statements and expressions print on one line with the operator or keyword first, and a
 * missing part usually shows as a dash so that positions stay fixed. The function tree prints one
 * line per record, and a function expression inside a body appears just as its number, which leads
 * to the record's line.
 */
#include "ecmascript/syntax/syntax_dump.h"

#include <cstdio>
#include <initializer_list>

#include "ecmascript/syntax/expression_node.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/statement_node.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Indexed by the node's operator number, so the order must match that numbering; delete and typeof
// have node kinds of their own and are not listed.
constexpr const char* kUnaryOperators[] = {"+", "-", "~", "void", "!"};
// Shared by binary, logical, relational and equality nodes and by compound assignments. The
// position is the operator number: 4 gives + and 11 gives >>>. Adding or moving an entry shifts
// those after it.
constexpr const char* kTwoOperandOperators[] = {"?",  "&",  "^",  "|",  "+",          "-",  "*",  "/",
                                                "%",  "<<", ">>", ">>>", "<",         ">",  "<=", ">=",
                                                "instanceof", "in", "==", "!=", "===", "!==", "&&", "||"};
// Indexed by the numeric value of VariableKind, so both must keep the same order.
constexpr const char* kVariableKinds[] = {"var", "function", "param", "temp", "temp-name", "temp-global"};

class Dumper {
public:
    // Grows with each call and is not cleared, which is why each dump uses a new Dumper.
    std::string text;

    // Keeps printable ASCII apart from the double quote and the backslash, and writes other code
    // units as four hex digits. The output is therefore plain ASCII, and a quote inside a string
    // cannot be taken for its end. A character outside the basic plane gives two escapes, one for
    // each surrogate.
    void Utf16(const char16_t* chars, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            char16_t c = chars[i];
            if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
                text += static_cast<char>(c);
            } else {
                // Backslash, u, four digits and the terminator need 7 bytes.
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(c));
                text += escape;
            }
        }
    }

    // Accepts null, as for an unnamed function, and writes a dash for it.
    void Name(const InternedName* name) {
        if (name)
            Utf16(name->Chars(), name->length);
        else
            text += '-';
    }

    // Leaves the parenthesis open; the caller adds the operands and then the closing one.
    void Open(const char* head) {
        text += '(';
        text += head;
    }

    // Supplies the space before the operand, so heads passed to Open need none. A null operand
    // comes out as a space and a dash.
    void Operand(const ExpressionNode* expression) {
        text += ' ';
        Expression(expression);
    }

    // Follows the chain through next. Unlike Operand, it writes nothing for null, so a call of f
    // without arguments prints as (call f) and one with a and b as (call f a b).
    void List(const ExpressionNode* first) {
        for (; first; first = first->next) Operand(first);
    }

    // Prints this one node and its parts, without following its own next link; List and the array
    // case do that. Operator nesting shows through the parentheses: a + b * c gives (+ a (* b c)).
    void Expression(const ExpressionNode* node) {
        if (!node) {
            text += '-';
            return;
        }
        switch (node->Kind()) {
        case ExpressionKind::kElision:
            // Marks a gap in an array literal, so that a hole between 1 and 2 reads [1 <hole> 2].
            text += "<hole>";
            break;
        case ExpressionKind::kIdentifier:
            Name(static_cast<const IdentifierNode*>(node)->variable->name);
            break;
        case ExpressionKind::kDelete:
            Open("delete");
            Operand(static_cast<const OperandNode*>(node)->operand);
            text += ')';
            break;
        case ExpressionKind::kTypeof:
            Open("typeof");
            Operand(static_cast<const OperandNode*>(node)->operand);
            text += ')';
            break;
        case ExpressionKind::kUnary:
            Open(kUnaryOperators[node->Operator()]);
            Operand(static_cast<const OperandNode*>(node)->operand);
            text += ')';
            break;
        case ExpressionKind::kThis:
            text += "this";
            break;
        case ExpressionKind::kIncrementName:
        case ExpressionKind::kIncrementElement:
        case ExpressionKind::kIncrementProperty:
            Increment(node);
            break;
        case ExpressionKind::kBinary:
        case ExpressionKind::kLogical:
        case ExpressionKind::kRelational:
        case ExpressionKind::kEquality: {
            // These four kinds share the PairNode layout and the operator table, so one cast
            // serves them all.
            auto* pair = static_cast<const PairNode*>(node);
            Open(kTwoOperandOperators[node->Operator()]);
            Operand(pair->left);
            Operand(pair->right);
            text += ')';
            break;
        }
        case ExpressionKind::kComma: {
            auto* pair = static_cast<const PairNode*>(node);
            // Uses fixed text because the operator table has no comma entry.
            Open(",");
            Operand(pair->left);
            Operand(pair->right);
            text += ')';
            break;
        }
        case ExpressionKind::kConditional: {
            auto* conditional = static_cast<const ConditionalNode*>(node);
            // Three operands follow in source order, so a ? b : c gives (? a b c).
            Open("?");
            Operand(conditional->condition);
            Operand(conditional->then_value);
            Operand(conditional->else_value);
            text += ')';
            break;
        }
        case ExpressionKind::kNew: {
            auto* call = static_cast<const NewNode*>(node);
            Open("new");
            Operand(call->constructor);
            // An empty argument list adds nothing, so the text then ends after the constructor.
            List(call->arguments);
            text += ')';
            break;
        }
        case ExpressionKind::kCall: {
            auto* call = static_cast<const CallNode*>(node);
            Open("call");
            Operand(call->callee);
            List(call->arguments);
            text += ')';
            break;
        }
        case ExpressionKind::kCallElement: {
            // The head tells the call forms apart: o[i](1) prints as (call[] o i 1), while the
            // property form below prints o.f(1) as (call. o f 1).
            auto* call = static_cast<const CallElementNode*>(node);
            Open("call[]");
            Operand(call->object);
            Operand(call->index);
            List(call->arguments);
            text += ')';
            break;
        }
        case ExpressionKind::kCallProperty: {
            auto* call = static_cast<const CallPropertyNode*>(node);
            Open("call.");
            Operand(call->object);
            text += ' ';
            Name(call->name);
            List(call->arguments);
            text += ')';
            break;
        }
        case ExpressionKind::kMember: {
            auto* member = static_cast<const MemberNode*>(node);
            // One node class covers both member forms, and the category decides whether name or
            // index is read. So a.b gives (. a b) and a[0] gives ([] a 0).
            if (member->HasCategory(kCategoryProperty)) {
                Open(".");
                Operand(member->object);
                text += ' ';
                Name(member->name);
            } else {
                Open("[]");
                Operand(member->object);
                Operand(member->index);
            }
            text += ')';
            break;
        }
        case ExpressionKind::kFunctionExpression:
            // Prints the number and not the body, which keeps nested functions out of the
            // enclosing line. DumpFunctionTree prints the body under the same number.
            text += "function#" + std::to_string(static_cast<const FunctionExpressionNode*>(node)->function->number);
            break;
        case ExpressionKind::kLiteral:
            Literal(static_cast<const LiteralNode*>(node)->value);
            break;
        case ExpressionKind::kRegExpLiteral: {
            const char16_t* regexp = static_cast<const RegExpLiteralNode*>(node)->text;
            Utf16(regexp, std::char_traits<char16_t>::length(regexp));
            break;
        }
        case ExpressionKind::kAssignName:
        case ExpressionKind::kAssignElement:
        case ExpressionKind::kAssignProperty:
        case ExpressionKind::kAssignArray:
        case ExpressionKind::kCompoundAssignName:
        case ExpressionKind::kCompoundAssignElement:
        case ExpressionKind::kCompoundAssignProperty:
            Assignment(node);
            break;
        case ExpressionKind::kArrayLiteral:
            text += '[';
            for (const ExpressionNode* element = static_cast<const ArrayLiteralNode*>(node)->elements; element;
                 element = element->next) {
                // Calls Expression rather than Operand to avoid a space after the bracket; the
                // line below adds separators between elements.
                Expression(element);
                if (element->next) text += ' ';
            }
            text += ']';
            break;
        case ExpressionKind::kObjectLiteral:
            text += '{';
            for (const PropertyInit* property = static_cast<const ObjectLiteralNode*>(node)->properties; property;
                 property = property->next) {
                // A null name means the key is numeric. A property named a with value 1, followed
                // by one with index 5 and value 2, prints as {"a": 1, 5: 2}.
                if (property->name) {
                    text += '"';
                    Utf16(property->name, std::char_traits<char16_t>::length(property->name));
                    text += '"';
                } else {
                    text += std::to_string(property->index);
                }
                text += ": ";
                Expression(property->value);
                if (property->next) text += ", ";
            }
            text += '}';
            break;
        case ExpressionKind::kVarDecl: {
            auto* declaration = static_cast<const VarDeclNode*>(node);
            // The first step leads to the IdentifierNode and the second to its VariableRef, which
            // has the name.
            Name(declaration->variable->variable->name);
            if (declaration->initializer) {
                text += '=';
                Expression(declaration->initializer);
            }
            break;
        }
        case ExpressionKind::kVarDeclList: {
            // The list is a pair that may itself hold another list. Both sides print without
            // parentheses, so var a=1, b, c flattens to a=1 b c whichever way the pairs nest.
            auto* list = static_cast<const PairNode*>(node);
            Expression(list->left);
            text += ' ';
            Expression(list->right);
            break;
        }
        }
    }

    // Joins position and direction into the head: ++x gives (pre++ x), and o.p-- gives (post-- (.
    // o p)). Element and property targets are written in the same form as member nodes, although
    // their parts sit in the increment node itself.
    void Increment(const ExpressionNode* node) {
        std::string head = node->IsPrefix() ? "pre" : "post";
        head += node->IsIncrement() ? "++" : "--";
        Open(head.c_str());
        if (node->Kind() == ExpressionKind::kIncrementName) {
            Operand(static_cast<const IncrementNameNode*>(node)->target);
        } else if (node->Kind() == ExpressionKind::kIncrementElement) {
            auto* element = static_cast<const IncrementElementNode*>(node);
            text += " ([]";
            Operand(element->object);
            Operand(element->index);
            text += ')';
        } else {
            auto* property = static_cast<const IncrementPropertyNode*>(node);
            text += " (.";
            Operand(property->object);
            text += ' ';
            Name(property->name);
            text += ')';
        }
        text += ')';
    }

    void Assignment(const ExpressionNode* node) {
        std::string head = "=";
        // Relies on the enumeration placing compound kinds from kCompoundAssignName on and plain
        // ones before it. Operator number 4 turns the head into +=, so x += 1 gives (+= x 1).
        if (node->Kind() >= ExpressionKind::kCompoundAssignName) head = kTwoOperandOperators[node->Operator()] + head;
        Open(head.c_str());
        switch (node->Kind()) {
        case ExpressionKind::kAssignName:
            Operand(static_cast<const AssignNameNode*>(node)->target);
            Operand(static_cast<const AssignNameNode*>(node)->value);
            break;
        case ExpressionKind::kCompoundAssignName:
            Operand(static_cast<const CompoundAssignNameNode*>(node)->target);
            Operand(static_cast<const CompoundAssignNameNode*>(node)->value);
            break;
        case ExpressionKind::kAssignArray:
            Operand(static_cast<const AssignArrayNode*>(node)->target);
            Operand(static_cast<const AssignArrayNode*>(node)->value);
            break;
        case ExpressionKind::kAssignElement: {
            auto* element = static_cast<const AssignElementNode*>(node);
            ElementTarget(element->object, element->index, element->value);
            break;
        }
        case ExpressionKind::kCompoundAssignElement: {
            auto* element = static_cast<const CompoundAssignElementNode*>(node);
            ElementTarget(element->object, element->index, element->value);
            break;
        }
        case ExpressionKind::kAssignProperty: {
            auto* property = static_cast<const AssignPropertyNode*>(node);
            PropertyTarget(property->object, property->name, property->value);
            break;
        }
        // Expression sends seven kinds here and six have cases above, so what remains is the
        // compound property assignment. A further kind sent here needs its own case, or it would
        // be cast to the wrong class.
        default: {
            auto* property = static_cast<const CompoundAssignPropertyNode*>(node);
            PropertyTarget(property->object, property->name, property->value);
            break;
        }
        }
        text += ')';
    }

    // Rebuilds the member form from separate fields and then adds the value: a[i] = 2 gives (= ([]
    // a i) 2).
    void ElementTarget(const ExpressionNode* object, const ExpressionNode* index, const ExpressionNode* value) {
        text += " ([]";
        Operand(object);
        Operand(index);
        text += ')';
        Operand(value);
    }

    // The property counterpart of ElementTarget: o.p = 2 gives (= (. o p) 2).
    void PropertyTarget(const ExpressionNode* object, const InternedName* name, const ExpressionNode* value) {
        text += " (.";
        Operand(object);
        text += ' ';
        Name(name);
        text += ')';
        Operand(value);
    }

    void Literal(const ScriptValue& value) {
        // The longest finite result, such as -1.7976931348623157e+308, takes 24 characters and a
        // terminator.
        char number[32];
        switch (value.tag) {
        case ValueTag::kNull:
            text += "null";
            break;
        case ValueTag::kBoolean:
            text += value.AsBoolean() ? "true" : "false";
            break;
        case ValueTag::kNumber:
            // Seventeen significant digits tell any two different doubles apart. The price is that
            // 0.1 prints as 0.10000000000000001, while 1 stays 1.
            std::snprintf(number, sizeof(number), "%.17g", value.AsNumber());
            text += number;
            break;
        case ValueTag::kString:
            text += '"';
            // The stored length is used instead of a terminator, so a null character inside the
            // string is printed as an escape.
            Utf16(StringChars(value.AsString()), value.AsString()->length);
            text += '"';
            break;
        // Tags without a case above also end here and read as undefined.
        default:
            text += "undefined";
            break;
        }
    }

    // Walks the sibling chain and puts spaces between statements, with none at either end. A null
    // list adds nothing.
    void Statements(const StatementNode* first) {
        for (; first; first = first->next) {
            Statement(first);
            if (first->next) text += ' ';
        }
    }

    // Prints a single statement and ignores its next link, so a node passed as a child does not
    // pull in its siblings. The kind selects the cast and must match the class of the node.
    void Statement(const StatementNode* node) {
        if (!node) {
            text += '-';
            return;
        }
        switch (node->kind) {
        case StatementKind::kBlock:
            // An empty block prints as {}, whereas a missing statement prints as a dash.
            text += '{';
            Statements(static_cast<const BlockStatement*>(node)->statements);
            text += '}';
            break;
        case StatementKind::kIf: {
            auto* statement = static_cast<const IfStatement*>(node);
            Open("if");
            Operand(statement->condition);
            Child(statement->then_statement);
            // Printed even when null, so that if (a) b; gives (if a b; -).
            Child(statement->else_statement);
            text += ')';
            break;
        }
        case StatementKind::kWhile: {
            auto* statement = static_cast<const WhileStatement*>(node);
            // Both loops share a class. The do form puts the body before the condition, as in the
            // source: do b; while (a) gives (do b; a).
            if (statement->test_first) {
                Open("while");
                Operand(statement->condition);
                Child(statement->body);
            } else {
                Open("do");
                Child(statement->body);
                Operand(statement->condition);
            }
            text += ')';
            break;
        }
        case StatementKind::kFor: {
            auto* statement = static_cast<const ForStatement*>(node);
            // The words for var tell a declaration list from a plain expression, since a lone
            // variable without initializer would read the same in both.
            Open(statement->declares ? "for var" : "for");
            Operand(statement->init);
            Operand(statement->condition);
            Operand(statement->update);
            Child(statement->body);
            text += ')';
            break;
        }
        case StatementKind::kForIn: {
            auto* statement = static_cast<const ForInStatement*>(node);
            Open("for-in");
            Operand(statement->target);
            Operand(statement->collection);
            Child(statement->body);
            text += ')';
            break;
        }
        case StatementKind::kBreak:
        case StatementKind::kContinue:
        case StatementKind::kGoto: {
            static constexpr const char* kJumps[] = {"break", "continue", "goto"};
            // Depends on the three jump kinds being consecutive: goto is 7 and break is 5, so goto
            // takes entry 2.
            Open(kJumps[static_cast<int>(node->kind) - static_cast<int>(StatementKind::kBreak)]);
            if (const InternedName* label = static_cast<const JumpStatement*>(node)->label) {
                text += ' ';
                Name(label);
            }
            text += ')';
            break;
        }
        case StatementKind::kReturn: {
            Open("return");
            // Tested here because Operand would write a dash; a return without a value is just
            // (return).
            if (const ExpressionNode* value = static_cast<const ReturnStatement*>(node)->value) Operand(value);
            text += ')';
            break;
        }
        case StatementKind::kWith: {
            auto* statement = static_cast<const WithStatement*>(node);
            Open("with");
            Operand(statement->object);
            Child(statement->body);
            text += ')';
            break;
        }
        case StatementKind::kLabelled: {
            auto* statement = static_cast<const LabelledStatement*>(node);
            // The trailing space is needed because Name, unlike Operand, writes none before the
            // text.
            Open("label ");
            Name(statement->label);
            Child(statement->body);
            text += ')';
            break;
        }
        case StatementKind::kThrow:
            Open("throw");
            Operand(static_cast<const ThrowStatement*>(node)->value);
            text += ')';
            break;
        case StatementKind::kTry: {
            auto* statement = static_cast<const TryStatement*>(node);
            Open("try");
            Child(statement->block);
            // The catch clause is itself a statement, so it comes back through Statement; a try
            // without one shows a dash in this place.
            Child(statement->catch_clause);
            Child(statement->finally_block);
            text += ')';
            break;
        }
        case StatementKind::kCatch: {
            auto* clause = static_cast<const CatchClause*>(node);
            Open("catch ");
            Name(clause->name);
            Child(clause->block);
            text += ')';
            break;
        }
        case StatementKind::kSwitch: {
            auto* statement = static_cast<const SwitchStatement*>(node);
            Open("switch");
            Operand(statement->discriminant);
            // Clauses print in source order, with a default known by its null test instead of by
            // default_clause. For switch (x) with an empty case 1 and a default that runs y, the
            // text is (switch x (case 1 -) (default {y;})).
            for (const CaseClause* clause = statement->first_clause; clause; clause = clause->next) {
                text += ' ';
                if (clause->test) {
                    Open("case");
                    Operand(clause->test);
                } else {
                    Open("default");
                }
                Child(clause->statements);
                text += ')';
            }
            text += ')';
            break;
        }
        case StatementKind::kExpression:
            Expression(static_cast<const ExpressionStatement*>(node)->expression);
            // The semicolon separates an expression used as a statement from the same expression
            // used as an operand.
            text += ';';
            break;
        case StatementKind::kVar:
            Open("var ");
            Expression(static_cast<const VarStatement*>(node)->declarations);
            text += ')';
            break;
        }
    }

    void Child(const StatementNode* node) {
        text += ' ';
        Statement(node);
    }

    // Prints one record and then its subtree, indented two spaces per level. A simple function f
    // that returns its parameter a could read function#1 f flags=100 vars=[a:0:param]
    // body={(return a)}.
    void Function(const FunctionInfo* info, int depth) {
        text.append(depth * 2, ' ');
        text += "function#" + std::to_string(info->number) + ' ';
        // The record's name may be null, so it is tested before the two steps to the interned
        // name.
        Name(info->name ? info->name->variable->name : nullptr);
        // Seven characters of text, up to eight hex digits and the terminator fill the 16 bytes
        // exactly; a longer label needs a larger buffer.
        char flags[16];
        std::snprintf(flags, sizeof(flags), " flags=%X", info->flags);
        text += flags;
        text += " vars=[";
        // The order is that of declaration for an ended function. While a function is still open,
        // the newest variable comes first.
        for (const NameLink* link = info->variables; link; link = link->next) {
            const VariableRef* variable = link->identifier->variable;
            Name(variable->name);
            // Writes name, slot and kind separated by colons. Repeated parameters appear once per
            // link and show the slot they share.
            text += ':' + std::to_string(variable->Slot()) + ':' + kVariableKinds[static_cast<int>(variable->Kind())];
            if (link->next) text += ' ';
        }
        text += "] body=";
        Statement(info->body);
        text += '\n';
        // Declared functions come before function expressions, so the numbers down the page need
        // not rise. FindByNumber searches in this same order.
        for (const FunctionInfo* list : {info->declared_functions, info->function_expressions}) {
            for (const FunctionInfo* child = list; child; child = child->next_sibling) Function(child, depth + 1);
        }
    }
};

}  // namespace

// Takes the first statement of a chain and prints its siblings too; null gives an empty string.
std::string DumpStatements(const StatementNode* first) {
    Dumper dumper;
    dumper.Statements(first);
    return dumper.text;
}

// Prints one expression without its siblings; null gives a dash, not an empty string.
std::string DumpExpression(const ExpressionNode* expression) {
    Dumper dumper;
    dumper.Expression(expression);
    return dumper.text;
}

// The root must not be null, since its number is read at once. The text ends with a newline, as
// each record's line does.
std::string DumpFunctionTree(const FunctionInfo* root) {
    Dumper dumper;
    dumper.Function(root, 0);
    return dumper.text;
}

}  // namespace velka
