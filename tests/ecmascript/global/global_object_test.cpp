/*
 * Checks the script global object from two sides. The first tests evaluate small scripts from
 * tables and compare the text of each result; the later ones use the host interface directly.
 * There a function or program is looked up or compiled, an execution context is created, the call
 * is prepared on it, and only then is it run and the context released. Failures are told apart by
 * where they arise: a syntax error stops at compilation, while a thrown value ends the run.
 */
#include <gtest/gtest.h>

#include "ecmascript/embedding/host_interface.h"
#include "ecmascript/embedding/property_interface.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/values/name_table.h"
#include "engine/script_host_fixture.h"

namespace velka {
namespace {

class GlobalObjectTest : public ScriptHostTest {};

// A script and the text that its final value must give; a try statement yields the value of its
// catch block when something is thrown.
struct Case {
    const char16_t* source;
    const char16_t* expected;
};

TEST_F(GlobalObjectTest, GlobalFunctions) {
    // The rows cover conversions as well as results: parseInt takes an object's valueOf before its
    // toString, hence 7 and not 9, and a radix of 0 counts as none given. In the binary row,
    // doubles above 2^53 are 2 apart, so 2^53 + 3 lies halfway between + 2 and + 4 and the tie
    // goes to the even neighbour, + 4.
    const Case cases[] = {
        {u"parseInt('0x1A')", u"26"},
        {u"parseInt('010')", u"10"},
        {u"parseInt('1.9')", u"1"},
        {u"parseInt('12', 0)", u"12"},
        {u"parseInt('12', 1)", u"NaN"},
        {u"parseInt('12', 2.5)", u"NaN"},
        {u"1 / parseInt('-0')", u"-Infinity"},
        {u"parseInt('')", u"NaN"},
        {u"parseInt({valueOf: function () { return 7; }, toString: function () { return '9'; }})", u"7"},
        {u"parseInt('ff', {valueOf: function () { return 16; }})", u"255"},
        // Radix digits accumulate in double arithmetic: 2^53 + 3 rounds up.
        {u"parseInt('100000000000000000000000000000000000000000000000000011', 2) === Math.pow(2, 53) + 4", u"true"},
        {u"parseFloat('  3.5abc')", u"3.5"},
        {u"parseFloat('-Infinityx')", u"-Infinity"},
        {u"parseFloat('0x10')", u"0"},
        {u"parseFloat()", u"NaN"},
        {u"parseFloat('--1') + ' ' + parseFloat('- 1') + ' ' + Number('+-1') + ' ' + isNaN('--5') + ' ' + ('-7' * 1)",
         u"NaN NaN NaN true -7"},
        {u"escape('a b+\\u00e9\\u20ac')", u"a%20b+%E9%u20AC"},
        {u"unescape('%u20AC%41%4')", u"\u20ACA%4"},
        {u"encodeURI('a b#\\u20ac')", u"a%20b#%E2%82%AC"},
        {u"encodeURIComponent('/#')", u"%2F%23"},
        {u"decodeURI('%2F%41')", u"%2FA"},
        {u"decodeURIComponent('%2F')", u"/"},
        {u"decodeURIComponent('%00').charCodeAt === undefined || true", u"true"},
        {u"isNaN('abc') + ' ' + isNaN('12') + ' ' + isNaN()", u"true false true"},
        {u"isFinite('12') + ' ' + isFinite(1/0) + ' ' + isFinite()", u"true false false"},
        {u"'' + NaN + ' ' + Infinity + ' ' + undefined", u"NaN Infinity undefined"},
    };
    // The length of the source is printed on failure to help find the row.
    for (const Case& c : cases) EXPECT_EQ(Eval(c.source), c.expected) << std::u16string(c.source).size();
}

TEST_F(GlobalObjectTest, UriErrors) {
    // The doubled backslash leaves the escape to the script's own lexer, since C++ does not accept
    // a lone surrogate written this way. In the second row the byte E2 announces a three-byte
    // sequence but only one continuation byte follows.
    const Case cases[] = {
        {u"try { encodeURI('\\udc00'); } catch (e) { e.name + ': ' + e.message }",
         u"URIError: Statement on line 1: Invalid characters in string"},
        {u"try { decodeURIComponent('%E2%82'); } catch (e) { e.name + ': ' + e.message }",
         u"URIError: Statement on line 1: Malformed URI"},
        {u"try { decodeURIComponent('%G0'); } catch (e) { e instanceof URIError }", u"true"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.source), c.expected);
}

TEST_F(GlobalObjectTest, ErrorClasses) {
    // The message keeps the type it was given, so the number 5 stays a number, and an omitted
    // message falls back to the class's default. The toString method lists the properties it
    // finds, which leaves empty brackets for a plain object.
    const Case cases[] = {
        {u"new Error('m').toString()", u"[Error:\r\nname: Error\r\nmessage: m\r\n]"},
        {u"new TypeError().message", u"Incorrect value to a primitive operation"},
        {u"RangeError('r').message + ' ' + RangeError.prototype.name", u"r RangeError"},
        {u"new SyntaxError(5).message === 5", u"true"},
        {u"var e = new EvalError(); (e instanceof EvalError) + ' ' + (e instanceof Error)", u"true true"},
        {u"MemoryError.prototype.message", u"Object too large"},
        {u"URIError.prototype.constructor === URIError", u"true"},
        {u"Error.prototype.toString.call({})", u"[]"},
        {u"TypeError.length + ' ' + Error.length", u"1 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.source), c.expected);
}

TEST_F(GlobalObjectTest, FunctionConstructor) {
    // The last argument is the body and those before it are parameters, where one string may hold
    // several: 'a,b' declares two, so returning b from a call with (1, 2) gives 2. A body that
    // does not parse throws a SyntaxError the script can catch.
    const Case cases[] = {
        {u"Function('a', 'b', 'return a + b')(1, 2)", u"3"},
        {u"new Function('return this.k').call({k: 4})", u"4"},
        {u"Function.call({}, 'a,b', 'return b')(1, 2)", u"2"},
        {u"(Function() instanceof Function) + ' ' + Function().length + ' ' + Function('x', '').length",
         u"true 0 1"},
        {u"try { Function('var x / = 1;') } catch (e) { e.name }", u"SyntaxError"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.source), c.expected);
}

// A comparator or a called function that throws comes back through the
// library routine that called it, which cleans up before passing it on.
TEST_F(GlobalObjectTest, ExceptionsThroughLibraryCalls) {
    // In the first row the three rounds throw 0, 1 and 2, which add up to 3; the comparison after
    // it shows that a plain call still gets the global object as this once the exceptions have
    // passed through sort. The second row sorts again after a throw through call.
    const Case cases[] = {
        {u"var n = 0; for (var i = 0; i < 3; i++) { try { [3, 1, 2].sort(function () { throw i }) } catch "
         u"(e) { n += e } }"
         u" n + ':' + (this === (function () { return this })())",
         u"3:true"},
        {u"try { (function () { throw 'c' }).call([]) } catch (e) {} (this.Array === Array) + [2, "
         u"1].sort().join()",
         u"true1,2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.source), c.expected);
}

TEST_F(GlobalObjectTest, EvalAsAValue) {
    // A call through this.eval returns a non-string argument unchanged and runs a string so that
    // its variables stay visible afterwards, whereas calling it through another variable is an
    // EvalError.
    const Case cases[] = {
        {u"this.eval(5)", u"5"},
        {u"typeof this.eval()", u"undefined"},
        {u"var f = eval; try { f('1'); } catch (e) { e.name + ': ' + e.message }",
         u"EvalError: Statement on line 1: Illegal use of eval"},
        {u"this.eval('var x = 1; x + 1') + ' ' + x", u"2 1"},
        {u"try { this.eval('var = ;'); } catch (e) { e.name }", u"SyntaxError"},
        // The variable object of a function that uses eval inherits from
        // Object.prototype, so its names hide the enclosing scope's.
        {u"var toString = 'outer'; function f() { eval(''); return toString; } f() === Object.prototype.toString",
         u"true"},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.source), c.expected);
}

TEST_F(GlobalObjectTest, GlobalPropertiesAndPrototypes) {
    // Only the two variables the script declares are enumerated, "names" and then "n", so the
    // built-in properties must stay hidden from the loop.
    EXPECT_EQ(Eval(u"var names = ''; for (var n in this) names += n; names"), u"namesn");
    EXPECT_EQ(Eval(u"delete NaN"), u"false");
    EXPECT_EQ(Eval(u"Math.constructor === Object"), u"true");
    ScriptObject* object = EsGetStandardPrototype(global_, 0);
    EXPECT_EQ(EsGetStandardPrototype(global_, 8), object);
    EXPECT_EQ(global_->prototype, object);
    EXPECT_EQ(EsGetStandardPrototype(global_, 7), StandardPrototype(global_, StandardClass::kError));
    EXPECT_EQ(EsGetStandardPrototype(global_, 3), StandardPrototype(global_, StandardClass::kString));
    EXPECT_STREQ(global_->GetClassName(), "Window");
}

TEST_F(GlobalObjectTest, ProgramsAndSyntaxErrors) {
    // Starts as a number so that the undefined type checked below proves the run wrote the result.
    HostValue result = HostValue::Number(1);
    RunStatus status = Run(u"", &result, false);
    EXPECT_TRUE(status == RunStatus::kUndefined || status == RunStatus::kValue) << static_cast<int>(status);
    EXPECT_EQ(result.type, kHostUndefined);
    EXPECT_EQ(Run(u"var = 1;"), RunStatus::kFailed);
    EXPECT_EQ(compile_status_, -1);
    EXPECT_NE(report_.text[0], 0);
    EXPECT_EQ(Run(u"throw 1"), RunStatus::kException);
}

TEST_F(GlobalObjectTest, HostCallsFunctionsWithValues) {
    // The variable marker lives on the global object, so reading this.marker shows which object
    // the host call passes as this.
    ASSERT_EQ(Run(u"function add(a, b, c) { return a + b + (c === null) + this.marker; } var marker = '!';"),
              RunStatus::kUndefined);
    HostValue function;
    ASSERT_EQ(EsGetProperty(global_, u"add", &function), kPropertyFound);
    ExecutionContext* context = EsCreateExecutionContext(global_, nullptr, nullptr);
    const HostValue arguments[] = {HostValue::String(u"x"), HostValue::Number(2.5), HostValue::Null()};
    ASSERT_EQ(EsPrepareCallWithValues(context, function.payload.object, 3, arguments), 0);
    HostValue result;
    EXPECT_EQ(RunContext(context, true, &result), RunStatus::kValue);
    // Built from left to right: "x" + 2.5 gives "x2.5", then true is appended because the host
    // null arrives as script null, then "!" from marker.
    EXPECT_EQ(std::u16string(result.payload.string), u"x2.5true!");
    EsReleaseExecutionContext(context);
}

TEST_F(GlobalObjectTest, CompiledFunctionsSeeTheirScopes) {
    // The extra scope object supplies base, which is neither a parameter nor a global here: 40 + 2
    // gives the 42 expected below.
    ScriptObject* scope = EsCreateHostObject(nullptr, nullptr, nullptr, false);
    ASSERT_EQ(EsPutProperty(scope, u"base", HostValue::Number(40), 0), 0);
    const char16_t* parameters[] = {u"n"};
    ScriptObject* function = nullptr;
    // The 16 is the length of the body text and must change with it, as must the 8 in the failing
    // call further down.
    ASSERT_EQ(
        EsCompileFunction(global_, &scope, 1, u"return base + n;", 16, 0, 1, parameters, &report_, &function),
        0);
    ExecutionContext* context = EsCreateExecutionContext(global_, nullptr, nullptr);
    const HostValue two = HostValue::Number(2);
    ASSERT_EQ(EsPrepareCallWithValues(context, function, 1, &two), 0);
    HostValue result;
    EXPECT_EQ(RunContext(context, false, &result), RunStatus::kValue);
    EXPECT_EQ(result.payload.number, 42);
    EsReleaseExecutionContext(context);

    // The variable still holds the function compiled above, so the null check shows that a failed
    // compilation clears it.
    EXPECT_EQ(EsCompileFunction(global_, nullptr, 0, u"return )", 8, 0, 0, nullptr, &report_, &function), -1);
    EXPECT_EQ(function, nullptr);
    EXPECT_NE(report_.text[0], 0);
}

TEST_F(GlobalObjectTest, YieldStopsARunThatCanBeContinued) {
    const std::u16string text = u"var i = 0; while (i < 1000) i++; i";
    // Holds a bare pointer into text, which must therefore outlive it.
    SourceSegment segment{text.data(), static_cast<int>(text.size())};
    CompiledProgram* program = nullptr;
    CompileRequest request;
    request.global_object = global_;
    request.segments = &segment;
    request.segment_count = 1;
    request.want_completion = 1;
    request.result = &program;
    ASSERT_EQ(EsCompileProgram(&request), 0);
    ExecutionContext* context = EsCreateExecutionContext(global_, nullptr, nullptr);
    ASSERT_EQ(EsPrepareCall(global_, context, program, nullptr, 0), 0);
    // The yield is requested before the run starts, so the first run comes back pending long
    // before the loop has made its 1000 passes.
    EsRequestYield(context);
    int32_t budget = 5;
    EXPECT_EQ(EsRunExecutionContext(context, &budget, false, true), RunStatus::kPending);
    HostValue result;
    // The same context is run again without a new prepare call; reaching 1000 shows that it went
    // on from its saved state.
    EXPECT_EQ(RunContext(context, false, &result), RunStatus::kValue);
    EXPECT_EQ(result.payload.number, 1000);
    EsReleaseExecutionContext(context);
    EsReleaseProgram(program);
}

}  // namespace
}  // namespace velka
