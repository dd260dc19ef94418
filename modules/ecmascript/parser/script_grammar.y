/* The script grammar: an LALR(1) grammar whose actions build the syntax tree,
   declare variables and functions in the function records, steer the lexer's
   reading of "/" and insert semicolons through the `error` alternatives. */

%code requires {
#include "ecmascript/parser/parse_value.h"
namespace velka {
class ParseContext;
}
}

%code {
#include <string>

#include "ecmascript/lexer/script_token.h"
#include "ecmascript/parser/parse_context.h"
#include "ecmascript/parser/property_name_text.h"
#include "ecmascript/syntax/expression_node.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/statement_node.h"
#include "ecmascript/syntax/syntax_arena.h"
#include "ecmascript/syntax/syntax_lists.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

using namespace velka;

// The stacks start at 200 entries and double up to 10000; beyond that the
// parse ends with result 2. Grown stacks are tracked by the context so that a
// thrown status does not leak them.
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
#define YYMALLOC(size) context->AllocateParseStack(size)
#define YYFREE(block) context->FreeParseStack(block)

namespace {

int script_lex(ParseValue* value, ParseContext* context) {
    return ReadToken(context, &value->token);
}

// Syntax errors are recorded where the parse gives up, not where recovery starts.
void script_error(ParseContext*, const char*) {}

FunctionInfo* Current(ParseContext* context) {
    return context->current_function;
}

// Prepends a statement to a list built in reverse; null statements (function
// declarations, empty statements and blocks) are left out.
StatementNode* Prepend(StatementNode* statement, StatementNode* list) {
    if (!statement) return list;
    statement->next = list;
    return statement;
}

// A statement may end without ";" before "}", at the end of the input, or
// when a line terminator came before the offending token.
bool SemicolonInserted(ParseContext* context, int lookahead) {
    if (lookahead == '}' || lookahead == kTokenEnd) return true;
    if (!context->newline) return false;
    context->newline = false;
    return true;
}

void Division(ParseContext* context) {
    context->slash_mode = 1;
}

void RegExpMode(ParseContext* context) {
    context->slash_mode = 0;
}

ExpressionNode* Binary(ExpressionNode* left, ExpressionNode* right, int op) {
    return NewInArena<BinaryNode>(left, right, op);
}

ExpressionNode* Relational(ExpressionNode* left, ExpressionNode* right, int op) {
    return NewInArena<RelationalNode>(left, right, op);
}

ExpressionNode* Equality(ExpressionNode* left, ExpressionNode* right, int op) {
    return NewInArena<EqualityNode>(left, right, op);
}

ExpressionNode* Logical(ExpressionNode* left, ExpressionNode* right, int op) {
    return NewInArena<LogicalNode>(left, right, op);
}

ExpressionNode* Unary(ExpressionNode* operand, int op) {
    return NewInArena<UnaryNode>(operand, op);
}

// The holes of an elision, prepended to a reversed element list.
ExpressionNode* PrependHoles(ExpressionNode* list, int count) {
    for (int i = 0; i < count; ++i) {
        ExpressionNode* hole = NewInArena<ElisionNode>();
        hole->next = list;
        list = hole;
    }
    return list;
}

ExpressionNode* PrependExpression(ExpressionNode* expression, ExpressionNode* list) {
    expression->next = list;
    return expression;
}

PropertyInit* PrependProperty(const char16_t* name, ExpressionNode* value, PropertyInit* list) {
    auto* property = NewInArena<PropertyInit>(name, value);
    property->next = list;
    return property;
}

// A use of a name in an expression; "arguments" and "eval" are noted on the
// function that uses them.
ExpressionNode* UseName(ParseContext* context, InternedName* name) {
    if (context->function_depth >= 1) {
        if (name == Predefined(PredefinedName::kArguments)) {
            Current(context)->flags |= kFunctionUsesArguments;
            ++Current(context)->argument_uses;
        }
        else if (name == Predefined(PredefinedName::kEval))
            Current(context)->flags |= kFunctionUsesEval;
    }
    return FunctionInfo::Reference(Current(context), name);
}

// A call; one that forwards "arguments" by apply is counted on the
// function that makes it.
ExpressionNode* UseCall(ParseContext* context, ExpressionNode* callee, ExpressionNode* arguments) {
    ExpressionNode* call = MakeCall(callee, arguments);
    if (context->function_depth >= 1 && ForwardsArguments(call)) ++Current(context)->forwarded_argument_uses;
    return call;
}

BlockStatement* FunctionBody(ParseContext* context, StatementNode* body) {
    std::int32_t start = PopLine(context);
    return NewInArena<BlockStatement>(body, start, context->lexer.line);
}

// A named function expression is an anonymous function, called at once,
// that declares the named function and returns it: the name is visible
// inside the function only.
ExpressionNode* EndFunctionExpression(ParseContext* context, InternedName* name, StatementNode* body) {
    FunctionInfo* record = EndFunction(context, FunctionBody(context, body));
    if (!name) {
        AppendChildFunction(Current(context), record, 2);
        return NewInArena<FunctionExpressionNode>(record);
    }
    AppendChildFunction(Current(context), record, 1);
    auto* result = NewInArena<ReturnStatement>(FunctionInfo::Reference(Current(context), name), -1);
    FunctionInfo* wrapper = EndFunction(context, NewInArena<BlockStatement>(result, -1, -1));
    AppendChildFunction(Current(context), wrapper, 2);
    return NewInArena<CallNode>(NewInArena<FunctionExpressionNode>(wrapper), nullptr);
}

}  // namespace

#define INSERT_SEMICOLON_OR_FAIL                              \
    do {                                                      \
        if (!SemicolonInserted(context, yychar)) {            \
            RecordSyntaxError(context);                       \
            YYABORT;                                          \
        }                                                     \
        yyerrok;                                              \
    } while (0)

#define REJECT_SYNTAX            \
    do {                         \
        RecordSyntaxError(context); \
        YYABORT;                 \
    } while (0)
}

%define api.pure full
%define api.prefix {script_}
%define api.value.type {velka::ParseValue}
%parse-param {velka::ParseContext* context}
%lex-param {velka::ParseContext* context}
%expect 1

%token PLUS_ASSIGN 257 MINUS_ASSIGN 258 TIMES_ASSIGN 259 DIVIDE_ASSIGN 260 MODULO_ASSIGN 261
%token AND_ASSIGN 262 XOR_ASSIGN 263 OR_ASSIGN 264 SHL_ASSIGN 265 SHR_ASSIGN 266 USHR_ASSIGN 267
%token INSTANCEOF 268 TYPEOF 269 NE 270 STRICT_NE 271 EQ 272 STRICT_EQ 273 LE 274 GE 275
%token AND 276 OR 277 SHL 278 SHR 279 USHR 280 INCREMENT 281 DECREMENT 282
%token VOID 283 DELETE 284 NEW 285
%token <token> IDENTIFIER 286 STRING 287 REGEXP 288 NUMBER 289
%token DO 290 IF 291 IN 292 FOR 293 TRY 294 VAR 295 CASE 296 ELSE 297 GOTO 298
%token NULL_ 299 TRUE_ 300 THIS 301 WITH 302 BREAK 303 CATCH 304 FALSE_ 305 THROW 306
%token WHILE 307 RETURN 308 SWITCH 309 DEFAULT 310 FINALLY 311 CONTINUE 312 FUNCTION 313
%token RESERVED_314 314 LINE_TERMINATOR 315 RESERVED_316 316 RESERVED_317 317 BAD 318

%type <statement> source_elements statement statement_list function_declaration variable_statement
%type <statement> variable_statement_end empty_statement expression_statement if_statement if_rest
%type <statement> else_part iteration_statement for_rest loop_body continue_statement continue_end
%type <statement> break_statement break_end goto_statement goto_end return_statement return_end
%type <statement> with_statement labelled_statement throw_statement throw_end try_statement
%type <statement> block finally function_body
%type <block> statement_list_opt
%type <catch_clause> catch
%type <switch_statement> switch_statement
%type <token> identifier_use identifier_opt
%type <text> property_name
%type <property> property_list
%type <integer> elision elision_opt assignment_operator
%type <expression> variable_declaration_list variable_declaration_list_no_in variable_declaration
%type <expression> variable_declaration_no_in initializer_opt initializer_no_in_opt initializer initializer_no_in
%type <expression> expression_opt expression_no_in_opt
%type <expression> literal primary_expression_no_brace primary_expression array_literal element_list
%type <expression> object_literal member_expression_no_brace member_expression new_expression_no_brace
%type <expression> new_expression call_expression_no_brace call_expression arguments argument_list
%type <expression> argument_list_opt left_hand_side_expression_no_brace left_hand_side_expression
%type <expression> postfix_expression_no_brace postfix_expression unary_expression_no_brace
%type <expression> unary_expression multiplicative_expression_no_brace multiplicative_expression
%type <expression> additive_expression_no_brace additive_expression shift_expression_no_brace
%type <expression> shift_expression relational_expression_no_brace relational_expression
%type <expression> relational_expression_no_in equality_expression_no_brace equality_expression
%type <expression> equality_expression_no_in bitwise_and_expression_no_brace bitwise_and_expression
%type <expression> bitwise_and_expression_no_in bitwise_xor_expression_no_brace bitwise_xor_expression
%type <expression> bitwise_xor_expression_no_in bitwise_or_expression_no_brace bitwise_or_expression
%type <expression> bitwise_or_expression_no_in logical_and_expression_no_brace logical_and_expression
%type <expression> logical_and_expression_no_in logical_or_expression_no_brace logical_or_expression
%type <expression> logical_or_expression_no_in conditional_expression_no_brace conditional_expression
%type <expression> conditional_expression_no_in assignment_expression_no_brace assignment_expression
%type <expression> assignment_expression_no_in expression_no_brace expression expression_no_in
%type <expression> function_expression

%start program

%%

program
    : source_elements { context->result = ReverseList($1); }
    ;

source_elements
    : %empty { $$ = nullptr; }
    | source_elements statement { $$ = Prepend($2, $1); }
    ;

statement
    : block
    | function_declaration
    | variable_statement
    | empty_statement
    | expression_statement
    | if_statement
    | iteration_statement
    | continue_statement
    | break_statement
    | goto_statement
    | return_statement
    | with_statement
    | labelled_statement
    | switch_statement { $$ = $1; }
    | throw_statement
    | try_statement
    ;

/* Markers: empty rules whose actions run when the parser reaches them. */
line
    : %empty { PushLine(context); }
    ;

re
    : %empty { RegExpMode(context); }
    ;

keep
    : %empty { context->suppress_insertion = true; }
    ;

restricted_line
    : %empty { context->restricted = true; PushLine(context); }
    ;

loop
    : %empty { ++Current(context)->loop_depth; }
    ;

block
    : '{' '}' { $$ = nullptr; }
    | '{' statement_list '}' { $$ = NewInArena<BlockStatement>(ReverseList($2), -1, -1); }
    ;

statement_list
    : statement { $$ = Prepend($1, nullptr); }
    | statement_list statement { $$ = Prepend($2, $1); }
    ;

statement_list_opt
    : %empty { $$ = nullptr; }
    | statement_list { $$ = NewInArena<BlockStatement>(ReverseList($1), -1, -1); }
    ;

variable_statement
    : VAR line variable_statement_end { $$ = $3; }
    ;

variable_statement_end
    : variable_declaration_list ';' { $$ = NewInArena<VarStatement>($1, PopLine(context)); }
    | variable_declaration_list error {
          INSERT_SEMICOLON_OR_FAIL;
          $$ = NewInArena<VarStatement>($1, PopLine(context));
      }
    ;

variable_declaration_list
    : variable_declaration
    | variable_declaration_list ',' variable_declaration {
          $$ = NewInArena<VarDeclListNode>($1, static_cast<VarDeclNode*>($3));
      }
    ;

variable_declaration_list_no_in
    : variable_declaration_no_in
    | variable_declaration_list_no_in ',' variable_declaration_no_in {
          $$ = NewInArena<VarDeclListNode>($1, static_cast<VarDeclNode*>($3));
      }
    ;

variable_declaration
    : IDENTIFIER initializer_opt {
          IdentifierNode* variable = FunctionInfo::Declare(Current(context), $1.name, VariableKind::kVar);
          $$ = NewInArena<VarDeclNode>(variable, $2);
      }
    ;

variable_declaration_no_in
    : IDENTIFIER initializer_no_in_opt {
          IdentifierNode* variable = FunctionInfo::Declare(Current(context), $1.name, VariableKind::kVar);
          $$ = NewInArena<VarDeclNode>(variable, $2);
      }
    ;

initializer
    : '=' re assignment_expression { $$ = $3; }
    ;

initializer_opt
    : %empty { $$ = nullptr; }
    | initializer
    ;

initializer_no_in
    : '=' re assignment_expression_no_in { $$ = $3; }
    ;

initializer_no_in_opt
    : %empty { $$ = nullptr; }
    | initializer_no_in
    ;

empty_statement
    : ';' { $$ = nullptr; }
    ;

expression_statement
    : expression_no_brace ';' {
          $$ = NewInArena<ExpressionStatement>($1, context->lexer.line);
          RegExpMode(context);
      }
    | expression_no_brace error {
          INSERT_SEMICOLON_OR_FAIL;
          $$ = NewInArena<ExpressionStatement>($1, context->lexer.line);
      }
    ;

if_statement
    : IF '(' line if_rest { $$ = $4; }
    ;

/* The else binds to the nearest if: the one shift/reduce conflict. */
if_rest
    : expression ')' keep statement ELSE keep else_part {
          $$ = NewInArena<IfStatement>($1, $4, $7, PopLine(context));
      }
    | expression ')' keep statement {
          $$ = NewInArena<IfStatement>($1, $4, nullptr, PopLine(context));
      }
    ;

else_part
    : statement
    | error {
          if (yychar != '}' && yychar != kTokenEnd) REJECT_SYNTAX;
          yyerrok;
          $$ = nullptr;
      }
    ;

iteration_statement
    : DO keep loop_body WHILE '(' line expression ')' {
          $$ = NewInArena<WhileStatement>($7, $3, false, PopLine(context));
      }
    | WHILE '(' line expression ')' keep loop_body {
          $$ = NewInArena<WhileStatement>($4, $7, true, PopLine(context));
      }
    | FOR '(' line for_rest { $$ = $4; }
    ;

for_rest
    : expression_no_in_opt ';' expression_opt ';' expression_opt ')' keep loop_body {
          $$ = NewInArena<ForStatement>($1, $3, $5, $8, false, PopLine(context));
      }
    | VAR variable_declaration_list_no_in ';' expression_opt ';' expression_opt ')' keep loop_body {
          $$ = NewInArena<ForStatement>($2, $4, $6, $9, true, PopLine(context));
      }
    | left_hand_side_expression IN expression ')' keep loop_body {
          $$ = NewInArena<ForInStatement>($1, $3, $6, PopLine(context));
      }
    | VAR variable_declaration_no_in IN expression ')' keep loop_body {
          $$ = NewInArena<ForInStatement>($2, $4, $7, PopLine(context));
      }
    ;

expression_opt
    : %empty { $$ = nullptr; }
    | expression
    ;

expression_no_in_opt
    : %empty { $$ = nullptr; }
    | expression_no_in
    ;

loop_body
    : loop statement {
          --Current(context)->loop_depth;
          $$ = $2;
      }
    ;

continue_statement
    : CONTINUE {
          if (Current(context)->loop_depth < 1) REJECT_SYNTAX;
          context->restricted = true;
          PushLine(context);
      } continue_end { $$ = $3; }
    ;

continue_end
    : ';' { $$ = NewInArena<ContinueStatement>(nullptr, PopLine(context)); }
    | IDENTIFIER ';' { $$ = NewInArena<ContinueStatement>($1.name, PopLine(context)); }
    | error {
          INSERT_SEMICOLON_OR_FAIL;
          $$ = NewInArena<ContinueStatement>(nullptr, PopLine(context));
      }
    | IDENTIFIER error {
          INSERT_SEMICOLON_OR_FAIL;
          $$ = NewInArena<ContinueStatement>($1.name, PopLine(context));
      }
    ;

break_statement
    : BREAK restricted_line break_end { $$ = $3; }
    ;

break_end
    : identifier_opt ';' { $$ = NewInArena<BreakStatement>($1.name, PopLine(context)); }
    | identifier_opt error {
          INSERT_SEMICOLON_OR_FAIL;
          $$ = NewInArena<BreakStatement>($1.name, PopLine(context));
      }
    ;

goto_statement
    : GOTO line goto_end { $$ = $3; }
    ;

goto_end
    : IDENTIFIER ';' {
          Current(context)->flags |= kFunctionHasGoto;
          $$ = NewInArena<GotoStatement>($1.name, PopLine(context));
      }
    | IDENTIFIER error {
          INSERT_SEMICOLON_OR_FAIL;
          Current(context)->flags |= kFunctionHasGoto;
          $$ = NewInArena<GotoStatement>($1.name, PopLine(context));
      }
    ;

return_statement
    : RETURN {
          if (context->function_depth < 1) REJECT_SYNTAX;
          context->restricted = true;
          PushLine(context);
      } return_end { $$ = $3; }
    ;

return_end
    : expression_opt ';' { $$ = NewInArena<ReturnStatement>($1, PopLine(context)); }
    | expression_opt error {
          INSERT_SEMICOLON_OR_FAIL;
          $$ = NewInArena<ReturnStatement>($1, PopLine(context));
      }
    ;

with_statement
    : WITH '(' {
          PushLine(context);
          if (context->function_depth >= 1) Current(context)->flags |= kFunctionHasWith;
      } expression ')' keep statement {
          $$ = NewInArena<WithStatement>($4, $7, PopLine(context));
      }
    ;

switch_statement
    : SWITCH '(' line expression ')' {
          auto* statement = NewInArena<SwitchStatement>($4, PopLine(context));
          statement->enclosing = Current(context)->current_switch;
          Current(context)->current_switch = statement;
          $<switch_statement>$ = statement;
      } case_block {
          $$ = $<switch_statement>6;
          Current(context)->current_switch = $$->enclosing;
      }
    ;

case_block
    : '{' case_clauses_opt '}'
    | '{' case_clauses_opt default_clause case_clauses_opt '}'
    ;

case_clauses
    : case_clause
    | case_clauses case_clause
    ;

case_clauses_opt
    : %empty
    | case_clauses
    ;

case_clause
    : CASE line expression ':' statement_list_opt {
          auto* clause = NewInArena<CaseClause>(CaseClause{$5, $3, -1, nullptr, PopLine(context)});
          AppendCaseClause(Current(context)->current_switch, clause);
      }
    ;

default_clause
    : DEFAULT ':' statement_list_opt {
          auto* clause = NewInArena<CaseClause>(CaseClause{$3, nullptr, -1, nullptr, -1});
          AppendDefaultClause(Current(context)->current_switch, clause);
      }
    ;

labelled_statement
    : identifier_use ':' statement { $$ = NewInArena<LabelledStatement>($1.name, $3); }
    | identifier_use ':' error {
          INSERT_SEMICOLON_OR_FAIL;
          $$ = NewInArena<LabelledStatement>($1.name, nullptr);
      }
    ;

throw_statement
    : THROW restricted_line throw_end { $$ = $3; }
    ;

throw_end
    : expression ';' { $$ = NewInArena<ThrowStatement>($1, PopLine(context)); }
    | expression error {
          INSERT_SEMICOLON_OR_FAIL;
          $$ = NewInArena<ThrowStatement>($1, PopLine(context));
      }
    ;

try_statement
    : TRY try_mark block catch { $$ = NewInArena<TryStatement>($3, $4, nullptr); }
    | TRY try_mark block finally { $$ = NewInArena<TryStatement>($3, nullptr, $4); }
    | TRY try_mark block catch finally { $$ = NewInArena<TryStatement>($3, $4, $5); }
    ;

try_mark
    : %empty { if (context->function_depth >= 1) Current(context)->flags |= kFunctionHasTry; }
    ;

catch
    : CATCH '(' IDENTIFIER ')' block { $$ = NewInArena<CatchClause>($3.name, $5); }
    ;

finally
    : FINALLY block { $$ = $2; }
    ;

/* Expressions. The no_brace forms start neither with "{" nor with
   "function"; the no_in forms leave out the in operator at their own level. */

literal
    : NULL_ { $$ = NewInArena<LiteralNode>(ScriptValue::Null()); }
    | TRUE_ { $$ = NewInArena<LiteralNode>(ScriptValue::Boolean(true)); }
    | FALSE_ { $$ = NewInArena<LiteralNode>(ScriptValue::Boolean(false)); }
    | STRING { $$ = NewInArena<LiteralNode>(ScriptValue::String($1.string)); }
    | NUMBER { $$ = NewInArena<LiteralNode>(ScriptValue::Number($1.number)); }
    | REGEXP { $$ = NewInArena<RegExpLiteralNode>($1.regexp); }
    ;

primary_expression_no_brace
    : THIS { $$ = NewInArena<ThisNode>(); Division(context); }
    | identifier_use { $$ = UseName(context, $1.name); }
    | literal { $$ = $1; Division(context); }
    | array_literal { $$ = $1; Division(context); }
    | '(' expression ')' { $$ = $2; Division(context); }
    ;

/* A "/" after an object literal or a function expression divides, as it
   does after any other complete primary expression. */
primary_expression
    : primary_expression_no_brace
    | function_expression { $$ = $1; Division(context); }
    | object_literal { $$ = $1; Division(context); }
    ;

array_literal
    : '[' elision_opt ']' { $$ = NewInArena<ArrayLiteralNode>(PrependHoles(nullptr, $2)); }
    | '[' element_list ']' { $$ = NewInArena<ArrayLiteralNode>(ReverseList($2)); }
    | '[' element_list ',' elision_opt ']' {
          $$ = NewInArena<ArrayLiteralNode>(ReverseList(PrependHoles($2, $4)));
      }
    ;

element_list
    : elision_opt assignment_expression { $$ = PrependExpression($2, PrependHoles(nullptr, $1)); }
    | element_list ',' elision_opt assignment_expression { $$ = PrependExpression($4, PrependHoles($1, $3)); }
    ;

elision
    : ',' { $$ = 1; }
    | elision ',' { $$ = $1 + 1; }
    ;

elision_opt
    : %empty { $$ = 0; }
    | elision
    ;

object_literal
    : '{' '}' { $$ = NewInArena<ObjectLiteralNode>(nullptr); }
    | '{' property_list '}' { $$ = NewInArena<ObjectLiteralNode>(ReverseList($2)); }
    ;

property_list
    : property_name ':' assignment_expression { $$ = PrependProperty($1, $3, nullptr); }
    | property_list ',' property_name ':' assignment_expression { $$ = PrependProperty($3, $5, $1); }
    ;

property_name
    : IDENTIFIER { $$ = CopyToArena($1.name->Chars(), static_cast<int>($1.name->length)); }
    | STRING { $$ = CopyToArena(StringChars($1.string), static_cast<int>($1.string->length)); }
    | NUMBER { $$ = PropertyNameText($1.number); }
    ;

member_expression_no_brace
    : primary_expression_no_brace
    | member_expression_no_brace '[' expression ']' { $$ = NewInArena<MemberNode>($1, $3); Division(context); }
    | member_expression_no_brace '.' IDENTIFIER { $$ = NewInArena<MemberNode>($1, $3.name); }
    | NEW member_expression arguments { $$ = NewInArena<NewNode>($2, $3); }
    ;

member_expression
    : primary_expression
    | member_expression '[' expression ']' { $$ = NewInArena<MemberNode>($1, $3); Division(context); }
    | member_expression '.' IDENTIFIER { $$ = NewInArena<MemberNode>($1, $3.name); }
    | NEW member_expression arguments { $$ = NewInArena<NewNode>($2, $3); }
    ;

new_expression_no_brace
    : member_expression_no_brace { $$ = $1; RegExpMode(context); }
    | NEW new_expression { $$ = NewInArena<NewNode>($2, nullptr); }
    ;

new_expression
    : member_expression { $$ = $1; RegExpMode(context); }
    | NEW new_expression { $$ = NewInArena<NewNode>($2, nullptr); }
    ;

call_expression_no_brace
    : member_expression_no_brace arguments { $$ = UseCall(context, $1, $2); }
    | call_expression_no_brace arguments { $$ = UseCall(context, $1, $2); }
    | call_expression_no_brace '[' expression ']' { $$ = NewInArena<MemberNode>($1, $3); Division(context); }
    | call_expression_no_brace '.' IDENTIFIER { $$ = NewInArena<MemberNode>($1, $3.name); }
    ;

call_expression
    : member_expression arguments { $$ = UseCall(context, $1, $2); }
    | call_expression arguments { $$ = UseCall(context, $1, $2); }
    | call_expression '[' expression ']' { $$ = NewInArena<MemberNode>($1, $3); Division(context); }
    | call_expression '.' IDENTIFIER { $$ = NewInArena<MemberNode>($1, $3.name); }
    ;

arguments
    : '(' re argument_list_opt ')' { $$ = ReverseList($3); Division(context); }
    ;

argument_list
    : assignment_expression { $$ = PrependExpression($1, nullptr); }
    | argument_list ',' assignment_expression { $$ = PrependExpression($3, $1); }
    ;

argument_list_opt
    : %empty { $$ = nullptr; }
    | argument_list
    ;

left_hand_side_expression_no_brace
    : new_expression_no_brace
    | call_expression_no_brace
    ;

left_hand_side_expression
    : new_expression
    | call_expression
    ;

postfix_expression_no_brace
    : left_hand_side_expression_no_brace
    | left_hand_side_expression_no_brace INCREMENT { $$ = MakeIncrement($1, true, false); }
    | left_hand_side_expression_no_brace DECREMENT { $$ = MakeIncrement($1, false, false); }
    ;

postfix_expression
    : left_hand_side_expression
    | left_hand_side_expression INCREMENT { $$ = MakeIncrement($1, true, false); }
    | left_hand_side_expression DECREMENT { $$ = MakeIncrement($1, false, false); }
    ;

unary_expression_no_brace
    : postfix_expression_no_brace
    | DELETE unary_expression { $$ = MakeDelete($2); }
    | VOID unary_expression { $$ = Unary($2, kOpVoid); }
    | TYPEOF unary_expression { $$ = NewInArena<TypeofNode>($2); }
    | INCREMENT unary_expression { $$ = MakeIncrement($2, true, true); }
    | DECREMENT unary_expression { $$ = MakeIncrement($2, false, true); }
    | '+' unary_expression { $$ = Unary($2, kOpPlus); }
    | '-' unary_expression { $$ = Unary($2, kOpNegate); }
    | '~' unary_expression { $$ = Unary($2, kOpBitNot); }
    | '!' unary_expression { $$ = Unary($2, kOpNot); }
    ;

unary_expression
    : postfix_expression
    | DELETE unary_expression { $$ = MakeDelete($2); }
    | VOID unary_expression { $$ = Unary($2, kOpVoid); }
    | TYPEOF unary_expression { $$ = NewInArena<TypeofNode>($2); }
    | INCREMENT unary_expression { $$ = MakeIncrement($2, true, true); }
    | DECREMENT unary_expression { $$ = MakeIncrement($2, false, true); }
    | '+' unary_expression { $$ = Unary($2, kOpPlus); }
    | '-' unary_expression { $$ = Unary($2, kOpNegate); }
    | '~' unary_expression { $$ = Unary($2, kOpBitNot); }
    | '!' unary_expression { $$ = Unary($2, kOpNot); }
    ;

multiplicative_expression_no_brace
    : unary_expression_no_brace
    | multiplicative_expression_no_brace '*' unary_expression { $$ = Binary($1, $3, kOpMultiply); }
    | multiplicative_expression_no_brace '%' unary_expression { $$ = Binary($1, $3, kOpModulo); }
    | multiplicative_expression_no_brace '/' unary_expression { $$ = Binary($1, $3, kOpDivide); }
    ;

multiplicative_expression
    : unary_expression
    | multiplicative_expression '*' unary_expression { $$ = Binary($1, $3, kOpMultiply); }
    | multiplicative_expression '%' unary_expression { $$ = Binary($1, $3, kOpModulo); }
    | multiplicative_expression '/' unary_expression { $$ = Binary($1, $3, kOpDivide); }
    ;

additive_expression_no_brace
    : multiplicative_expression_no_brace { $$ = $1; RegExpMode(context); }
    | additive_expression_no_brace '+' multiplicative_expression { $$ = Binary($1, $3, kOpAdd); }
    | additive_expression_no_brace '-' multiplicative_expression { $$ = Binary($1, $3, kOpSubtract); }
    ;

additive_expression
    : multiplicative_expression { $$ = $1; RegExpMode(context); }
    | additive_expression '+' multiplicative_expression { $$ = Binary($1, $3, kOpAdd); }
    | additive_expression '-' multiplicative_expression { $$ = Binary($1, $3, kOpSubtract); }
    ;

shift_expression_no_brace
    : additive_expression_no_brace
    | shift_expression_no_brace SHL additive_expression { $$ = Binary($1, $3, kOpShiftLeft); }
    | shift_expression_no_brace SHR additive_expression { $$ = Binary($1, $3, kOpShiftRight); }
    | shift_expression_no_brace USHR additive_expression { $$ = Binary($1, $3, kOpShiftRightUnsigned); }
    ;

shift_expression
    : additive_expression
    | shift_expression SHL additive_expression { $$ = Binary($1, $3, kOpShiftLeft); }
    | shift_expression SHR additive_expression { $$ = Binary($1, $3, kOpShiftRight); }
    | shift_expression USHR additive_expression { $$ = Binary($1, $3, kOpShiftRightUnsigned); }
    ;

relational_expression_no_brace
    : shift_expression_no_brace
    | relational_expression_no_brace '<' shift_expression { $$ = Relational($1, $3, kOpLess); }
    | relational_expression_no_brace '>' shift_expression { $$ = Relational($1, $3, kOpGreater); }
    | relational_expression_no_brace LE shift_expression { $$ = Relational($1, $3, kOpLessEqual); }
    | relational_expression_no_brace GE shift_expression { $$ = Relational($1, $3, kOpGreaterEqual); }
    | relational_expression_no_brace INSTANCEOF shift_expression { $$ = Relational($1, $3, kOpInstanceof); }
    | relational_expression_no_brace IN shift_expression { $$ = Relational($1, $3, kOpIn); }
    ;

relational_expression
    : shift_expression
    | relational_expression '<' shift_expression { $$ = Relational($1, $3, kOpLess); }
    | relational_expression '>' shift_expression { $$ = Relational($1, $3, kOpGreater); }
    | relational_expression LE shift_expression { $$ = Relational($1, $3, kOpLessEqual); }
    | relational_expression GE shift_expression { $$ = Relational($1, $3, kOpGreaterEqual); }
    | relational_expression INSTANCEOF shift_expression { $$ = Relational($1, $3, kOpInstanceof); }
    | relational_expression IN shift_expression { $$ = Relational($1, $3, kOpIn); }
    ;

relational_expression_no_in
    : shift_expression
    | relational_expression_no_in '<' shift_expression { $$ = Relational($1, $3, kOpLess); }
    | relational_expression_no_in '>' shift_expression { $$ = Relational($1, $3, kOpGreater); }
    | relational_expression_no_in LE shift_expression { $$ = Relational($1, $3, kOpLessEqual); }
    | relational_expression_no_in GE shift_expression { $$ = Relational($1, $3, kOpGreaterEqual); }
    | relational_expression_no_in INSTANCEOF shift_expression { $$ = Relational($1, $3, kOpInstanceof); }
    ;

equality_expression_no_brace
    : relational_expression_no_brace
    | equality_expression_no_brace EQ relational_expression { $$ = Equality($1, $3, kOpEqual); }
    | equality_expression_no_brace NE relational_expression { $$ = Equality($1, $3, kOpNotEqual); }
    | equality_expression_no_brace STRICT_EQ relational_expression { $$ = Equality($1, $3, kOpStrictEqual); }
    | equality_expression_no_brace STRICT_NE relational_expression { $$ = Equality($1, $3, kOpStrictNotEqual); }
    ;

equality_expression
    : relational_expression
    | equality_expression EQ relational_expression { $$ = Equality($1, $3, kOpEqual); }
    | equality_expression NE relational_expression { $$ = Equality($1, $3, kOpNotEqual); }
    | equality_expression STRICT_EQ relational_expression { $$ = Equality($1, $3, kOpStrictEqual); }
    | equality_expression STRICT_NE relational_expression { $$ = Equality($1, $3, kOpStrictNotEqual); }
    ;

equality_expression_no_in
    : relational_expression_no_in
    | equality_expression_no_in EQ relational_expression_no_in { $$ = Equality($1, $3, kOpEqual); }
    | equality_expression_no_in NE relational_expression_no_in { $$ = Equality($1, $3, kOpNotEqual); }
    | equality_expression_no_in STRICT_EQ relational_expression_no_in { $$ = Equality($1, $3, kOpStrictEqual); }
    | equality_expression_no_in STRICT_NE relational_expression_no_in { $$ = Equality($1, $3, kOpStrictNotEqual); }
    ;

bitwise_and_expression_no_brace
    : equality_expression_no_brace
    | bitwise_and_expression_no_brace '&' equality_expression { $$ = Binary($1, $3, kOpBitAnd); }
    ;

bitwise_and_expression
    : equality_expression
    | bitwise_and_expression '&' equality_expression { $$ = Binary($1, $3, kOpBitAnd); }
    ;

bitwise_and_expression_no_in
    : equality_expression_no_in
    | bitwise_and_expression_no_in '&' equality_expression_no_in { $$ = Binary($1, $3, kOpBitAnd); }
    ;

bitwise_xor_expression_no_brace
    : bitwise_and_expression_no_brace
    | bitwise_xor_expression_no_brace '^' bitwise_and_expression { $$ = Binary($1, $3, kOpBitXor); }
    ;

bitwise_xor_expression
    : bitwise_and_expression
    | bitwise_xor_expression '^' bitwise_and_expression { $$ = Binary($1, $3, kOpBitXor); }
    ;

bitwise_xor_expression_no_in
    : bitwise_and_expression_no_in
    | bitwise_xor_expression_no_in '^' bitwise_and_expression_no_in { $$ = Binary($1, $3, kOpBitXor); }
    ;

bitwise_or_expression_no_brace
    : bitwise_xor_expression_no_brace
    | bitwise_or_expression_no_brace '|' bitwise_xor_expression { $$ = Binary($1, $3, kOpBitOr); }
    ;

bitwise_or_expression
    : bitwise_xor_expression
    | bitwise_or_expression '|' bitwise_xor_expression { $$ = Binary($1, $3, kOpBitOr); }
    ;

bitwise_or_expression_no_in
    : bitwise_xor_expression_no_in
    | bitwise_or_expression_no_in '|' bitwise_xor_expression_no_in { $$ = Binary($1, $3, kOpBitOr); }
    ;

logical_and_expression_no_brace
    : bitwise_or_expression_no_brace
    | logical_and_expression_no_brace AND bitwise_or_expression { $$ = Logical($1, $3, kOpLogicalAnd); }
    ;

logical_and_expression
    : bitwise_or_expression
    | logical_and_expression AND bitwise_or_expression { $$ = Logical($1, $3, kOpLogicalAnd); }
    ;

logical_and_expression_no_in
    : bitwise_or_expression_no_in
    | logical_and_expression_no_in AND bitwise_or_expression_no_in { $$ = Logical($1, $3, kOpLogicalAnd); }
    ;

logical_or_expression_no_brace
    : logical_and_expression_no_brace
    | logical_or_expression_no_brace OR logical_and_expression { $$ = Logical($1, $3, kOpLogicalOr); }
    ;

logical_or_expression
    : logical_and_expression
    | logical_or_expression OR logical_and_expression { $$ = Logical($1, $3, kOpLogicalOr); }
    ;

logical_or_expression_no_in
    : logical_and_expression_no_in
    | logical_or_expression_no_in OR logical_and_expression_no_in { $$ = Logical($1, $3, kOpLogicalOr); }
    ;

conditional_expression_no_brace
    : logical_or_expression_no_brace
    | logical_or_expression_no_brace '?' keep assignment_expression ':' keep assignment_expression {
          $$ = NewInArena<ConditionalNode>($1, $4, $7);
      }
    ;

conditional_expression
    : logical_or_expression
    | logical_or_expression '?' keep assignment_expression ':' keep assignment_expression {
          $$ = NewInArena<ConditionalNode>($1, $4, $7);
      }
    ;

conditional_expression_no_in
    : logical_or_expression_no_in
    | logical_or_expression_no_in '?' keep assignment_expression_no_in ':' keep assignment_expression_no_in {
          $$ = NewInArena<ConditionalNode>($1, $4, $7);
      }
    ;

assignment_operator
    : PLUS_ASSIGN { $$ = kOpAdd; }
    | TIMES_ASSIGN { $$ = kOpMultiply; }
    | DIVIDE_ASSIGN { $$ = kOpDivide; }
    | MODULO_ASSIGN { $$ = kOpModulo; }
    | MINUS_ASSIGN { $$ = kOpSubtract; }
    | SHL_ASSIGN { $$ = kOpShiftLeft; }
    | SHR_ASSIGN { $$ = kOpShiftRight; }
    | USHR_ASSIGN { $$ = kOpShiftRightUnsigned; }
    | AND_ASSIGN { $$ = kOpBitAnd; }
    | XOR_ASSIGN { $$ = kOpBitXor; }
    | OR_ASSIGN { $$ = kOpBitOr; }
    ;

assignment_expression_no_brace
    : conditional_expression_no_brace
    | left_hand_side_expression_no_brace '=' assignment_expression { $$ = MakeAssignment($1, $3); }
    | left_hand_side_expression_no_brace assignment_operator assignment_expression {
          $$ = MakeCompoundAssignment($1, $3, $2);
      }
    ;

assignment_expression
    : conditional_expression
    | left_hand_side_expression '=' assignment_expression { $$ = MakeAssignment($1, $3); }
    | left_hand_side_expression assignment_operator assignment_expression {
          $$ = MakeCompoundAssignment($1, $3, $2);
      }
    ;

assignment_expression_no_in
    : conditional_expression_no_in
    | left_hand_side_expression '=' assignment_expression_no_in { $$ = MakeAssignment($1, $3); }
    | left_hand_side_expression assignment_operator assignment_expression_no_in {
          $$ = MakeCompoundAssignment($1, $3, $2);
      }
    ;

expression_no_brace
    : assignment_expression_no_brace
    | expression_no_brace ',' assignment_expression { $$ = NewInArena<CommaNode>($1, $3); }
    ;

expression
    : assignment_expression
    | expression ',' assignment_expression { $$ = NewInArena<CommaNode>($1, $3); }
    ;

expression_no_in
    : assignment_expression_no_in
    | expression_no_in ',' assignment_expression_no_in { $$ = NewInArena<CommaNode>($1, $3); }
    ;

/* Names and functions. */

identifier_use
    : IDENTIFIER { $$ = $1; Division(context); }
    ;

identifier_opt
    : %empty { $$.name = nullptr; }
    | IDENTIFIER
    ;

function_declaration
    : FUNCTION IDENTIFIER {
          IdentifierNode* name = FunctionInfo::Declare(Current(context), $2.name, VariableKind::kFunction);
          BeginFunction(context, name, true);
      } '(' formal_parameter_list_opt ')' '{' line function_body '}' {
          FunctionInfo* record = EndFunction(context, FunctionBody(context, $9));
          AppendChildFunction(Current(context), record, 1);
          $$ = nullptr;
      }
    ;

function_expression
    : FUNCTION identifier_opt {
          BeginFunction(context, nullptr, false);
          if ($2.name) {
              IdentifierNode* name = FunctionInfo::Declare(Current(context), $2.name, VariableKind::kFunction);
              BeginFunction(context, name, true);
          }
      } '(' formal_parameter_list_opt ')' '{' line function_body '}' {
          $$ = EndFunctionExpression(context, $2.name, $9);
      }
    ;

formal_parameter_list
    : IDENTIFIER { FunctionInfo::Declare(Current(context), $1.name, VariableKind::kParameter); }
    | formal_parameter_list ',' IDENTIFIER {
          FunctionInfo::Declare(Current(context), $3.name, VariableKind::kParameter);
      }
    ;

formal_parameter_list_opt
    : %empty
    | formal_parameter_list
    ;

function_body
    : source_elements { $$ = ReverseList($1); }
    ;

%%

namespace velka {

int ParseProgram(ParseContext* context) {
    int result = script_parse(context);
    // A parse that ran out of states to recover in records its place here.
    if (result == 1 && context->error_line < 0) RecordSyntaxError(context);
    return result;
}

}  // namespace velka
