/*
 * Checks that the engine can print a script function back as text that compiles again, in one
 * fixed layout. The fixture parses a small program, takes the first function declared in it and
 * regenerates text from the syntax tree; the expected strings pin spaces and line ends exactly.
 * Further tests print single values, and compile a program to print a function from its template.
 * The syntax tree belongs to the parse context, so text must be taken out while that context still
 * lives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/bytecode/constant_table.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/template_source.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/gc/cell_header.h"
#include "ecmascript/parser/parse_context.h"
#include "ecmascript/source/function_source.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/statement_node.h"
#include "ecmascript/values/string_value.h"
#include "engine_fixture.h"
#include "syntax/script_test_support.h"

namespace velka {
namespace {

// Statement builds on Regenerate: it wraps a statement in a function, regenerates the whole
// function and cuts the frame off again. That lets the tables below list bare statements.
class FunctionSourceTest : public EngineTest {
protected:
    // Parses the program and regenerates its first declared function (or
    // the statement of targetLine in it).
    std::u16string Regenerate(const std::string& program, int target_line = -1) {
        // The segment only points into this string, so the string is declared first and outlives
        // the context that reads it.
        std::u16string source = Utf16(program);
        SourceSegment segment{source.data(), static_cast<int>(source.size())};
        ParseContext context(0, &segment, 1, nullptr);
        context.BeginArena();
        // ParseProgram fills the function record opened here, and EndFunction closes it and hands
        // it over as the root. The root's declared_functions list is therefore read only after
        // EndFunction.
        BeginFunction(&context, nullptr, false);
        EXPECT_EQ(0, ParseProgram(&context)) << program;
        FunctionInfo* root = EndFunction(&context, nullptr);
        EXPECT_NE(nullptr, root->declared_functions);
        // EXPECT_NE records a failure but does not leave the method, so this return keeps a null
        // function away from the generator.
        if (!root->declared_functions) return u"";
        // The result is built as a string of its own before the context is destroyed at the end of
        // the method.
        return Text(RegenerateFunction(root->declared_functions, nullptr, target_line));
    }

    // The regenerated body statement of `function f(){ <statement> }`.
    std::u16string Statement(const std::string& statement) {
        std::u16string text = Regenerate("function f(){" + statement + "}");
        // The head takes in the two spaces that indent the first statement. Expected texts thus
        // start at column zero, while their later lines keep the indentation of the function body,
        // as in "i++;\n  --j;\n".
        const std::u16string head = u"function f()\n{\n  ";
        const std::u16string tail = u"}\n";
        // Text without the expected frame is returned whole, so that the failing comparison shows
        // what was printed. The size check also keeps the unsigned subtraction below from wrapping
        // round.
        if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + tail.size()) return text;
        // For "a = b = c;" the full text has 30 characters: 17 of head, 11 of statement with its
        // line end, and 2 of tail.
        return text.substr(head.size(), text.size() - head.size() - tail.size());
    }
};

// The printed form does not copy the source's spacing: the space after the parameter comma goes,
// spaces appear around the operator and the missing semicolon is added. An empty body still puts
// each brace on a line of its own.
TEST_F(FunctionSourceTest, FunctionInFivePieces) {
    EXPECT_EQ(u"function f(a,b)\n{\n  return a + b * 2;\n}\n", Regenerate("function f(a, b) { return a + b*2 }"));
    EXPECT_EQ(u"function g()\n{\n}\n", Regenerate("function g(){}"));
}

// Parentheses are not copied from the source but put back where the tree needs them. In (a + b) *
// c the sum binds more loosely than the product around it and must keep them, while a - b - c
// groups to the left by itself and gets none. The rows also pin spacing, such as the doubled
// spaces around in and instanceof.
TEST_F(FunctionSourceTest, ParenthesesFollowPrecedence) {
    struct Case {
        const char* source;
        const char16_t* expected;
    } cases[] = {
        {"(a + b) * c;", u"(a + b) * c;\n"},
        {"a * (b + c);", u"a * (b + c);\n"},
        {"a - b - c;", u"a - b - c;\n"},
        // A statement whose text would begin with a function expression or
        // an object literal is put in parentheses, so that it compiles again.
        {"(function () {})();", u"(function ()\n{\n}\n());\n"},
        {"({a: 1}).a;", u"({a : 1}.a);\n"},
        {"({}).p++, f();", u"({}.p++, f());\n"},
        {"x = function () {};", u"x = function ()\n{\n}\n;\n"},
        {"++{}.p;", u"++{}.p;\n"},
        // A number before a dot keeps its parentheses: 1.toString() does not compile.
        {"(1).toString();", u"(1).toString();\n"},
        {"x = (2).constructor;", u"x = (2).constructor;\n"},
        {"(3).p = (4).q++;", u"(3).p = (4).q++;\n"},
        {"(1.5).toFixed(1);", u"(1.5).toFixed(1);\n"},
        {"'s'.length;", u"\"s\".length;\n"},
        // A hole at the end of an array literal keeps its place.
        {"x = [, , 1, , ];", u"x = [, , 1, ,];\n"},
        {"x = [,];", u"x = [,];\n"},
        {"x = [1, 2, ];", u"x = [1, 2];\n"},
        // An in operator in the first clause of a for statement keeps its
        // parentheses: without them the loop reads as a for-in loop.
        {"for (var x = (1 in o); x; ) break;", u"for (var x = (1  in  o);x;)\n    break ;\n"},
        {"for ((a in b); c; ) ;", u"for ((a  in  b);c;)\n    {}\n"},
        {"for (x = 1; a in b; ) ;", u"for (x = 1;a  in  b;)\n    {}\n"},
        // The right side of an operator binding equally keeps its
        // parentheses: without them the text would mean (a - b) - c.
        {"a - (b - c);", u"a - (b - c);\n"},
        {"s + (1 + 2);", u"s + (1 + 2);\n"},
        {"a = b = c;", u"a = b = c;\n"},
        {"x = (a, b);", u"x = (a, b);\n"},
        {"f((a, b), c);", u"f((a, b), c);\n"},
        {"(a ? b : c) ? d : e;", u"(a ? b : c) ? d : e;\n"},
        {"a ? b : c ? d : e;", u"a ? b : c ? d : e;\n"},
        {"-(a + b);", u"- (a + b);\n"},
        {"typeof a.b;", u"typeof a.b;\n"},
        {"delete o[k];", u"delete o[k];\n"},
        {"void 0;", u"void  0;\n"},
        {"!a && b || c;", u"! a && b || c;\n"},
        {"a instanceof B;", u"a  instanceof  B;\n"},
        {"i++; --j; o.p++; a[i]--;", u"i++;\n  --j;\n  o.p++;\n  a[i]--;\n"},
        {"x += 1; o.p <<= 2; a[0] >>>= k;", u"x += 1;\n  o.p <<= 2;\n  a[0] >>>= k;\n"},
        {"new Date();", u"new Date();\n"},
        {"new Date;", u"new Date();\n"},
        {"new (f())();", u"new (f())();\n"},
        {"new a.B(1, 2);", u"new a.B(1, 2);\n"},
        {"o.m(1)[2](3);", u"o.m(1)[2](3);\n"},
        {"this.x = [1, , 'a'];", u"this.x = [1, , \"a\"];\n"},
        {"x = /a+b/gi;", u"x = /a+b/gi;\n"},
        {"x = null, y = true, z = undefined;", u"x = null, y = true, z = undefined;\n"},
        {"x = 1.5e300;", u"x = 1.5e+300;\n"},
    };
    // The source is added to the message because all rows share this one assertion.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Statement(c.source)) << c.source;
    }
}

TEST_F(FunctionSourceTest, StringAndObjectLiterals) {
    EXPECT_EQ(u"x = \"a\\nb\\t\\\"\\\\\\x01\u00e9\\u20ac\";\n", Statement("x = 'a\\nb\\t\"\\\\\\x01\u00e9\u20ac';"));
    // A key keeps its quotes only where it could not stand bare: a-b and 9z are no identifiers,
    // while _c9 and the number 12 are fine. The comma expression keeps its parentheses, since a
    // bare comma would end the property.
    EXPECT_EQ(u"x = {\"a-b\" : 1, ab : 2, _c9 : 3, \"9z\" : 4, 12 : 5, e : (a, b)};\n",
              Statement("x = {'a-b': 1, ab: 2, _c9: 3, '9z': 4, 12: 5, e: (a, b)};"));
}

// A block used as a body is indented four columns and its statements six, but the braces of a
// switch line up with the switch itself. The label case compares the whole function, because a
// label at column zero does not fit the indented head that Statement cuts off.
TEST_F(FunctionSourceTest, StatementsAndIndentation) {
    EXPECT_EQ(u"if (a)\n    b();\n  else\n    c();\n", Statement("if (a) b(); else c();"));
    EXPECT_EQ(u"while (i < 3)\n    {\n      i++;\n    }\n", Statement("while (i < 3) { i++; }"));
    EXPECT_EQ(u"do\n    i--;\n  while (i);\n", Statement("do i--; while (i)"));
    EXPECT_EQ(u"for (var i = 0;i < n;i++)\n    s += i;\n", Statement("for (var i = 0; i < n; i++) s += i;"));
    EXPECT_EQ(u"for (;;)\n    break ;\n", Statement("for (;;) break;"));
    EXPECT_EQ(u"for (var k in o)\n    continue ;\n", Statement("for (var k in o) continue;"));
    EXPECT_EQ(u"for (k in o)\n    {}\n", Statement("for (k in o) {}"));
    EXPECT_EQ(u"var a, b = 2, c;\n", Statement("var a, b = 2, c;"));
    EXPECT_EQ(u"return ;\n", Statement("return;"));
    EXPECT_EQ(u"throw new Error(\"x\");\n", Statement("throw new Error('x');"));
    EXPECT_EQ(u"with (o)\n    p = 1;\n", Statement("with (o) p = 1;"));
    EXPECT_EQ(u"try\n    {\n      a();\n    }\n  catch (e)\n    {}\n  finally\n    {\n      b();\n    }\n",
              Statement("try { a(); } catch (e) {} finally { b(); }"));
    // A try with only one of its two clauses prints just that one, and an empty block shrinks to
    // {} on a single line.
    EXPECT_EQ(u"try\n    {\n      a();\n    }\n  finally\n    {}\n", Statement("try { a(); } finally {}"));
    EXPECT_EQ(u"try\n    {}\n  catch (e)\n    {}\n", Statement("try {} catch (e) {}"));
    // A case without statements prints its label alone, so falling from case 2 into default
    // survives the round trip.
    EXPECT_EQ(u"switch (x)\n  {\n    case 1:\n      a();\n      break ;\n    case 2:\n    default:\n      b();\n  }\n",
              Statement("switch (x) { case 1: a(); break; case 2: default: b(); }"));
    // A label stands out of its statement's indentation.
    EXPECT_EQ(u"function f()\n{\nouter:\n  for (;;)\n    break outer;\n}\n",
              Regenerate("function f(){ outer: for (;;) break outer; }"));
}

// The declaration of g stands after the return in the source but is printed at the top of the
// body, indented with it.
TEST_F(FunctionSourceTest, NestedFunctionsComeFirst) {
    EXPECT_EQ(u"function f(x)\n{\n  function g(y)\n  {\n    return y;\n  }\n  var a = g(x);\n  return a;\n}\n",
              Regenerate("function f(x) { var a = g(x); return a; function g(y) { return y } }"));
    // A function expression is printed in place instead, and its lines start again at column zero
    // whatever surrounds it.
    EXPECT_EQ(u"function f()\n{\n  return function (a)\n{\n  return a;\n}\n;\n}\n",
              Regenerate("function f() { return function(a) { return a } }"));
}

TEST_F(FunctionSourceTest, TargetLinePrintsOneStatement) {
    const std::string program = "function f(a) {\n  var x = 1;\n  if (a > x) {\n    g(a);\n  }\n  return x;\n}";
    EXPECT_EQ(u"if (a > x)\n", Regenerate(program, 3));
    EXPECT_EQ(u"g(a);\n", Regenerate(program, 4));
    EXPECT_EQ(u"return x;\n", Regenerate(program, 6));
    // A line on which no statement starts gives empty text.
    EXPECT_EQ(u"", Regenerate(program, 40));
    const std::string with_switch = "function f(a) {\n  switch (a) {\n    case 1:\n      b();\n  }\n}";
    // A case label can be the target as well as a statement.
    EXPECT_EQ(u"case 1:\n", Regenerate(with_switch, 3));
    EXPECT_EQ(u"b();\n", Regenerate(with_switch, 4));
}

// Values print as source text, so a string comes back quoted and with its special characters
// escaped. 1e21 is the point from which ECMAScript writes whole numbers with an exponent.
TEST_F(FunctionSourceTest, ValueSources) {
    struct Case {
        ScriptValue value;
        const char16_t* expected;
    } cases[] = {
        {ScriptValue::Undefined(), u"undefined"},
        {ScriptValue::Null(), u"null"},
        {ScriptValue::Boolean(false), u"false"},
        {ScriptValue::Number(-0.5), u"-0.5"},
        {ScriptValue::Number(1e21), u"1e+21"},
        {ScriptValue::String(NewAsciiString("q\"\r")), u"\"q\\\"\\r\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Text(AppendValueSource(c.value, NewAsciiString("", 0))));
    }
}

}  // namespace
}  // namespace velka

namespace velka {
namespace {

// The first function template among a compiled program's constants.
const FunctionTemplate* FirstTemplate(const CompiledProgram* program) {
    // The table may be null, which the loop condition tests before each access.
    const ConstantTable* constants = program->code->constants;
    for (uint32_t i = 0; constants && i < constants->count; ++i) {
        const void* cell = constants->Items()[i];
        // Constants are untyped pointers and some may be null. The type in the cell's header is
        // checked before the cast, as nothing else tells a template from another kind of cell.
        if (cell && HeaderCellType(*HeaderOfCell(cell)) == CellType::kFunctionTemplate) {
            return static_cast<const FunctionTemplate*>(cell);
        }
    }
    return nullptr;
}

// Goes through the compiler rather than the bare parser: segment to program, program to template,
// template to text. The keep_source flag decides whether the program holds on to what is needed to
// print the function later.
std::u16string CompiledFunctionSource(const std::u16string& source, bool keep_source) {
    SourceSegment segment{source.data(), static_cast<int>(source.size())};
    ProgramSource request;
    request.segments = &segment;
    request.count = 1;
    request.keep_source = keep_source;
    // The program must live until the text has been made from its template, and it is deleted on
    // return. The result is therefore copied into a standard string.
    std::unique_ptr<CompiledProgram> program(CompileProgram(request, nullptr));
    const FunctionTemplate* function = FirstTemplate(program.get());
    // A marker text makes the comparison fail readably when no template was found.
    if (!function) return u"no function";
    StringValue* text = AppendTemplateSource(function, NewAsciiString(""));
    return std::u16string(StringChars(text), text->length);
}

// With its source kept, the function prints in the same layout as from the syntax tree. It starts
// on the second line of the program, so the text has to come from its own part of the source.
TEST_F(EngineTest, CompiledFunctionsPrintFromTheirKeptSource) {
    EXPECT_EQ(u"function f(a,b)\n{\n  return a + b * 2;\n}\n",
              CompiledFunctionSource(u"var x = 1;\nfunction f(a, b) { return a + b*2 }", true));
    // Without kept source only the name is left: even the parameters are missing from the printed
    // text.
    EXPECT_EQ(u"function f () { [native code] }",
              CompiledFunctionSource(u"function f(a, b) { return a + b*2 }", false));
}

}  // namespace
}  // namespace velka
