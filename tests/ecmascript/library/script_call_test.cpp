#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "library_test_realm.h"

namespace velka {

namespace {

using ScriptCallTest = LibraryTest;

// Calls of script functions whose slots share the caller's stack give
// their code the arguments, this and scope the call supplies, and the
// function's "arguments" property the running call's arguments.
constexpr ProgramCase kScriptCalls[] = {
    // Missing and extra arguments; locals start undefined in every call,
    // whatever an earlier call left in the same stack places.
    {u"function f(a, b) { var c; var r = a + ',' + b + ',' + c; c = 9; return r }"
     u"f(1) + ';' + f(1, 2) + ';' + f(1, 2, 3, 4) + ';' + f()",
     u"1,undefined,undefined;1,2,undefined;1,2,undefined;undefined,undefined,undefined"},
    // An object this, the global object for undefined and null.
    {u"var k = 'g'; function f(a) { return this.k + a } var o = {k: 'o', f: f}; o.f(1) + f(2) + f.call(null, 3)",
     u"o1g2g3"},
    // No return value, a closure over the caller's parameter, nested calls.
    {u"function n() {} function outer(a) { function inner(b) { return a + b } return inner(2) + inner(inner(3)) }"
     u"typeof n(1) + outer(10)",
     u"undefined35"},
    // The running call's arguments read through the function, extra ones
    // included, and null again once it returned.
    {u"function g() { return f.arguments.length + ':' + f.arguments[0] + f.arguments[2] }"
     u"function f(a) { a = 'A'; return g() } f(1, 2, 3) + ',' + f.arguments",
     u"3:A3,null"},
    {u"function f(n) { if (n) return f(n - 1) + '-' + f.arguments[0]; return '' + f.arguments[0] } f(3)",
     u"0-1-2-3"},
    // The arguments object of a callee that uses it, after plain calls.
    {u"function p(a) { return a } function f(a, b) { p(a); return arguments.length + arguments[1] + p(b) } f(1, 'x')",
     u"2xx"},
    // A throw out of nested calls is caught by the caller's try.
    {u"function t(m) { throw m } function f(a) { return t(a) + 1 }"
     u"var r = ''; for (var i = 0; i < 3; i++) { try { f('e' + i) } catch (e) { r += e } } r",
     u"e0e1e2"},
    // Constructions: the new object, or the object the function returns.
    {u"function P(x) { this.x = x } P.prototype.k = 'k'; function Q(x) { this.y = x; return {z: x} }"
     u"function R() { return 1 } var p = new P(4), q = new Q(5);"
     u"p.x + p.k + (p instanceof P) + q.z + q.y + (new R() instanceof R) + new P().x",
     u"4ktrue5undefinedtrueundefined"},
    // Recursion past many frame blocks, and without end.
    {u"function d(n) { return n ? d(n - 1) + 1 : 0 } d(3000)", u"3000"},
    {u"function f(n) { return f(n + 1) } f(0)",
     u"<status 3> ECMAScript interpreter stack overflow.\r\nScript terminated."},
};

TEST_F(ScriptCallTest, CallsGiveTheCodeItsArgumentsThisAndScope) {
    ExpectTable(kScriptCalls, std::size(kScriptCalls));
}

// Two programs that differ only in the way their calls are made, and
// their common completion value.
struct CallWays {
    const char16_t* direct;
    const char16_t* general;
    const char16_t* result;
};

// Calls with an object or no this take as many steps as the same calls
// made the general way (with a primitive this, or of a function that makes
// an arguments object, read where the other reads a parameter), and
// constructions as many as calls (of a function whose object result
// replaces the new object). Each pair runs in as many slices at every
// budget.
constexpr CallWays kCallWays[] = {
    {u"function g(a, b) { return a + (b || 0) } function f(a, b, c) { var x = g(a, 1) + g(b || 0); return x + (c || 0) }"
     u"var s = String.prototype; s.f = f; var o = s, r = '';"
     u"for (var i = 0; i < 6; i++) r += o.f(i, 2) + ',' + o.f(i) + ';'; r",
     u"function g(a, b) { return a + (b || 0) } function f(a, b, c) { var x = g(a, 1) + g(b || 0); return x + (c || 0) }"
     u"var s = String.prototype; s.f = f; var o = 'x', r = '';"
     u"for (var i = 0; i < 6; i++) r += o.f(i, 2) + ',' + o.f(i) + ';'; r",
     u"3,1;4,2;5,3;6,4;7,5;8,6;"},
    {u"function run() { function F(a, b) { return {v: a + b} } var r = '';"
     u"  for (var i = 0; i < 6; i++) r += F(i, 1).v + ',' + F(i).v + ';'; return r } run()",
     u"function run() { function F(a, b) { return {v: a + b} } var r = '';"
     u"  for (var i = 0; i < 6; i++) r += new F(i, 1).v + ',' + new F(i).v + ';'; return r } run()",
     u"1,NaN;2,NaN;3,NaN;4,NaN;5,NaN;6,NaN;"},
    {u"function run() { function F(a, b) { var u = a; return {v: a + b} } var r = '';"
     u"  for (var i = 0; i < 6; i++) r += F(i, 1).v + ',' + new F(i, 2).v + ';'; return r } run()",
     u"function run() { function F(a, b) { var u = arguments; return {v: a + b} } var r = '';"
     u"  for (var i = 0; i < 6; i++) r += F(i, 1).v + ',' + new F(i, 2).v + ';'; return r } run()",
     u"1,2;2,3;3,4;4,5;5,6;6,7;"},
};

TEST_F(ScriptCallTest, CallsCountTheStepsOfTheGeneralWay) {
    for (const CallWays& ways : kCallWays) {
        for (int32_t budget = 1; budget <= 40; ++budget) {
            int direct_runs = 0;
            ASSERT_EQ(RunSource(ways.direct, budget, &direct_runs), RunStatus::kValue) << budget;
            EXPECT_EQ(CompletionText(), ways.result) << budget;
            EXPECT_EQ(context_->this_values.count, 1);
            EXPECT_EQ(context_->scope_chains.count, 1);
            int general_runs = 0;
            ASSERT_EQ(RunSource(ways.general, budget, &general_runs), RunStatus::kValue) << budget;
            EXPECT_EQ(CompletionText(), ways.result) << budget;
            EXPECT_EQ(direct_runs, general_runs) << budget;
        }
    }
}

}  // namespace

}  // namespace velka
