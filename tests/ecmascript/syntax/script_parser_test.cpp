/*
 * Feeds short scripts to ParseProgram and compares what comes out with expected text: the
 * statement tree, the function records or the position of a syntax error. Parse does the work for
 * all the tests. It turns the text into UTF-16 segments, opens a record for the program, parses,
 * closes the record and keeps dumps as strings. A parse can end in three ways: result 0, another
 * result such as 1 or 2, or a thrown int status, and the tests tell these apart. Each test creates
 * a ScriptTestEngine before its first Parse, so that the engine is set up while parsing runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ecmascript/parser/parse_context.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/syntax/statement_node.h"
#include "ecmascript/syntax/syntax_dump.h"
#include "ecmascript/syntax/syntax_error_status.h"
#include "syntax/script_test_support.h"

namespace velka {
namespace {

// What is left of one parse once its context is gone. The dumps are filled only when result is 0,
// so an empty tree alone does not prove success: the empty script has one too.
struct ParseOutcome {
    int result = -1;  // ParseProgram's answer, or -1 when a status was thrown
    // Stays 0 unless ParseProgram threw; result then keeps its -1.
    int thrown = 0;
    std::string tree;       // the program's statements
    std::string functions;  // the function records
    // Both positions stay -1 unless the context recorded an error, which lets a test check that
    // none was recorded.
    int error_line = -1;
    int error_offset = -1;
};

// Parses the text, fed in `pieces` segments of about equal length.
ParseOutcome Parse(const std::string& text, int mode = 0, int pieces = 1) {
    std::u16string source = Utf16(text);
    std::vector<SourceSegment> segments;
    // The added 1 keeps the step above zero and the number of segments at or below `pieces`. Nine
    // characters in 3 pieces give a step of 4 and segments of 4, 4 and 1; six characters give a
    // step of 3 and only two segments.
    std::size_t step = source.size() / pieces + 1;
    // The test for an empty list makes the loop run once for empty text, so the parser still gets
    // one segment, of length 0.
    for (std::size_t at = 0; at < source.size() || segments.empty(); at += step) {
        std::size_t length = std::min(step, source.size() - at);
        // The segments point into `source`, which therefore has to outlive the context and stay
        // unchanged during the parse.
        segments.push_back({source.data() + at, static_cast<int>(length)});
    }
    ParseOutcome outcome;
    ParseContext context(mode, segments.data(), static_cast<int>(segments.size()), nullptr);
    context.BeginArena();
    // Opens the record of the program itself, which the dumps show as function#0. It has to be
    // open before parsing starts, and EndFunction below is its counterpart.
    BeginFunction(&context, nullptr, false);
    try {
        outcome.result = ParseProgram(&context);
    } catch (int status) {
        outcome.thrown = status;
    }
    if (outcome.result == 0) {
        // Closing the outermost record hands back the root of the function tree. This happens only
        // after a complete parse.
        FunctionInfo* unit = EndFunction(&context, nullptr);
        outcome.tree = DumpStatements(context.result);
        outcome.functions = DumpFunctionTree(unit);
    }
    if (context.error_copy) {
        outcome.error_line = context.error_line;
        outcome.error_offset = context.error_offset;
    }
    return outcome;
}

struct TreeCase {
    const char* source;
    const char* tree;
};

// In the expected trees an expression statement ends in ";", other statements stand in parentheses
// and "-" marks an absent or empty part: "for (;;) break" gives "(for - - - (break))". Several
// rows come in pairs that differ in one detail. A slash divides after an operand but starts a
// regular expression after "=" or "if (x)", and a line break before "++" ends the statement in
// "a\n++b" but not in "a +\n++b". A function declaration leaves nothing in the tree; it shows up
// only in the function records.
const TreeCase kTreeCases[] = {
    {"", ""},
    {"x = 1;", "(= x 1);"},
    {"a = b / c / d", "(= a (/ (/ b c) d));"},
    {"x = /re/g", "(= x /re/g);"},
    {"if (x) /re/.test(y)", "(if x (call. /re/ test y); -)"},
    {"a + b * c - d % e", "(- (+ a (* b c)) (% d e));"},
    {"a = b ? c : d, e", "(, (= a (? b c d)) e);"},
    {"a || b && c | d ^ e & f == g < h << i", "(|| a (&& b (| c (^ d (& e (== f (< g (<< h i))))))));"},
    {"x += 1; y >>>= 2; z[0] -= 3; o.p *= 4", "(+= x 1); (>>>= y 2); (-= ([] z 0) 3); (*= (. o p) 4);"},
    {"i++; --j; o.p++; a[i]--", "(post++ i); (pre-- j); (post++ (. o p)); (post-- ([] a i));"},
    {"delete a.b; delete x; delete 1; typeof x; void 0; !a; ~b; -c; +d",
     "(delete (. a b)); (delete x); (, 1 true); (typeof x); (void 0); (! a); (~ b); (- c); (+ d);"},
    {"new A; new A(1, 2); new a.b.C(); new new X()()", "(new A); (new A 1 2); (new (. (. a b) C)); (new (new X));"},
    {"f(); o.m(1); o[k](2, 3); f()()", "(call f); (call. o m 1); (call[] o k 2 3); (call (call f));"},
    {"x = [1,,]; y = [,]; z = []; w = [a,,b]", "(= x [1 <hole>]); (= y [<hole>]); (= z []); (= w [a <hole> b]);"},
    {"o = {a: 1, 'b c': 2, 7: 3, '007': 4, 0: 5, 1.5: 6}",
     "(= o {\"a\": 1, \"b c\": 2, 7: 3, \"007\": 4, 0: 5, \"1.5\": 6});"},
    {"[a, b] = c", "(= [a b] c);"},
    {"var a, b = 1, c;", "(var a b=1 c)"},
    {"for (var i = 0; i < n; i++) ;", "(for var i=0 (< i n) (post++ i) -)"},
    {"for (;;) break", "(for - - - (break))"},
    {"for (x in o) f(x); for (var k in o) {}", "(for-in x o (call f x);) (for-in k o -)"},
    {"for (var i = ('a' in o) ? 1 : 2, j; ;) ;", "(for var i=(? (in \"a\" o) 1 2) j - - -)"},
    {"for ((a in b); ;) ;", "(for (in a b) - - -)"},
    {"while (a) { b; c }", "(while a {b; c;})"},
    {"do x++; while (x < 3) y", "(do (post++ x); (< x 3)) y;"},
    {"if (a) b; else if (c) d; else e", "(if a b; (if c d; e;))"},
    {"if (a) if (b) c; else d", "(if a (if b c; d;) -)"},
    {"L: for (;;) { continue L; break L }", "(label L (for - - - {(continue L) (break L)}))"},
    {"with (o) x", "(with o x;)"},
    {"switch (x) { case 1: a; case 2: default: b; case 3: c }",
     "(switch x (case 1 {a;}) (case 2 -) (default {b;}) (case 3 {c;}))"},
    {"try { a } catch (e) { b } finally { c }", "(try {a;} (catch e {b;}) {c;})"},
    {"try {} finally {}", "(try - - -)"},
    {"throw new Error('x')", "(throw (new Error \"x\"))"},
    {"goto L; L: x", "(goto L) (label L x;)"},
    {"function f(a) { return a }", ""},
    {"x = function () { return 1 }", "(= x function#1);"},
    {"var f = function g() { return g; }", "(var f=(call function#1))"},
    {"a\n++b", "a; (pre++ b);"},
    {"a +\n++b", "(+ a (pre++ b));"},
    {"if (a)\n++b", "(if a (pre++ b); -)"},
    {"x = 1\ny = 2", "(= x 1); (= y 2);"},
    {"{ x = 1 }", "{(= x 1);}"},
    {"goto\nL;", "(goto L)"},
    {"a = b\n/c/g", "(= a (/ (/ b c) g));"},
    {"a * /x/", "(* a /x/);"},
    {"x = 'a\\\nb'", "(= x \"ab\");"},
    {"#define D\n#ifdef D\nx\n#else\ny\n#endif", "x;"},
};

TEST(ScriptParser, SyntaxTrees) {
    ScriptTestEngine engine;
    for (const TreeCase& test : kTreeCases) {
        ParseOutcome outcome = Parse(test.source);
        EXPECT_EQ(0, outcome.result) << "source: " << test.source;
        EXPECT_EQ(test.tree, outcome.tree) << "source: " << test.source;
        // The same text in pieces gives the same tree.
        EXPECT_EQ(test.tree, Parse(test.source, 0, 3).tree) << "source in pieces: " << test.source;
    }
}

// Statements end without ";" only before "}", at the end or after a line
// break; return and throw end at a line break.
TEST(ScriptParser, SemicolonInsertion) {
    ScriptTestEngine engine;
    // Mode 1 accepts a return outside any function, which mode 0 refuses with result 1. The 1 on
    // the next line becomes a statement of its own.
    ParseOutcome returns = Parse("return\n1", 1);
    EXPECT_EQ("(return) 1;", returns.tree);
    // Unlike return, throw needs its operand, so the line break makes this an error instead of two
    // statements.
    EXPECT_EQ(1, Parse("throw\n1").result);
    EXPECT_EQ(1, Parse("x = 1 y = 2").result);
    // A missing else branch is accepted before "}" or at the end only.
    EXPECT_EQ("(if a b; -)", Parse("if (a) b; else").tree);
    EXPECT_EQ("{(if a b; -)}", Parse("{if (a) b; else}").tree);
    EXPECT_EQ(1, Parse("if (a) b; else )").result);
    EXPECT_EQ(0, Parse("var a = 1\nvar b").result);
    EXPECT_EQ(1, Parse("var a = 1 var b").result);
    EXPECT_EQ("(for - - - {(break) x;})", Parse("for (;;) { break\nx }").tree);
    EXPECT_EQ("(label L -)", Parse("L:").tree);
}

struct ErrorCase {
    const char* source;
    int mode;
    // Counted from 1.
    int line;
    int offset;
};

// Where the parse gives up: the lexer's position after the offending token.
const ErrorCase kErrorCases[] = {
    {"x = 1 y = 2", 0, 1, 7},
    {"a\nb c", 0, 2, 5},
    {"return 1", 0, 1, 6},
    {"continue", 0, 1, 8},
    {"switch (x) { case 1: continue; }", 0, 1, 29},
    {"while (a) function f() { continue }", 0, 1, 33},
    {"a = (1", 0, 1, 6},
    {"x = 'open", 0, 1, 9},
    {"x = 1e+", 0, 1, 7},
    {"throw\n1", 0, 2, 6},
    {"x++ = 1", 0, 1, 5},
    {"if (a) b; else c d", 0, 1, 18},
};

TEST(ScriptParser, SyntaxErrorPositions) {
    ScriptTestEngine engine;
    for (const ErrorCase& test : kErrorCases) {
        ParseOutcome outcome = Parse(test.source, test.mode);
        EXPECT_EQ(1, outcome.result) << "source: " << test.source;
        EXPECT_EQ(test.line, outcome.error_line) << "source: " << test.source;
        EXPECT_EQ(test.offset, outcome.error_offset) << "source: " << test.source;
    }
}

// Targets that cannot be assigned, incremented or enumerated throw the
// syntax-error status without a position.
TEST(ScriptParser, InvalidTargetsThrowWithoutPosition) {
    ScriptTestEngine engine;
    // "[a] += 1" fails although "[a, b] = c" parses, because an array literal is a target for
    // plain assignment only. "x++ = 1" is missing here since it ends the other way, with result 1
    // and a position.
    for (const char* source : {"f() = 1", "1 = 2", "for (f() in o) ;", "[a] += 1", "++f()", "1--"}) {
        ParseOutcome outcome = Parse(source);
        EXPECT_EQ(kStatusSyntaxError, outcome.thrown) << "source: " << source;
        EXPECT_EQ(-1, outcome.error_line) << "source: " << source;
    }
}

TEST(ScriptParser, ContinueNeedsALoopOfTheSameFunction) {
    ScriptTestEngine engine;
    EXPECT_EQ(0, Parse("while (a) { if (b) continue; }").result);
    EXPECT_EQ(0, Parse("switch (x) { case 1: break; }").result);
    // The loop around the function does not count for its body, so the continue has no loop to go
    // to.
    EXPECT_EQ(1, Parse("for (;;) x = function () { continue; }").result);
    // A break needs no enclosing loop or switch at this stage; the parser lets it through.
    EXPECT_EQ(0, Parse("break").result);
}

struct FunctionCase {
    const char* source;
    int mode;
    // One line per function, numbered in source order and indented by nesting, with variables as
    // name:slot:kind. In "function f(a, a)" both entries share slot 1, the place of the last
    // parameter. Reading "arguments" adds a variable of that name unless a parameter already has
    // it. Eval, try and with also change the flags of the enclosing records, up to function#0. A
    // named function expression gets an extra record around it that holds only its own name.
    const char* functions;
};

// Function records: variables with slot and kind, flags, nesting.
const FunctionCase kFunctionCases[] = {
    {"var x; var x;", 0, "function#0 - flags=100 vars=[x:0:var] body={(var x) (var x)}\n"},
    {"function f(a, a) { return a }", 0,
     "function#0 - flags=100 vars=[f:0:function] body={}\n"
     "  function#1 f flags=100 vars=[a:1:var a:1:param] body={(return a)}\n"},
    {"function f() { x = 1; var x }", 0,
     "function#0 - flags=100 vars=[f:0:function] body={}\n"
     "  function#1 f flags=100 vars=[x:0:var] body={(= x 1); (var x)}\n"},
    {"function f() { return arguments }", 0,
     "function#0 - flags=100 vars=[f:0:function] body={}\n"
     "  function#1 f flags=101 vars=[arguments:0:var] body={(return arguments)}\n"},
    {"function f(arguments) { return arguments }", 0,
     "function#0 - flags=100 vars=[f:0:function] body={}\n"
     "  function#1 f flags=100 vars=[arguments:0:param] body={(return arguments)}\n"},
    {"function f() { function g() { eval(s) } }", 0,
     "function#0 - flags=180 vars=[f:0:function] body={}\n"
     "  function#1 f flags=A0 vars=[g:0:function] body={}\n"
     "    function#2 g flags=82 vars=[arguments:0:var] body={(call eval s);}\n"},
    {"function f() { try {} finally {} } function g() { with (o) x }", 0,
     "function#0 - flags=180 vars=[f:0:function g:1:function] body={}\n"
     "  function#1 f flags=188 vars=[] body={(try - - -)}\n"
     "  function#2 g flags=184 vars=[] body={(with o x;)}\n"},
    {"var f = function g() { return g; }", 0,
     "function#0 - flags=100 vars=[f:0:var] body={(var f=(call function#1))}\n"
     "  function#1 - flags=20 vars=[g:0:function] body={(return g)}\n"
     "    function#2 g flags=100 vars=[] body={(return g)}\n"},
    {"a(function () {}, function () {})", 0,
     "function#0 - flags=100 vars=[] body={(call a function#1 function#2);}\n"
     "  function#1 - flags=100 vars=[] body={}\n"
     "  function#2 - flags=100 vars=[] body={}\n"},
    {"return x", 1, "function#0 - flags=100 vars=[] body={(return x)}\n"},
};

TEST(ScriptParser, FunctionRecords) {
    ScriptTestEngine engine;
    for (const FunctionCase& test : kFunctionCases) {
        ParseOutcome outcome = Parse(test.source, test.mode);
        EXPECT_EQ(0, outcome.result) << "source: " << test.source;
        EXPECT_EQ(test.functions, outcome.functions) << "source: " << test.source;
    }
}

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// Deep nesting ends at the parser's stack limit instead of exhausting the
// machine's stack: the parser keeps its states on a heap stack of at most
// 10000 entries.
TEST(ScriptParser, DeepNestingEndsAtTheStackLimit) {
    ScriptTestEngine engine;
    for (const char* opener : {"(", "[", "{", "!", "function f(){", "a=", "a?b:", "if(a)", "new "}) {
        // The openers are never closed, so a parser that got to the end of the text would report a
        // syntax error, result 1. Result 2 shows that the stack limit was met first.
        ParseOutcome outcome = Parse(Repeat(opener, 100000));
        EXPECT_EQ(2, outcome.result) << "opener: " << opener;
    }
    // Properly closed text hits the limit as well, so depth alone decides. The two parses below
    // nest less deeply and have to succeed.
    EXPECT_EQ(2, Parse(Repeat("(", 10001) + "x" + Repeat(")", 10001)).result);
    EXPECT_EQ(0, Parse(Repeat("(", 1000) + "x" + Repeat(")", 1000)).result);
    EXPECT_EQ(0, Parse(Repeat("function f(){", 200) + Repeat("}", 200)).result);
}

}  // namespace
}  // namespace velka
