#include <gtest/gtest.h>

#include <iterator>

#include "library_test_realm.h"

namespace velka {

namespace {

using ForwardedCallTest = LibraryTest;

// apply and call of a script function run that function with the this and
// the arguments the built-ins give it, whichever way the call is made.
constexpr ProgramCase kForwardedCalls[] = {
    // this: an object as it is, undefined and null the global object, a
    // primitive its wrapper.
    {u"function f(a, b) { return this.k + a + b } f.call({k: 1}, 2, 3) + ',' + f.apply({k: 4}, [5, 6])", u"6,15"},
    {u"var k = 'g'; function f() { return this.k } f.call() + f.call(null) + f.apply(undefined) + f.apply(null, [])",
     u"gggg"},
    {u"function f() { return typeof this + this.length } f.call('abc') + ',' + f.apply(true, [])", u"object3,objectundefined"},
    // Missing and extra arguments, arguments objects of the callee.
    {u"function f(a, b) { return a + ',' + b + ',' + arguments.length } f.call({}) + ';' + f.call({}, 1, 2, 3)",
     u"undefined,undefined,0;1,2,3"},
    {u"function f() { return [].slice.call(arguments).join('-') } f.apply(null, [1, 2, 3]) + f.apply(null)", u"1-2-3"},
    // The caller's own arguments object, aliased to its parameters.
    {u"function g(x, y) { return x * y } function f(a, b) { a = 10; return g.apply(this, arguments) } f(2, 3)",
     u"30"},
    {u"function F() { this.init.apply(this, arguments) } F.prototype.init = function (a, b) { this.s = a + b };"
     u"new F(2, 5).s",
     u"7"},
    {u"function g(a, b, c) { return a + ',' + b + ',' + c + ',' + arguments.length }"
     u"function f(x, y) { return g.apply(this, arguments) } f(1) + ';' + f(1, 2, 3, 4)",
     u"1,undefined,undefined,1;1,2,3,4"},
    // Holes read from the prototype, an object with a length, no length.
    {u"Array.prototype[1] = 'p'; function f(a, b, c) { return a + b + c } var r = f.apply(null, [1, , 3]);"
     u"delete Array.prototype[1]; r",
     u"1p3"},
    {u"function f(a, b) { return a + b } f.apply(null, {length: 2, 0: 'x', 1: 'y'}) + ',' + f.apply(null, {0: 1})",
     u"xy,NaN"},
    {u"function f() { return arguments.length } f.apply(null, {length: 2.7}) + f.apply(null, {length: '3'})", u"2"},
    // Errors: a bad array, too many arguments, a throw inside.
    {u"function f() {} try { f.apply(null, 1) } catch (e) { e.name }", u"TypeError"},
    {u"function f() {} try { f.apply(null, {length: 70000}) } catch (e) { e.name }", u"RangeError"},
    {u"function f(m) { throw m } try { f.call(null, 'up') } catch (e) { e }", u"up"},
    // Recursion through call and apply, and call of call.
    {u"function f(n) { return n ? f.call(null, n - 1) + f.apply(null, [n - 1]) : 1 } f(10)", u"1024"},
    {u"function f(a) { return this.v + a } var c = f.call; c.call(f, {v: 1}, 2) + Function.prototype.call.apply(f, [{v: 3}, 4])",
     u"10"},
    // A built-in target, and apply of a non-function.
    {u"[].join.apply([1, 2], ['-']) + String.prototype.charAt.call('xyz', 1)", u"1-2y"},
    {u"try { Function.prototype.call.call({}) } catch (e) { e.name }", u"TypeError"},
};

// x.apply(y, arguments) in a function that uses "arguments" only so passes
// the call's values as its arguments object would hold them, and an
// arguments object wherever the call is not apply of a script function.
constexpr ProgramCase kForwardedArguments[] = {
    // Parameters changed before the call, missing and extra arguments.
    {u"function g() { return [].join.call(arguments, ',') } function f(a, b) { b = 'b'; return g.apply(null, arguments) }"
     u"f(1) + ';' + f(1, 2, 3, 4) + ';' + f()",
     u"1;1,b,3,4;"},
    // Another apply, a built-in target, Function.prototype.apply replaced.
    {u"var o = {apply: function (t, a) { return typeof a + a.length + a[1] }};"
     u"function f() { return o.apply(null, arguments) } f(7, 8)",
     u"object28"},
    {u"function f() { return [].join.apply([1, 2], arguments) } f('-')", u"1-2"},
    {u"var saved = Function.prototype.apply; Function.prototype.apply = function (t, a) { return 'own' + a.length };"
     u"function g() {} function f() { return g.apply(null, arguments) } var r = f(1, 2);"
     u"Function.prototype.apply = saved; r",
     u"own2"},
    // The callee reads the caller's arguments object, made on that read.
    {u"function g() { return f.arguments.length + ':' + f.arguments[1] }"
     u"function f(a, b) { b = 'B'; return g.apply(null, arguments) } f(1, 2, 3) + ',' + f.arguments",
     u"3:B,null"},
    // Other uses of the name, a local named arguments, a function with try.
    {u"function g(a) { return a } function f() { return g.apply(null, arguments) + arguments.length } f(5, 6)", u"7"},
    {u"function g(a, b) { return a + b } function f(x) { var arguments = [5, 6]; return g.apply(null, arguments) } f(1)",
     u"11"},
    {u"function g(a) { return a * 2 } function f() { try { return g.apply(null, arguments) } catch (e) {} } f(21)",
     u"42"},
    // Forwarding back and forth.
    {u"function g(n, s) { return n ? h.apply(null, [n - 1, s + n]) : s } function h() { return g.apply(this, arguments) }"
     u"h(4, 0)",
     u"10"},
};

TEST_F(ForwardedCallTest, ApplyOfArgumentsPassesTheCallsValues) {
    ExpectTable(kForwardedArguments, std::size(kForwardedArguments));
}

TEST_F(ForwardedCallTest, ApplyAndCallGiveTheFunctionItsThisAndArguments) {
    ExpectTable(kForwardedCalls, std::size(kForwardedCalls));
}

// Forwarded calls end where the run stops anywhere.
TEST_F(ForwardedCallTest, ForwardedCallsEndAlikeAtEveryBudget) {
    ExpectSameAtEveryBudget(
        u"function add(a, b) { return this.base + a + b } function f() { return add.apply(this, arguments) }"
        u"var s = 0; for (var i = 0; i < 4; i++) s += f.call({base: i}, i, 1) + add.call({base: 1}, i, 2); s",
        u"34", 40);
}

}  // namespace

}  // namespace velka
