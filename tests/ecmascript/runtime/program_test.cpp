/*
 * Feeds short script sources to the compiler and interpreter through the RealmTest fixture and
 * compares the completion value, as text, with a written answer. Tables of source and result go
 * through ExpectTable; the tests on suspension, collection, realms and backtraces drive the
 * context themselves in slices of a budget. A run that answers kPending is continued by calling it
 * again on the same context until another status comes back. Programs of one test can build on
 * globals that earlier ones left, so the order of the rows can matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/context_run.h"
#include "test_realm.h"

namespace velka {

namespace {

// Adds to the realm fixture a runner that collects garbage between slices, for tests whose values
// are held only by a suspended context or by a realm.
class ProgramTest : public RealmTest {
protected:
    // Runs the program in slices of the budget with a collection after each
    // slice; fresh cells then take the place of anything the collection
    // freed. Answers the status of the last slice; runs counts the slices.
    RunStatus RunWithCollections(const std::u16string& source, int32_t budget_per_run, int* runs) {
        CompiledProgram* program = PrepareSource(source);
        // This path leaves runs untouched, which is why the callers start their counters at 0.
        if (!program) return RunStatus::kFailed;
        RunStatus status;
        *runs = 0;
        // The body runs before the status is tested, so a program that ends in its first slice
        // still counts as one run and still goes through one collection.
        do {
            // The budget is passed by address, so it is loaded afresh for each slice; otherwise a
            // later slice would start with whatever the one before it left.
            int32_t budget = budget_per_run;
            // kPending means the context keeps its frames, and the next call goes on from there.
            // The first flag is the one that asks for a string result; it is off here, so the
            // completion value keeps its own type.
            status = EsRunExecutionContext(context_, &budget, false, false);
            // This also runs after the last slice, so the completion value that the caller reads
            // afterwards has to survive a collection as well.
            GcCollect(GcReason::kThresholdPassed);
            // Twenty objects and twenty object nodes are made and dropped at once. If the
            // collection freed something still in use, its cell can be taken here, and the program
            // then reads a foreign value such as the -1 at index 0 instead of its own.
            for (int i = 0; i < 20; ++i) {
                NewObject(nullptr, ClassId::kObject)->PutIndex(0, ScriptValue::Number(-1), nullptr, 0);
                NewObjectNode(nullptr, 0);
            }
            // The last slice counts too: two pending slices followed by a finished one give 3.
            ++*runs;
        } while (status == RunStatus::kPending);
        // The compiled code has to outlive the loop, because a pending context goes back into it
        // at the next slice. The caller of PrepareSource owns the program and deletes it.
        delete program;
        return status;
    }
};

// Each operator with the conversions of its operands.
constexpr ProgramCase kOperators[] = {
    {u"1 + 2", u"3"},
    {u"'1' + 2", u"12"},
    {u"1 + '2'", u"12"},
    {u"true + 1", u"2"},
    {u"null + 1", u"1"},
    {u"undefined + 1", u"NaN"},
    {u"'abc' + 1 + 2", u"abc12"},
    {u"1 + 2 + 'abc'", u"3abc"},
    {u"0.1 + 0.2", u"0.30000000000000004"},
    {u"1e21 + ''", u"1e+21"},
    {u"({toString: function () { return 'x' }}) + 'y'", u"xy"},
    {u"({valueOf: function () { return 3 }}) * 2", u"6"},
    {u"'3' * '4'", u"12"},
    {u"'10' - 3", u"7"},
    {u"'a' - 1", u"NaN"},
    {u"5 / 2", u"2.5"},
    {u"1 / 0", u"Infinity"},
    {u"-1 / 0", u"-Infinity"},
    {u"7 % 3", u"1"},
    {u"-7 % 3", u"-1"},
    {u"5 % (1 / 0)", u"5"},
    {u"1 << 31", u"-2147483648"},
    {u"'2' << '3'", u"16"},
    {u"-8 >> 1", u"-4"},
    {u"-1 >>> 0", u"4294967295"},
    {u"1 << 33", u"2"},
    {u"'12' & 10", u"8"},
    {u"5 | 2", u"7"},
    {u"5 ^ 1", u"4"},
    {u"~5", u"-6"},
    {u"~'x'", u"-1"},
    {u"-'3'", u"-3"},
    {u"+'  7 '", u"7"},
    {u"+'0x10'", u"16"},
    {u"!0", u"true"},
    {u"!''", u"true"},
    {u"!'0'", u"false"},
    {u"!{}", u"false"},
    {u"var i = 5; i++ + ++i", u"12"},
    {u"var s = '5'; s++; s", u"6"},
    {u"var x = 10; x -= '4'; x *= 2; x", u"12"},
    {u"typeof 1", u"number"},
    {u"typeof 'x'", u"string"},
    {u"typeof true", u"boolean"},
    {u"typeof null", u"object"},
    {u"typeof undefined", u"undefined"},
    {u"typeof {}", u"object"},
    {u"typeof function () {}", u"function"},
    {u"typeof notDeclared", u"undefined"},
    {u"void 3", u"undefined"},
    {u"1 < '2'", u"true"},
    {u"'10' < '9'", u"true"},
    {u"10 < 9", u"false"},
    {u"'b' > 'a'", u"true"},
    {u"2 >= '2'", u"true"},
    {u"'1' <= 0", u"false"},
    {u"0 / 0 < 1", u"false"},
    {u"0 / 0 >= 0 / 0", u"false"},
    {u"null == undefined", u"true"},
    {u"0 == null", u"false"},
    {u"'1' == 1", u"true"},
    {u"true == 1", u"true"},
    {u"'' == 0", u"true"},
    {u"0 / 0 == 0 / 0", u"false"},
    {u"({valueOf: function () { return 3 }}) == 3", u"true"},
    {u"'x' == {toString: function () { return 'x' }}", u"true"},
    {u"var o = {}; o == o", u"true"},
    {u"({}) == ({})", u"false"},
    {u"1 != '1'", u"false"},
    {u"1 === '1'", u"false"},
    {u"'ab' === 'a' + 'b'", u"true"},
    {u"null === undefined", u"false"},
    {u"1 !== 1", u"false"},
    // Values compared without a conversion, also before a conditional jump.
    {u"'' + (null == false) + (undefined == 0) + (null == {}) + ('' == null) + (undefined != null) + "
     u"(true == true) + (false != true)",
     u"falsefalsefalsefalsefalsetruetrue"},
    {u"var o = {}, p = o; '' + (o === p) + (o == p) + (o !== {}) + (this == this) + (this === this) + "
     u"(null == this)",
     u"truetruetruetruetruefalse"},
    {u"var a = [], n = 0; if (a == null) n += 1; if (a != null) n += 2; if (a === a) n += 4; "
     u"if (null === undefined) n += 8; if (null == undefined) n += 16; if (true !== 1) n += 32; n",
     u"54"},
    {u"1 && 'yes'", u"yes"},
    {u"0 || 'no'", u"no"},
    {u"1 ? 'a' : 'b'", u"a"},
    {u"(1, 2)", u"2"},
};

// Some rows need a second look. In i++ + ++i with i at 5 the operands are 5 and 7, giving 12. A
// shift uses the low five bits of its count, so 1 << 33 shifts by 1 and gives 2. In the row of
// conditional jumps the tests that hold add 2, 4, 16 and 32, giving 54, so a wrong sum tells which
// jump went astray.
TEST_F(ProgramTest, OperatorsConvertTheirOperands) {
    // The table is passed as a pointer and a count, and the count comes from the array, so a new
    // row needs no other change.
    ExpectTable(kOperators, std::size(kOperators));
}

// Number operands near the limits of the integer shortcuts.
constexpr ProgramCase kNumberEdges[] = {
    {u"1 / (-0 % 5)", u"-Infinity"},
    {u"1 / (0 % 5)", u"Infinity"},
    {u"1 / (-4 % 2)", u"-Infinity"},
    {u"7.5 % 2", u"1.5"},
    {u"7 % -3", u"1"},
    {u"7 % 2.5", u"2"},
    {u"5 % 0", u"NaN"},
    {u"4294967297 % 4294967296", u"1"},
    {u"2147483647 % 2147483646", u"1"},
    {u"2147483648 | 0", u"-2147483648"},
    {u"-2147483648.5 | 0", u"-2147483648"},
    {u"-2147483649 | 0", u"2147483647"},
    {u"4294967296.7 | 0", u"0"},
    {u"-0.9 | 0", u"0"},
    {u"(0 / 0) | 0", u"0"},
    {u"1 << 2147483648", u"1"},
    {u"1 < 0 / 0", u"false"},
    {u"0 / 0 != 0 / 0", u"true"},
    {u"-0 == 0", u"true"},
    {u"var o = {}; o[1.5] = 'a'; o['1.5']", u"a"},
    {u"var o = {}; o[-1] = 'b'; o['-1']", u"b"},
    {u"var o = {}; o[4294967296] = 'c'; o['4294967296']", u"c"},
    {u"var o = {}; o['7'] = 'd'; o[7]", u"d"},
};

// Dividing 1 by a remainder shows the sign of a zero, which == cannot: -4 % 2 is -0 and gives
// -Infinity. Conversion to an integer drops the fraction and wraps modulo 2^32, so -2147483649
// becomes 2147483647 and 4294967296.7 becomes 0. The shift count 2147483648 has its low five bits
// clear, so the 1 stays as it is.
TEST_F(ProgramTest, NumberOperandsAtTheLimits) {
    ExpectTable(kNumberEdges, std::size(kNumberEdges));
}

// A key counts as an index only in its plain decimal form: '1' and 1 reach the same property,
// while '01' is a name of its own, so o[1] stays undefined. 4294967296 is past the index range and
// must be found under the same name whether it is written as a number or a string.
constexpr ProgramCase kProperties[] = {
    {u"var o = {a: 1}; o.b = 2; o.a + o.b", u"3"},
    {u"var o = {}; o[1] = 'x'; o['1']", u"x"},
    {u"var o = {}; o['01'] = 'n'; o[1]", u"undefined"},
    {u"var o = {}; o['4294967296'] = 'big'; o[4294967296]", u"big"},
    {u"'abc'.length", u"3"},
    {u"var o = {a: 1}; delete o.a; 'a' in o", u"false"},
    {u"var o = {a: 1}; delete o.a", u"true"},
    {u"delete 5", u"true"},
    {u"'x' in {x: 1}", u"true"},
    {u"1 in {1: 2}", u"true"},
    {u"'1' in {1: 2}", u"true"},
    {u"var o = {p: {q: 7}}; o.p.q", u"7"},
    {u"var o = {}; o.n = o.n + 1; o.n", u"NaN"},
    {u"var o = {n: 1}; o.n += 2; o['n'] *= 3; o.n", u"9"},
    {u"var o = {}; o.x", u"undefined"},
    // Names added by puts: in the object's first four slots, past them,
    // among indices, after a delete, beside a read-only one, on arrays and
    // functions; each is found and enumerates where it was added.
    {u"function P() { this.a = 1; this.b = 'b'; this.c = null; this.d = undefined; this.e = this }"
     u"var p = new P(); var s = ''; for (var k in p) s += k; s + p.a + p.b + p.c + ('d' in p) + (p.e === p)",
     u"abcde1bnulltruetrue"},
    {u"var o = {}; o[0] = 'i'; o.x = 1; o[1] = 'j'; o.y = 2; o.x = 3; var s = ''; for (var k in o) s += k + o[k]; s",
     u"0i1jx3y2"},
    {u"var o = {}; o.x = 1; o.y = 2; delete o.x; o.z = 3; o.x = 4; var s = ''; for (var k in o) s += k + o[k]; s",
     u"y2z3x4"},
    {u"var a = [1, 2]; a.n = 5; a.length = 1; a.m = 6; a.length + ':' + a.n + a.m + a[1]", u"1:56undefined"},
    {u"function f(a) {} f.k = 7; f.length = 5; var s = ''; for (var k in f) s += k; s + f.k + typeof f.prototype + f.length",
     u"k7object1"},
};

// The enumeration rows fix the order: indices come first, then names as they were added. A name
// deleted and put again moves to the end, so x, y, z with x removed and restored reads y2z3x4.
// Writing f.length changes nothing, hence the 1 at the end of the last row, while setting an
// array's length to 1 drops a[1].
TEST_F(ProgramTest, PropertyAccess) {
    ExpectTable(kProperties, std::size(kProperties));
}

// Arguments and named parameters share storage in both directions, but only for parameters the
// function declares; further arguments live in the arguments object alone. With three parameters
// named x, f(1, 2, 3) reads 3 each time and gives 27, while f(1, 2) leaves the last one undefined
// and gives NaN.
constexpr ProgramCase kCalls[] = {
    {u"function f(a, b) { return a * b } f(6, 7)", u"42"},
    {u"function f(a, b) { return b } f(1)", u"undefined"},
    // Of repeated parameter names the last one counts.
    {u"function f(x, x) { return x } f(1, 2)", u"2"},
    {u"function f(x, x, x) { return x * x * x } f(1, 2, 3) + ':' + f(1, 2)", u"27:NaN"},
    {u"function f(x, y, x) { eval(''); return x + y } f(1, 2, 3)", u"5"},
    {u"function f() { return arguments.length } f(1, 2, 3)", u"3"},
    {u"function f(a) { arguments[0] = 9; return a } f(1)", u"9"},
    {u"function f(a) { a = 4; return arguments[0] } f(1)", u"4"},
    {u"function f(a) { return arguments[1] } f(1, 'extra')", u"extra"},
    {u"function f(a) { arguments[1] = 'changed'; return arguments[1] } f(1, 2)", u"changed"},
    {u"function f() { return f.arguments[0] } f('own')", u"own"},
    {u"function f() { return 1 } f(); f.arguments", u"null"},
    {u"function f(a) { return typeof arguments.callee } f()", u"function"},
    {u"function mk() { var n = 0; return function () { return ++n } } var c = mk(); c(); c(); c()", u"3"},
    {u"function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) } fib(15)", u"610"},
    {u"var x = 1; function g() { var x = 2; return x } g() + x", u"3"},
    {u"var x = 1; function g() { x = 5 } g(); x", u"5"},
    {u"function g() { y = 6 } g(); y", u"6"},
    {u"var o = {p: 5}; with (o) { p = p + 1 } o.p", u"6"},
    {u"var o = {f: function () { return this.v }, v: 8}; o.f()", u"8"},
    // A function called by its name gets the object that holds the name as
    // its this: the global object, or the object of a with statement.
    {u"var o = {v: 4, f: function () { return this.v }}; var r; with (o) { r = f() } r", u"4"},
    {u"var v = 1; function f() { return this.v } var o = {v: 2, g: f}; f() + o.g() + f()", u"4"},
    {u"function outer() { function inner() { return this } return inner() } outer() === this", u"true"},
    {u"function P(x) { this.x = x } var p = new P(3); p.x", u"3"},
    {u"function P() { return 5 } typeof new P()", u"object"},
    {u"function P() { return {y: 2} } new P().y", u"2"},
    {u"function P() {} var p = new P(); p instanceof P", u"true"},
    {u"function P() { throw this } var r; try { new P() } catch (e) { r = e } r instanceof P", u"true"},
    {u"function P() {} ({}) instanceof P", u"false"},
    // "prototype" replaced, not an object, behind indices and names, in a
    // table of the split layout.
    {u"function P() {} var a = new P(); P.prototype = {k: 1}; var b = new P();"
     u"(a instanceof P) + ',' + (b instanceof P) + ',' + b.k + ',' + (a.k === undefined)",
     u"false,true,1,true"},
    {u"function P() {} P.prototype = 5; var p = new P(); var s = typeof p; try { ({}) instanceof P } catch (e) {"
     u" s += e.name } s",
     u"objectTypeError"},
    {u"function P() {} P[0] = 'i'; P.x = 1; P.prototype.m = 'm'; var p = new P(); (p instanceof P) + P[0] + p.m",
     u"trueim"},
    {u"function Q() {} for (var i = 0; i < 20; i++) Q['n' + i] = i; Q.prototype.v = 'v'; new Q().v + (new Q() instanceof Q)",
     u"vtrue"},
    {u"function P() { this.a = 1 } P.prototype.b = 2; var p = new P(); p.a + p.b", u"3"},
    {u"function f(a, b) { return this.v + a + b } f.call({v: 1}, 2, 3)", u"6"},
    {u"function f(a, b) { return this.v + a + b } f.apply({v: 1}, {length: 2, 0: 2, 1: 3})", u"6"},
    {u"function f() { return arguments.length } f.apply(null)", u"0"},
    {u"function f() { return this } f.apply(null) === this", u"true"},
    {u"function f() { return this } f.call(undefined) === this", u"true"},
    {u"function f() { return typeof this } f.call(5)", u"object"},
    {u"function f(a, b) { return a - b } function g() { return f.apply(this, arguments) } g(9, 4)", u"5"},
    {u"var add = new Function('a', 'b', 'return a + b'); add(2, 3)", u"5"},
    {u"Function('a b', 'return ab')(7)", u"7"},
    {u"Function('a, b', 'c', 'return a + b + c')(1, 2, 3)", u"6"},
    {u"typeof new Function()()", u"undefined"},
    {u"var f = Function('return typeof this'); f()", u"object"},
    // Until the source printer exists every function prints the native form.
    {u"(function () { return 1 }).toString()", u"function ()\n{\n  return 1;\n}\n"},
};

// The row with v expects 1 + 2 + 1 = 4: a plain call, a call through o and a plain call again, so
// a this left over from the method call would show. Function('a b', ...) takes its parameter text
// as the single name ab, which is why the body can return ab.
TEST_F(ProgramTest, CallsScopesAndFunctions) {
    ExpectTable(kCalls, std::size(kCalls));
}

// A finally block runs before the value of its return reaches the caller: in f() + g the call sets
// g to 2 first, so the sum is 1 + 2 = 3. The loop that throws at i == 1 adds 10, 1 and 10, giving
// 21, which shows that the loop goes on after a catch.
constexpr ProgramCase kExceptions[] = {
    {u"try { throw 1 } catch (e) { e + 1 }", u"2"},
    {u"var r = ''; try { r += 'a'; throw 'x' } catch (e) { r += e } finally { r += 'f' } r", u"axf"},
    {u"var g = 0; function f() { try { return 1 } finally { g = 2 } } f() + g", u"3"},
    {u"try { notDeclared } catch (e) { e.name }", u"ReferenceError"},
    {u"try { notDeclared } catch (e) { e.message }", u"Statement on line 1: notDeclared"},
    {u"try { null.x } catch (e) { e.name }", u"TypeError"},
    {u"try { var o = {}; o.f() } catch (e) { e.message }", u"Statement on line 1: object required"},
    {u"try { var o = {f: {}}; o.f() } catch (e) { e.message }",
     u"Statement on line 1: The Object does not implement [[Call]]"},
    {u"try { 1 instanceof 1 } catch (e) { e.name }", u"TypeError"},
    {u"function t() { throw 'deep' } function m() { return t() } try { m() } catch (e) { e }", u"deep"},
    {u"var n = 0; for (var i = 0; i < 3; i++) { try { if (i == 1) throw i; n += 10 } catch (e) { n += 1 } } "
     u"n",
     u"21"},
    {u"try { try { throw 'in' } finally { r = 'f' } } catch (e) { r + e }", u"fin"},
    // A return inside a finally block returns from the function, over a
    // pending exception or an earlier return.
    {u"function f() { try { throw 1 } finally { return 5 } } f()", u"5"},
    {u"function f() { try { return 1 } finally { return 2 } } f()", u"2"},
    {u"function f() { var r = 0; try { r = 4; throw r } catch (e) { r++ } finally { return r } } f()", u"5"},
    {u"function f(v) { try { switch (v) { case 1: throw 4 } } catch (e) {} finally { if (v) return 'f' } "
     u"return 'e' }"
     u" f(1) + f(0)",
     u"fe"},
    {u"function f() { try { try { throw 1 } finally { return 3 } } finally { g = 1 } } var g = 0; f() + g",
     u"4"},
    // A goto inside a with, try or catch block keeps to its block.
    {u"var n = 0; with ({}) { L: n++; if (n < 3) goto L; } try { M: n++; if (n < 5) goto M; throw n } "
     u"catch (e) { C: e++; if (e < 7) goto C; n = e } n",
     u"7"},
    // An empty finally block without catch lets the exception, the value
    // and the return of its block through.
    {u"try { try { throw 'in' } finally {} } catch (e) { e }", u"in"},
    {u"function f() { try { return 6 } finally {} } f() + eval('try { 1 } finally {}')", u"7"},
    {u"var n = 0; for (;;) { try { if (++n == 3) break } finally {} } n", u"3"},
    {u"try { Function('a,', 'return 1') } catch (e) { e.message }",
     u"Statement on line 1: Parse error in function parameter list: a,"},
    {u"try { Function('1a', 'return 1') } catch (e) { e.message }",
     u"Statement on line 1: Parse error in function parameter list: 1a"},
    {u"try { Function('return (') } catch (e) { e.name + ': ' + e.message }",
     u"SyntaxError: Statement on line 1: Parse error in function body: return ("},
    {u"function f() { return 1 } try { f.apply(null, 5) } catch (e) { e.message }",
     u"Statement on line 1: Function.prototype.apply was called with a second argument of the wrong type"},
};

// In the goto row n reaches 3 in the with block and 5 in the try block, is thrown as 5, and e
// counts up to 7 in the catch block. In the row with eval the empty finally keeps the completion
// value 1 of its try block, so 6 + 1 gives 7.
TEST_F(ProgramTest, Exceptions) {
    ExpectTable(kExceptions, std::size(kExceptions));
}

// Programs run one after another in the same realm: calls made by native
// routines (call, apply) whose function throws, caught and uncaught. Each
// must leave the context's this stack and scope chains as it found them,
// and what the realm keeps must survive the collections between them.
constexpr ProgramCase kThrowsThroughNativeCalls[] = {
    {u"var keep = function () { throw 'no' }; try { keep.call() } catch (e) { e }", u"no"},
    {u"try { (function () { throw 'no' }).apply(null, [1, 2]) } catch (e) { e }", u"no"},
    {u"try { (function () { return (function () { throw 'in' }).call({}) }).call() } catch (e) { e }", u"in"},
    {u"(function () { throw 'out' }).call()", u"<status 3> Unhandled exception: \"out\""},
    {u"var o = {}; for (var i = 0; i < 500; i++) o['x' + i] = {a: [i]}; o.x7.a[0]", u"7"},
    {u"typeof keep.prototype + (keep.prototype.constructor === keep)", u"objecttrue"},
    {u"(function () { return this.n }).call({n: 1})", u"1"},
    {u"(function () { var s = 0; for (var i = 0; i < 3; i++) s += this.n; return s }).call({n: 1})", u"3"},
};

// The first row declares keep and the sixth reads it again, after several collections and after a
// row that creates 500 objects. Had keep or its prototype been freed, that row would be likely to
// overwrite it, so the order of the rows is part of the test.
TEST_F(ProgramTest, ThrowsThroughNativeCallsLeaveTheContextAsItWas) {
    for (const ProgramCase& program : kThrowsThroughNativeCalls) {
        // One row at a time, so that the checks below follow every program and a failure points at
        // the one that left something behind.
        ExpectTable(&program, 1);
        // At rest one this value remains on the stack. A throw that left a native call without
        // popping its entry would make this 2 or more, and later programs would start on the wrong
        // this.
        EXPECT_EQ(context_->this_values.count, 1);
        // The same holds for the scope chains: one entry at rest, whether the program ended
        // normally, by a caught throw or by an uncaught one.
        EXPECT_EQ(context_->scope_chains.count, 1);
        GcCollect(GcReason::kThresholdPassed);
    }
}

// Values that only the context's frames, scope chains and this stack hold
// survive collections between the slices of a suspended run.
TEST_F(ProgramTest, WhatOnlyASuspendedContextHoldsSurvivesCollections) {
    int runs = 0;
    // The object {n: 1} is reachable only as the this of the call, and o only through the scope of
    // the running function, so neither has a global that would keep it alive.
    EXPECT_EQ(RunWithCollections(u"(function () { var o = {a: {v: 2}, k: 3}; var s = 0;"
                                 u"  for (var i = 0; i < 300; i++) s += o.a.v + this.n; return s + o.k }).call({n: 1})",
                                 50, &runs),
              RunStatus::kValue);
    // Guards the test itself: were the program to end in a few slices, hardly any collection would
    // fall inside the loop and the result would prove little.
    EXPECT_GT(runs, 10);
    // 300 rounds each add 2 from o.a.v and 1 from this.n, making 900, and o.k adds 3.
    EXPECT_EQ(CompletionText(), u"903");
}

// Arguments objects keep their function's template and the values they
// alias, of a running call and of calls that ended, through collections.
TEST_F(ProgramTest, ArgumentsObjectsSurviveCollections) {
    int runs = 0;
    // Covers both states of an arguments object: g reads x[0] while its call still runs and a
    // keeps changing, whereas the thirty objects in k belong to calls of f that have ended and
    // must carry their values themselves.
    EXPECT_EQ(RunWithCollections(u"function f(a, b) { return arguments }"
                                 u"function g(a) { var x = arguments; for (var i = 0; i < 40; i++) a += i; return x[0] }"
                                 u"var k = []; for (var i = 0; i < 30; i++) k[i] = f(i, 'x' + i);"
                                 u"var s = g(1) + ';';"
                                 u"for (var j = 0; j < 30; j += 7) { k[j][0] = k[j][0] + 1; s += k[j][0] + k[j][1] + k[j].length + ',' }"
                                 u"s",
                                 7, &runs),
              RunStatus::kValue);
    EXPECT_GT(runs, 50);
    // g(1) adds 0 to 39, which is 780, to a, and x[0] shows the sum 781 through the alias. Then j
    // takes 0, 7, 14, 21 and 28; for 7 the first argument becomes 8, followed by x7 and the length
    // 2, which reads 8x72.
    EXPECT_EQ(CompletionText(), u"781;1x02,8x72,15x142,22x212,29x282,");
}

// A native function runs with its own realm's global object as the current
// scope chain, also when another realm's script calls it, and keeps it
// through the collections between the slices of a run.
TEST_F(ProgramTest, NativeFunctionsRunInTheirOwnRealm) {
    ScriptGlobalObject* other = NewTestRealm();
    // Keeps the second realm alive through the collections of the run; the GcUnprotect at the end
    // is its counterpart.
    GcProtect(other);
    // Takes the Object constructor from the table of the given realm, so the two functions differ
    // in nothing but their realm.
    auto object_constructor = [](ScriptGlobalObject* realm) {
        return ScriptValue::Object(realm->constructors[static_cast<int>(StandardClass::kObject)]);
    };
    // Both constructors become globals of the first realm, where the script finds them by name. A
    // failed put ends the test here, since the script would otherwise stop on an undeclared name.
    ASSERT_EQ(PutNamed(global_, "OwnObject", object_constructor(global_), global_, 0), PutAnswer::kDone);
    ASSERT_EQ(PutNamed(global_, "OtherObject", object_constructor(other), global_, 0), PutAnswer::kDone);
    int runs = 0;
    // Objects show their realm by their prototype: instanceof holds only for the constructor whose
    // prototype object they inherit from. Had OtherObject run with the caller's global object, o
    // would be an instance of OwnObject instead.
    EXPECT_EQ(RunWithCollections(u"var r = '';"
                                 u"for (var i = 0; i < 4; i++) {"
                                 u"  var o = OtherObject(), p = OwnObject();"
                                 u"  r += (o instanceof OtherObject) + ',' + (o instanceof OwnObject) + ',' + (p instanceof OwnObject) + ';'"
                                 u"} r",
                                 7, &runs),
              RunStatus::kValue);
    // Four rounds with the same three answers: o belongs to the other realm, not to the own one,
    // and p belongs to the own one.
    EXPECT_EQ(CompletionText(), u"true,false,true;true,false,true;true,false,true;true,false,true;");
    // The scope chain entered for each native call has to be popped again, leaving the one entry
    // the context has at rest.
    EXPECT_EQ(context_->scope_chains.count, 1);
    GcUnprotect(other);
}

// A key deleted before its turn is not handed out, so removing b during the round for a leaves
// just a. The arguments passed to a call do not enumerate, but an index the script adds to the
// arguments object does, hence the 5.
constexpr ProgramCase kForIn[] = {
    {u"var o = {a: 1, b: 2}; var s = ''; for (var k in o) s += k; s", u"ab"},
    // The enumeration hands out index keys as numbers; the loop makes them strings.
    {u"var a = {}; a[0] = 'x'; a[1] = 'y'; var s = ''; for (var k in a) s += typeof k + k; s",
     u"string0string1"},
    {u"var a = {b: 1}; a[1] = 'x'; a[0] = 'y'; var s = ''; for (var k in a) s += k; s", u"01b"},
    {u"var o = {a: 1, b: 2}; var s = ''; for (var k in o) { delete o.b; s += k } s", u"a"},
    {u"function P() { this.a = 1 } P.prototype.b = 2; var s = ''; for (var k in new P()) s += k; s", u"ab"},
    {u"function P() { this.a = 1 } P.prototype.a = 2; var s = ''; for (var k in new P()) s += k; s", u"a"},
    {u"function f() { var s = ''; for (var k in arguments) s += k; return s } f(1, 2)", u""},
    {u"function f() { arguments[5] = 1; var s = ''; for (var k in arguments) s += k; return s } f(1, 2)",
     u"5"},
    {u"var o = {a: 1, b: 2, c: 3}; var s = ''; for (var k in o) { if (k == 'b') continue; s += k } s", u"ac"},
    {u"var s = ''; for (var k in {}) s += k; s", u""},
    // More keys than the collected set first holds: it grows, and a key a
    // prototype shares with the object still comes once.
    {u"function P() { for (var i = 0; i < 40; i++) this['k' + i] = i; this[3] = 0 } P.prototype.k5 = 0; "
     u"P.prototype.z = 0; P.prototype[3] = 0; P.prototype[7] = 0; var s = ''; var n = 0; "
     u"for (var k in new P()) { n++; if (n < 4 || n > 40) s += k + ',' } n + ':' + s",
     u"43:3,k0,k1,k39,7,z,"},
};

// The last row counts 43 keys: index 3 and k0 to k39 make 41 own ones, and the prototype adds 7
// and z, its 3 and k5 being shared. The text shows the first three and those after the fortieth,
// so it covers the start, the step from object to prototype and the end.
TEST_F(ProgramTest, ForIn) {
    ExpectTable(kForIn, std::size(kForIn));
}

// Evaluated code reads, assigns and declares variables in the function that calls eval, and gets
// that function's this. An argument that is not a string comes back unchanged, as with 42.
constexpr ProgramCase kEval[] = {
    {u"var x = 5; eval('x')", u"5"},
    {u"var o = {p: 3}; eval('o.p')", u"3"},
    {u"function f() { var y = 2; return eval('y * 3') } f()", u"6"},
    {u"function f() { eval('var z = 4'); return z } f()", u"4"},
    {u"function f() { var y = 1; eval('y = 7'); return y } f()", u"7"},
    {u"eval('var w = 9'); w", u"9"},
    {u"eval(42)", u"42"},
    {u"typeof eval('(function () {})')", u"function"},
    {u"try { eval('1 +') } catch (e) { e.name }", u"SyntaxError"},
    {u"try { eval('a.5') } catch (e) { e.name }", u"SyntaxError"},
    {u"try { eval('if') } catch (e) { e.name }", u"SyntaxError"},
    {u"try { eval('nothing') } catch (e) { e.name }", u"ReferenceError"},
    {u"var \u00e9t\u00e9 = 3; eval('\u00e9t\u00e9')", u"3"},
    {u"function f() { return eval('this') } var o = {f: f, v: 1}; o.f().v", u"1"},
};

// Errors found while compiling the text and errors raised while running it both reach the caller's
// catch: '1 +' gives a SyntaxError, while 'nothing' compiles and fails as a ReferenceError when
// run.
TEST_F(ProgramTest, EvalRunsInTheCallersScope) {
    ExpectTable(kEval, std::size(kEval));
}

// The completion value is that of the last statement that produced one, which is how the switch on
// 3 answers c although a break follows. An empty program gives undefined.
constexpr ProgramCase kStatements[] = {
    {u"var s = 0; for (var i = 0; i < 10; i++) { if (i == 5) continue; if (i == 8) break; s += i } s", u"23"},
    {u"var i = 0; do { i++ } while (i < 5); i", u"5"},
    {u"var i = 0; while (true) { if (++i > 3) break } i", u"4"},
    {u"switch (3) { case 1: 'a'; break; case 3: 'c'; break; default: 'd' }", u"c"},
    {u"var r = ''; switch ('x') { case 'y': r += 1; default: r += 2; case 'z': r += 3 } r", u"23"},
    {u"outer: for (var i = 0; i < 3; i++) { for (var j = 0; j < 3; j++) { if (j == 1) continue outer; if (i "
     u"== 2) break outer } } i + ',' + j",
     u"2,0"},
    {u"", u"undefined"},
};

// In the first row 5 is skipped and the loop ends at 8, so 0 + 1 + 2 + 3 + 4 + 6 + 7 gives 23. In
// the switch on 'x' no case matches, so default is entered and falls through into case 'z', which
// appends 2 and then 3.
TEST_F(ProgramTest, Statements) {
    ExpectTable(kStatements, std::size(kStatements));
}

TEST_F(ProgramTest, LongLoopRunsInManySlicesToTheRightResult) {
    int runs = 0;
    // The second argument is the budget of each slice, and runs receives the number of slices.
    ASSERT_EQ(RunSource(u"var i = 0; var s = 0; while (i < 30000) { s += i; i++ } s", 100, &runs),
              RunStatus::kValue);
    // The sum of 0 to 29999 is 30000 * 29999 / 2 = 449985000; a round lost or repeated where a
    // slice ends would change it.
    EXPECT_EQ(CompletionText(), u"449985000");
    // More than 300 slices for 30000 rounds means fewer than 100 rounds in a slice on average, so
    // the loop really was suspended many times.
    EXPECT_GT(runs, 300);
}

// Script calls run their callee's code in the calling interpreter and
// return to the caller there; a run that stops anywhere inside (budget,
// conversion, exception, the function's arguments property read from
// outside) resumes to the same answer.
TEST_F(ProgramTest, CallsGiveTheSameResultAtEveryBudget) {
    // Each part stresses another way in or out of a call: branching and 400-deep recursion, a
    // throw through 31 calls, a constructor answering with an object of its own, the arguments
    // property, and a valueOf called by a conversion. new P(5) hands back the object of the
    // innermost P(1), so its x is 1; conv doubles down(3) to 6.
    const std::u16string source =
        u"function fib(n) { return n < 2 ? n : fib(n - 2) + fib(n - 1) }"
        u"function down(n) { return n == 0 ? 0 : 1 + down(n - 1) }"
        u"function thrower(n) { if (n == 0) throw 'deep'; return thrower(n - 1) }"
        u"function P(x) { this.x = x; return x > 1 ? new P(x - 1) : this }"
        u"function peek() { return typeof peek.arguments + peek.arguments.length }"
        u"function conv(o) { return o * 2 }"
        u"var r = fib(12) + ',' + down(400) + ',';"
        u"try { thrower(30) } catch (e) { r += e }"
        u"r += ',' + new P(5).x + ',' + peek(1, 2) + ',' + peek.arguments + ',';"
        u"peek.arguments = 5; peek(); r += peek.arguments + ',';"
        u"r + conv({valueOf: function () { return down(3) }})";
    // Each budget puts the stops at other points of the same program, from the shortest slices at
    // 1 to longer ones at 60, so that calls, returns and conversions are interrupted at many
    // different steps.
    for (int32_t budget = 1; budget <= 60; ++budget) {
        // Ends at the first budget that fails and prints it; the completion text would mean
        // nothing after a failed run.
        ASSERT_EQ(RunSource(source, budget), RunStatus::kValue) << budget;
        EXPECT_EQ(CompletionText(), u"144,400,deep,1,object2,null,null,6") << budget;
    }
}

// A function's "arguments" property is the arguments object of its
// innermost running call (made when first read), that of the call it
// returns to once a call ends, and null when none runs, whatever a script
// stored there meanwhile; the same at every budget.
constexpr ProgramCase kArgumentsProperty[] = {
    {u"function f(n) { if (n) return f(n - 1); return f.arguments[0] } f(2)", u"0"},
    {u"function f(n) { if (n == 0) return 0; var a = f.arguments; f(n - 1); return f.arguments === a } f(2)",
     u"true"},
    {u"function f(n) { if (n == 0) return 'x'; f(n - 1); return f.arguments[0] } f(2)", u"2"},
    {u"function f(n) { if (n) f(n - 1); return f.arguments.length } f(1, 'a', 'b')", u"3"},
    {u"function f() { var a = f.arguments; f.arguments = 5; return f.arguments } f() + ',' + f.arguments", u"5,null"},
    {u"function f() { return 1 } f(); f(); f(); with (f) { arguments = 7 } var r = f.arguments; f();"
     u"r + ',' + f.arguments",
     u"7,null"},
    {u"function f(n) { if (n) f(n - 1); else f.arguments = 6; return f.arguments } f(1); f(1); typeof f(1) + f.arguments",
     u"objectnull"},
    {u"function f(a) { a = 3; return f.arguments[0] } f(1)", u"3"},
    {u"function g(n) { if (n) { g(n - 1); return g.arguments[0] } return arguments.length } g(3)", u"3"},
    {u"function f(n) { return n ? f(n - 1) : typeof f.arguments } f(3) + ',' + f.arguments", u"object,null"},
};

// In the third row f(2) has called f(1) and f(0) by the time it reads the property, which must
// show its own argument 2 again. A value stored while no call runs stays readable, as the 7 does,
// until the next call of f ends and leaves null.
TEST_F(ProgramTest, ArgumentsPropertyFollowsTheRunningCall) {
    for (const ProgramCase& program : kArgumentsProperty) ExpectSameAtEveryBudget(program.source, program.result, 40);
}

TEST_F(ProgramTest, UncaughtRuntimeErrorIsReportedWithItsLine) {
    EXPECT_EQ(RunSource(u"var a = 1;\nvar b = 2;\nnothing;\n"), RunStatus::kFailed);
    // An assertion, not an expectation, because the next line reads the first element.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], u"Error:\r\nname: ReferenceError\r\nmessage: Statement on line 3: nothing\r\n");
}

TEST_F(ProgramTest, BacktraceListsTwentyCallsThenStops) {
    // Has to be set before the run: without the flag the message ends after its first line, as the
    // table of exceptions expects.
    context_->flags |= kContextFlagBacktrace;
    std::u16string source = u"function f0() { return nothing }\n";
    for (int i = 1; i < 25; ++i) {
        std::u16string n = ValueText(ScriptValue::Number(i));
        std::u16string previous = ValueText(ScriptValue::Number(i - 1));
        source += u"function f" + n + u"() { return f" + previous + u"() }\n";
    }
    source += u"try { f24() } catch (e) { e.message }";
    ASSERT_EQ(RunSource(source), RunStatus::kValue);
    std::u16string message = CompletionText();
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the rest to the checks below.
    EXPECT_EQ(message.rfind(
                  u"Statement on line 1: nothing\nBacktrace:\n  Line 1 of inline#0 script in \r\n    ", 0),
              0u)
        << std::string(message.begin(), message.end());
    size_t entries = 0;
    // Counts the entries by their indented beginning. The capital L and the two spaces keep the
    // first line of the message, which has a lower case "line", out of the count.
    for (size_t at = message.find(u"  Line "); at != std::u16string::npos;
         at = message.find(u"  Line ", at + 1)) {
        ++entries;
    }
    EXPECT_EQ(entries, 20u);
    // The last seven units are two line ends of two units each around the three dots, which mark
    // that the list was cut off.
    EXPECT_EQ(message.substr(message.size() - 7), u"\r\n...\r\n");
}

TEST_F(ProgramTest, StringResultIsConvertedInAFurtherSlice) {
    CompiledProgram* program = PrepareSource(u"1 + 2");
    ASSERT_NE(program, nullptr);
    // The conversion program runs in a further slice of the same run.
    int32_t budget = 100000;
    EXPECT_EQ(EsRunExecutionContext(context_, &budget, true, false), RunStatus::kValue);
    // The sum is a number, so a string here comes from the conversion that the flag asked for.
    EXPECT_TRUE(Completion().IsString());
    EXPECT_EQ(CompletionText(), u"3");
    delete program;
    program = PrepareSource(u"var u; u");
    // Undefined keeps its own status even when a string is asked for and is not turned into the
    // text "undefined". The budget is not set again, so this run works with what the first one
    // left of it.
    EXPECT_EQ(EsRunExecutionContext(context_, &budget, true, false), RunStatus::kUndefined);
    delete program;
}

}  // namespace

}  // namespace velka
