/*
 * Runs small script programs in a realm holding the built-in object libraries and compares the
 * text of each completion value with the text expected for it. The programs stand in tables of
 * source and result, and a test hands its table to ExpectTable together with the number of rows.
 * Two tests call RunSource themselves, because they need a chosen budget, the number of slices, or
 * the state of the context after the run. The fixture installs the libraries on the global object
 * before each test, so a program that replaces a global must put it back if a later program of the
 * same test relies on it.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "ecmascript/runtime/context_run.h"
#include "library_test_realm.h"

namespace velka {

namespace {

// Results are compared as text, so a row with several answers joins them into one string. The
// leading '' in the hasOwnProperty row matters: without it the three booleans would add up to the
// number 2 instead of giving "truefalsetrue". isPrototypeOf starts its search at the argument's
// prototype, not at the argument, so an object is not its own prototype, and a primitive such as 5
// gives false. Boolean(new Boolean(false)) is true because every object converts to true, whatever
// value it wraps.
constexpr ProgramCase kObjectAndBoolean[] = {
    {u"({}).toString()", u"[object Object]"},
    {u"Object.prototype.toString.call([])", u"[object Array]"},
    {u"var o = {}; o.isPrototypeOf(o)", u"false"},
    {u"Object.prototype.isPrototypeOf({})", u"true"},
    {u"Object.prototype.isPrototypeOf(5)", u"false"},
    {u"var a = [1]; '' + a.hasOwnProperty(0) + a.hasOwnProperty('0') + a.hasOwnProperty('length')", u"truefalsetrue"},
    {u"[1].propertyIsEnumerable('length')", u"false"},
    {u"({a: 1}).propertyIsEnumerable('a')", u"true"},
    {u"({a: 1}).hasOwnProperty('toString')", u"false"},
    {u"var o = {}; Object(o) === o", u"true"},
    {u"typeof Object('ab') + Object('ab').length", u"object2"},
    {u"typeof Object(null) + typeof new Object()", u"objectobject"},
    {u"Boolean(new Boolean(false))", u"true"},
    {u"new Boolean().valueOf()", u"false"},
    {u"new Boolean(1).toString()", u"true"},
    {u"Boolean('') + '' + Boolean('x')", u"falsetrue"},
    {u"try { Boolean.prototype.toString.call(new Object()) } catch (e) { e.name }", u"TypeError"},
};

TEST_F(LibraryTest, ObjectAndBoolean) {
    // std::size takes the row count from the array type, so a row added to the table is run
    // without another edit. It accepts the array itself, not a pointer to its first row.
    ExpectTable(kObjectAndBoolean, std::size(kObjectAndBoolean));
}

// Several rows check that holes stay holes. Concat of [1, 2] with [3, , 5] and 6 puts the hole at
// index 3, so the length is 6, join leaves an empty place there and 3 in a is false. Sort puts
// undefined after the values and the hole last: 1, 10, 3 in text order, then undefined at index 3
// and nothing at index 4. The comparison function that returns -1 and 1 in turn has no consistent
// order, so that row asks only that sort ends with all 8 places. One returning an object gives
// NaN, which counts as equal and leaves 3,2,1.
constexpr ProgramCase kArrays[] = {
    {u"[1, , 3].join()", u"1,,3"},
    // A length beyond 2^32 - 1 counts modulo 2^32.
    {u"var o = {0: 'x', 1: 'y', length: 4294967298, join: Array.prototype.join}; o.join('') + o.length",
     u"xy4294967298"},
    {u"[null, undefined, 2].join('-')", u"--2"},
    {u"[1, [2, 3]].toString()", u"1,2,3"},
    {u"[{toString: function () { return 'x' }}].join()", u"x"},
    {u"new Array(3).length", u"3"},
    {u"new Array(1, 2).join()", u"1,2"},
    {u"try { new Array(-1) } catch (e) { e.message }", u"Statement on line 1: Length given to Array constructor is out of range: -1"},
    {u"try { new Array(1.5) } catch (e) { e.message }", u"Statement on line 1: Length given to Array constructor is out of range: 1.5"},
    {u"var a = [1, 2, 3]; a.length = 1; a.join() + a.length", u"11"},
    {u"var a = [1, 2, 3]; try { a.length = -1 } catch (e) { e.name }", u"RangeError"},
    {u"var a = []; a[5] = 1; a.length", u"6"},
    {u"var a = [1, 2].concat([3, , 5], 6); a.length + ':' + a.join() + (3 in a)", u"6:1,2,3,,5,6false"},
    {u"var a = []; String(a.pop()) + a.length", u"undefined0"},
    {u"var a = [1, 2, 3]; a.pop() + ':' + a.length", u"3:2"},
    {u"var a = [1]; a.push(2, 3) + ':' + a.join()", u"3:1,2,3"},
    {u"var a = [, 1, 2]; String(a.shift()) + a.join() + a.length", u"undefined1,22"},
    {u"var a = [1, 2, 3, 4]; a.splice(1, 2).join() + ':' + a.join()", u"2,3:1,4"},
    {u"var a = [1, 2]; a.splice(1).length + ':' + a.join()", u"0:1,2"},
    {u"var a = [1, , 3]; var r = a.splice(0, 3); r.length + ':' + (1 in r) + ':' + a.length", u"3:false:0"},
    {u"var a = [1, 2, 3]; a.splice(1, 1, 'a', 'b', 'c').join() + ':' + a.join()", u"2:1,a,b,c,3"},
    {u"[1, 2, , ].slice(0, 4).length", u"2"},
    {u"[1, 2, 3].slice(0, Infinity).length", u"0"},
    {u"[1, 2, 3, 4].slice(-2).join()", u"3,4"},
    {u"var a = [1, 2, 3]; a.splice(0, Infinity).length + ':' + a.length", u"0:3"},
    {u"var a = [1, 2]; a.unshift(8, 9) + ':' + a.join()", u"4:8,9,1,2"},
    {u"[1, 2, 3].reverse().join()", u"3,2,1"},
    {u"[1, , 3, 4].reverse().join()", u"4,3,,1"},
    {u"var o = {length: 2, 5: 'x'}; Array.prototype.reverse.call(o); o[5]", u"x"},
    {u"[3, 1, 10, 2].sort().join()", u"1,10,2,3"},
    {u"[3, 1, 10, 2].sort(function (a, b) { return a - b }).join()", u"1,2,3,10"},
    {u"var a = [3, undefined, , 10, 1]; a.sort(); a.join() + ':' + a.length + ':' + (4 in a)", u"1,10,3,,:5:false"},
    {u"var n = 1; [5, 4, 3, 2, 1, 0, 9, 8].sort(function () { return (n = -n)  }).length", u"8"},
    {u"[3, 2, 1].sort(function () { return {} }).join()", u"3,2,1"},
    {u"[{toString: function () { return 'b' }}, 'a'].sort().join()", u"a,b"},
};

TEST_F(LibraryTest, Arrays) {
    ExpectTable(kArrays, std::size(kArrays));
}

// Object and array literals are made as the realm's own Object and Array
// constructors make them, whatever the global names hold, and they count
// the run loop's steps of that constructor call: the program stops where
// it stopped when every literal was made through the call's frames, and
// runs in as many slices at every budget.
TEST_F(LibraryTest, LiteralsAreMadeAsTheRealmsConstructorsMakeThem) {
    // Each pass adds 1 + 1 + 2 + i to r: both instanceof tests are true, the array has two
    // elements and o.p is i. Five passes give 5 * 4 + (0 + 1 + 2 + 3 + 4) = 30. A and O keep the
    // constructors while the global names hold null. The assignments at the end restore them,
    // since the program is run again for the next budget: with Array still null, A would become
    // null and the instanceof test would throw. The final r makes the sum the completion value.
    const std::u16string source =
        u"var A = Array, O = Object; Array = null; Object = null; var r = 0;"
        u"for (var i = 0; i < 5; i++) {"
        u"  var a = [i, 1], o = {p: i}; r += (a instanceof A) + (o instanceof O) + a.length + o.p"
        u"} Array = A; Object = O; r";
    // The slices each budget from 1 to 12 takes when every literal is a
    // call of the constructor through frames.
    constexpr int kRuns[] = {82, 55, 41, 33, 28, 24, 21, 19, 17, 15, 14, 13};
    // The table has one entry for each budget, found at budget - 1, so the loop bound and the
    // table must grow together. The entries can't be worked out by dividing: budget 1 takes 82
    // slices, but budget 2 takes 55 and not 41.
    for (int32_t budget = 1; budget <= 12; ++budget) {
        int runs = 0;
        // This is an assertion that ends the test, because the completion text and the slice count
        // say nothing about literals if the program did not finish with a value. The budget is
        // printed to tell which pass failed.
        ASSERT_EQ(RunSource(source, budget, &runs), RunStatus::kValue) << budget;
        EXPECT_EQ(CompletionText(), u"30") << budget;
        EXPECT_EQ(runs, kRuns[budget - 1]) << budget;
        // Both counts must be back at 1 after every finished run, however often it was
        // interrupted. A this value or scope chain left behind by a literal would raise the count,
        // and would still be there when the next budget's run begins.
        EXPECT_EQ(context_->this_values.count, 1);
        EXPECT_EQ(context_->scope_chains.count, 1);
    }
}

// join calls each object element's toString (toLocaleString) and wants a
// string or an object back.
constexpr ProgramCase kJoins[] = {
    {u"[{toString: function () { return new String('s') }}].join()", u"s"},
    {u"try { [{toString: function () { return 5 }}].join() } catch (e) { e.name + ': ' + e.message }",
     u"TypeError: Statement on line 1: Array.prototype.join: array element's toString method did not return a "
     u"string or a String"},
    {u"var o = {}; o.toString = 7; try { [o].join() } catch (e) { e.message }",
     u"Statement on line 1: Array.prototype.join: array element does not implement toString"},
    {u"try { [{toString: function () { throw 'inner' }}].join() } catch (e) { e }", u"inner"},
    {u"[{toString: function () { return 'x' }, valueOf: function () { return 'v' }}] + ''", u"x"},
    {u"[1, {toLocaleString: function () { return 'L' }}].toLocaleString()", u"1,L"},
    {u"try { [{toLocaleString: 3}].toLocaleString() } catch (e) { e.message }",
     u"Statement on line 1: array.prototype.toLocaleString: array element does not implement toLocaleString"},
    {u"Array.prototype.join.call({length: 2.5, 0: 'a', 1: 'b', 2: 'c'}, '-')", u"a-b-c"},
    {u"var o = {0: 'x'}; o.length = Infinity; Array.prototype.join.call(o) + '|' + o.length", u"|Infinity"},
    {u"Array.prototype.join.call({length: {valueOf: function () { return 2 }}, 0: 'a', 1: 'b'})", u"a,b"},
    {u"[1, 2, 3].join({toString: function () { return '+' }})", u"1+2+3"},
    {u"var a = []; for (var i = 0; i < 1000; ++i) a[i] = {toString: function () { return 'z' }}; a.join('').length",
     u"1000"},
};

// The rows separate the ways an element can fail: a toString that isn't a function, one that
// returns the primitive 5, and one that throws, whose 'inner' reaches the catch unchanged. A
// String object is accepted as a result. A length of 2.5 is cut to 2, so 'c' at index 2 is left
// out, and an infinite length joins nothing while the property itself stays Infinity. The last row
// calls a script function for each of 1000 elements, so join has to keep its place and its partial
// result across all those calls.
TEST_F(LibraryTest, JoinCallsTheElementsMethods) {
    ExpectTable(kJoins, std::size(kJoins));
}

// A function called from a library routine throws: the routine ends with the
// exception, and the caller's this is its own again after the catch.
constexpr ProgramCase kThrowingCalls[] = {
    {u"try { [3, 1, 2].sort(function () { throw 'cmp' }) } catch (e) { e }", u"cmp"},
    {u"var a = [3, 1, 2]; try { a.sort(function (x, y) { if (x == 2 || y == 2) throw 0; return x - y }) } catch (e) {}"
     u" a.length", u"3"},
    {u"var o = {m: function () { try { [2, 1].sort(function () { throw 1 }) } catch (e) {} return this === o }};"
     u" o.m()", u"true"},
    {u"var o = {m: function () { try { [{toString: function () { throw 1 }}].join() } catch (e) {} return this === o }};"
     u" o.m()", u"true"},
    {u"var o = {m: function () { try { (function () { throw 1 }).call() } catch (e) {} return this === o }}; o.m()",
     u"true"},
    {u"var o = {m: function () { try { [{toString: function () { throw 1 }}].sort() } catch (e) {} return this === o }};"
     u" o.m()", u"true"},
};

// The rows that return this === o read this after the catch, in the same function that made the
// failing call. If the this given to the callback were still in force there, they would give
// false. The sort whose comparison throws on 2 checks only the length, as the order of the
// elements at that moment depends on which pairs were compared first.
TEST_F(LibraryTest, ThrowingCallsEndTheRoutineAndKeepThis) {
    ExpectTable(kThrowingCalls, std::size(kThrowingCalls));
}

// An object-valued length is converted to a number (valueOf) before a
// method uses it; the length is read before the arguments are converted.
constexpr ProgramCase kObjectLengths[] = {
    {u"var o = {length: {valueOf: function () { return 2 }}, 0: 'a', 1: 'b'}; Array.prototype.pop.call(o) + o.length",
     u"b1"},
    {u"var o = {length: {valueOf: function () { return 1 }}}; Array.prototype.push.call(o, 'x', 'y') + ':' + o[1] + o[2]", u"3:xy"},
    {u"var o = {length: {toString: function () { return '2' }}, 0: 1, 1: 2}; Array.prototype.reverse.call(o); o[0] + ':' + o[1]", u"2:1"},
    {u"var o = {length: {valueOf: function () { return 2 }}, 0: 'a', 1: 'b'}; Array.prototype.shift.call(o) + o[0] + o.length", u"ab1"},
    {u"var o = {length: {valueOf: function () { return 1 }}, 0: 'a'}; Array.prototype.unshift.call(o, 'z') + o[0] + o[1]", u"2za"},
    {u"var o = {length: {valueOf: function () { return 3 }}, 0: 'a', 1: 'b', 2: 'c'}; Array.prototype.slice.call(o, 1).join()", u"b,c"},
    {u"var o = {length: {valueOf: function () { return 3 }}, 0: 'a', 1: 'b', 2: 'c'}; Array.prototype.splice.call(o, 1, 1).join() + o.length",
     u"b2"},
    {u"var log = ''; var o = {length: {valueOf: function () { log += 'L'; return 3 }}};"
     u" Array.prototype.slice.call(o, {valueOf: function () { log += 'S'; return 0 }},"
     u" {valueOf: function () { log += 'E'; return 1 }}); log",
     u"LSE"},
    {u"var log = ''; var o = {length: {valueOf: function () { log += 'L'; return 3 }}};"
     u" Array.prototype.splice.call(o, {valueOf: function () { log += 'S'; return 0 }},"
     u" {valueOf: function () { log += 'D'; return 1 }}); log",
     u"LSD"},
    {u"var o = {length: {valueOf: function () { return 2 }}, 1: 'b', 0: 'c'}; Array.prototype.sort.call(o); o[0] + o[1]",
     u"bc"},
    {u"try { Array.prototype.pop.call({length: {valueOf: function () { throw 'len' }}}) } catch (e) { e }", u"len"},
};

// A method that changes the length writes back a plain number. After pop, o.length reads 1 and the
// result is "b1"; if the length object were still in place, its valueOf would give 2 and the text
// would be "b2". The length given by toString '2' works because the inherited valueOf returns the
// object itself, so the conversion goes on to toString. In the log rows "LSE" and "LSD" show the
// length converted first, then the start, then the end or the delete count.
TEST_F(LibraryTest, ObjectLengthsAreConvertedToNumbers) {
    ExpectTable(kObjectLengths, std::size(kObjectLengths));
}

// A call passes at most 65535 arguments: apply refuses more with a
// RangeError before reading any, instead of passing a count cut to 16 bits.
constexpr ProgramCase kApply[] = {
    {u"(function () { return arguments.length }).apply(null, {length: 65535})", u"65535"},
    {u"try { (function () { return arguments.length }).apply(null, {length: 65536}) } catch (e) { e.name }",
     u"RangeError"},
    {u"try { (function () {}).apply(null, {length: 2e8}) } catch (e) { e.name }", u"RangeError"},
    {u"(function (a, b) { return a + b }).apply(null, [1, 2])", u"3"},
    // The length is unsigned: 2^31 and -1 are too many, not none.
    {u"try { (function () {}).apply(null, {length: 2147483648}) } catch (e) { e.name }", u"RangeError"},
    {u"try { (function () {}).apply(null, {length: -1}) } catch (e) { e.name }", u"RangeError"},
    {u"(function () { return arguments.length }).apply(null, {length: 4294967298})", u"2"},
};

// The length is first reduced modulo 2^32 and then held against the limit, so 4294967298 becomes 2
// and passes, while -1 becomes 4294967295 and is refused. Lengths 65535 and 65536 mark the two
// sides of the limit. Cut to 16 bits, 65536 would turn into a call without arguments and 2e8 into
// one with 49664, both wrong without any error.
TEST_F(LibraryTest, ApplyPassesAtMostWhatACallCan) {
    ExpectTable(kApply, std::size(kApply));
}

// The three ways to take a part differ in how they read their positions. substring(3, 1) swaps its
// arguments and gives "el", while slice(3, 1) does not and gives an empty string. substr(-3, 2)
// counts its start from the end and takes a length, so it begins at index 2 and gives "ll". In the
// last lastIndexOf case the searched text is longer than the string, which must give -1.
constexpr ProgramCase kStrings[] = {
    {u"'abc'.charAt(1) + 'abc'.charAt(5) + 'abc'.charAt()", u"ba"},
    {u"'abc'.charCodeAt(0) + ':' + 'abc'.charCodeAt(-1)", u"97:NaN"},
    {u"'abcabc'.indexOf('c') + ':' + 'abcabc'.indexOf('c', 3) + ':' + 'abc'.indexOf('x')", u"2:5:-1"},
    {u"'abc'.indexOf('', 9)", u"9"},
    {u"'abcabc'.lastIndexOf('b') + ':' + 'abcabc'.lastIndexOf('b', 3) + ':' + 'a'.lastIndexOf('abc')", u"4:1:-1"},
    {u"'hello'.substring(3, 1) + ':' + 'hello'.substring(-2, 2) + ':' + 'hello'.substring(2)", u"el:he:llo"},
    {u"'hello'.substr(-3, 2) + ':' + 'hello'.substr(1)", u"ll:ello"},
    {u"'hello'.slice(-3) + ':' + 'hello'.slice(1, -1) + ':' + 'hello'.slice(3, 1)", u"llo:ell:"},
    {u"'a,b,,c'.split(',').length + ':' + 'a,b,,c'.split(',', 2).join('|')", u"4:a|b"},
    {u"'abc'.split('').join('|') + ':' + 'abc'.split().length + ':' + ''.split(',').length", u"a|b|c:1:1"},
    {u"'AbC'.toLowerCase() + 'AbC'.toUpperCase()", u"abcABC"},
    {u"'a'.concat(1, null, 'b')", u"a1nullb"},
    {u"'a'.localeCompare('b') + ':' + 'b'.localeCompare('b')", u"-1:0"},
    {u"String.fromCharCode(72, 105)", u"Hi"},
    {u"var s = new String('abc'); typeof s + s.length + s.toString()", u"object3abc"},
    {u"String(12) + String()", u"12"},
    {u"try { String.prototype.toString.call({}) } catch (e) { e.name }", u"TypeError"},
    {u"String.prototype.charAt.call(1234, 2)", u"3"},
};

TEST_F(LibraryTest, Strings) {
    ExpectTable(kStrings, std::size(kStrings));
}

// The argument goes between the quotes unchanged, and a missing one gives an empty attribute
// instead of the text "undefined". The trailing 10 in the last row is two results side by side:
// link.length is 1 and sup.length is 0.
constexpr ProgramCase kHtmlStrings[] = {
    {u"'x'.bold() + 'x'.big() + 'x'.blink() + 'x'.fixed() + 'x'.italics()",
     u"<B>x</B><BIG>x</BIG><BLINK>x</BLINK><TT>x</TT><I>x</I>"},
    {u"'x'.small() + 'x'.strike() + 'x'.sub() + 'x'.sup()", u"<SMALL>x</SMALL><STRIKE>x</STRIKE><SUB>x</SUB><SUP>x</SUP>"},
    {u"'x'.anchor('a\"b')", u"<A NAME=\"a\"b\">x</A>"},
    {u"'x'.link('u') + 'x'.fontcolor('red') + 'x'.fontsize(7)",
     u"<A HREF=\"u\">x</A><FONT COLOR=\"red\">x</FONT><FONT SIZE=\"7\">x</FONT>"},
    {u"'x'.anchor()", u"<A NAME=\"\">x</A>"},
    {u"String.prototype.bold.call(12) + String.prototype.link.length + String.prototype.sup.length", u"<B>12</B>10"},
};

// Positions are made integral, never cut to 32 bits: 2^32 + 1 lies beyond
// the string instead of meaning 1, -(2^32 - 1) lies before its start. For
// charAt, charCodeAt and slice Infinity lies beyond the end too; the other
// positions count an infinity as 0 on purpose (see the Arrays table).
constexpr ProgramCase kPositions[] = {
    {u"'[' + 'abc'.charAt(4294967297) + ']'", u"[]"},
    {u"'abc'.charCodeAt(4294967297) + ':' + 'abc'.charCodeAt(-4294967295)", u"NaN:NaN"},
    {u"'abc'.charAt(1.9) + 'abc'.charAt(NaN) + 'abc'.charAt(Infinity) + 'abc'.charCodeAt(2.5)", u"ba99"},
    {u"'abc'.charAt(-0.5) + 'abc'.charCodeAt(-0.99) + '[' + 'abc'.charAt(-1) + 'abc'.charAt(3) + ']' + "
     u"'abc'.charAt(2.999) + 'abc'.charCodeAt(-0) + ':' + ''.charCodeAt(-0.5) + '[' + ''.charAt(NaN) + ']' + "
     u"'abc'.charCodeAt(-Infinity)",
     u"a97[]c97:NaN[]NaN"},
    {u"'[' + 'abc'.slice(4294967297) + ']' + 'abc'.slice(0, 4294967297) + ':' + 'abc'.slice(-4294967295)",
     u"[]abc:abc"},
    {u"'abc'.slice(1, 4294967298) + ':' + 'abc'.slice(-4294967296, 1) + ':' + 'abc'.slice(1, -Infinity)", u"bc:a:"},
    {u"'abc'.slice(1, Infinity) + ':' + 'abc'.slice(-Infinity, 2) + ':' + 'abc'.slice(NaN, 1)", u"bc:ab:a"},
    {u"'abc'.substring(4294967297) + ':' + 'abc'.substr(4294967297, 1) + ':' + 'abc'.substr(1, 4294967297)",
     u"::bc"},
    {u"'abcabc'.indexOf('c', 4294967297) + ':' + 'abcabc'.lastIndexOf('c', 4294967297)", u"-1:5"},
    {u"var a = ['a', 'b', 'c']; a.slice(4294967297).length + ':' + a.slice(-4294967295).join('')", u"0:abc"},
    {u"var a = ['a', 'b', 'c']; a.splice(4294967297, 1).length + ':' + a.join('')", u"0:abc"},
    {u"'a,b,c'.split(',', 4294967297).join('|')", u"a"},
};

// Cut to 32 bits, 4294967297 and -4294967295 both become 1, so charAt would give "b" and slice
// would give "bc" where the table wants an empty string and "abc". Fractions are cut toward zero,
// which makes -0.5 mean index 0, while -1 lies before the string. The limit of split in the last
// row is no position: it does count modulo 2^32, so 4294967297 allows one piece.
TEST_F(LibraryTest, PositionsAreIntegersNotInt32) {
    ExpectTable(kPositions, std::size(kPositions));
}

// Primitive arguments and a string this take the direct paths; objects are
// still converted, and the strings shared by every use (one character, the
// literal texts) never change when a result is built from them.
constexpr ProgramCase kDirectStringPaths[] = {
    {u"'abc'.charCodeAt() + ':' + 'abc'.charAt(undefined) + 'abc'.charAt({valueOf: function () { return 2 }})",
     u"97:ac"},
    {u"String.prototype.charAt.call(new String('xy'), 1) + String.prototype.charCodeAt.call(5, 0)", u"y53"},
    {u"String.fromCharCode(65) + String.fromCharCode({valueOf: function () { return 66 }}, 67.9) + "
     u"String.fromCharCode(65601) + String.fromCharCode().length",
     u"ABCA0"},
    {u"var s = 'a'.charAt(0); var t = s + 'b'; var w = s + 'c'; s += 'd'; s + t + w + 'a'.charAt(0)", u"adabaca"},
    {u"var u = String(undefined); var v = u + 'x'; var n = null + ''; n += 'y'; u + v + n + null + true + false",
     u"undefinedundefinedxnullynulltruefalse"},
    {u"var d = String(7); d += 'x'; d + 7 + String.fromCharCode(55)", u"7x77"},
    {u"var o = {a: 1, b: 2, ab: 3}; var s = ''; for (var k in o) { k += '!'; s += k } "
     u"for (var k in o) s += k; s + String.fromCharCode(97).length",
     u"a!b!ab!abab1"},
    {u"var e = String.fromCharCode(233); var f = e + 'x'; e += 'y'; var g = 'caf\\u00e9'.charAt(3); g += 'z'; "
     u"e + f + g + String.fromCharCode(255, 256) + '\\u00e9'.charAt(0) + String.fromCharCode(233).length",
     u"\u00e9y\u00e9x\u00e9z\u00ff\u0100\u00e91"},
    {u"'abcdef'.substring(4, 1) + 'abcdef'.substr(-2) + 'abcdef'.indexOf('d', 1) + 'ab'.concat(1, 'c')",
     u"bcdef3ab1c"},
    {u"var log = ''; 'abc'.substring({valueOf: function () { log += 'a'; return 1 }}, "
     u"{valueOf: function () { log += 'b'; return 2 }}) + log",
     u"bab"},
    {u"12345 + ':' + (-42) + ':' + 9007199254740991 + ':' + (-9007199254740991) + ':' + 9007199254740992",
     u"12345:-42:9007199254740991:-9007199254740991:9007199254740992"},
    {u"1e21 + ':' + 123456789012345680000 + ':' + (-0) + ':' + 4.5 + ':' + (-1e-7)",
     u"1e+21:123456789012345680000:0:4.5:-1e-7"},
};

// A String method converts this before its arguments; split converts its
// limit before its separator.
constexpr ProgramCase kStringConversionOrder[] = {
    {u"try { String.prototype.concat.call({toString: function () { throw 'this' }},"
     u" {toString: function () { throw 'arg' }}) } catch (e) { e }",
     u"this"},
    {u"try { String.prototype.indexOf.call({toString: function () { throw 'this' }},"
     u" {toString: function () { throw 'arg' }}) } catch (e) { e }",
     u"this"},
    {u"var log = ''; var r = String.prototype.slice.call({toString: function () { log += 't'; return 'abcdef' }},"
     u" {valueOf: function () { log += 'a'; return 1 }}, {valueOf: function () { log += 'b'; return 3 }}); log + r",
     u"tabbc"},
    {u"String.prototype.substring.call({toString: function () { return 'hello' }}, {valueOf: function () { return 1 }}, 3)",
     u"el"},
    {u"var log = ''; var r = 'a-b-c'.split({toString: function () { log += 's'; return '-' }},"
     u" {valueOf: function () { log += 'l'; return 2 }}); log + r.join('|')",
     u"lsa|b"},
    {u"var n = Object(5); n.split = String.prototype.split; try { n.split({toString: function () { throw 'sep' }},"
     u" {valueOf: function () { throw 'limit' }}) } catch (e) { e }",
     u"limit"},
    {u"try { 'ab'.split({toString: function () { throw 'sep' }}) } catch (e) { e }", u"sep"},
    {u"'a1b1c'.split(1).join('|') + ':' + 'anullb'.split(null).join('|') + ':' + 'xundefinedy'.split(undefined).length",
     u"a|b|c:a|b:2"},
    {u"String.prototype.split.call({toString: function () { return 'x,y' }}, {toString: function () { return ',' }}, 5)"
     u".join('|')",
     u"x|y"},
    // The string of a number this stays reachable while the pieces are made.
    {u"var n = 0; for (var i = 0; i < 400; i++) n += String.prototype.split.call(1234567 + i, '5').length; n",
     u"513"},
};

// Where both conversions throw, the text caught tells which came first; elsewhere a log does, as
// in "tabbc": this, start, end, then the slice "bc". An undefined separator that is passed is
// converted to text and splits 'xundefinedy' in two, unlike a call without arguments. The last row
// splits the numbers 1234567 to 1234966 at each 5: 400 strings give one piece each plus one for
// every 5 in them, of which there are 113, so 513.
TEST_F(LibraryTest, StringConversionOrder) {
    ExpectTable(kStringConversionOrder, std::size(kStringConversionOrder));
}

// The row built on 'a'.charAt(0) shows what sharing could break: s, t and w all start from the
// same one-character string, and appending to it must yield "ad", "ab" and "ac" while a fresh
// charAt still gives "a". The for-in row does the same with property names: k += '!' in the first
// loop must not alter the names that the second loop reads.
TEST_F(LibraryTest, DirectStringPaths) {
    ExpectTable(kDirectStringPaths, std::size(kDirectStringPaths));
}

// A concatenation extends its left operand's buffer in place when it can;
// no string that was read before ever changes, whichever way its value
// was built (a loop, a substring that ends its buffer, an empty operand,
// the string appended to itself).
constexpr ProgramCase kConcatenation[] = {
    {u"var b = 'x'; b += 'y'; var c = b + '1'; var d = b + '2'; b += '3'; c + d + b", u"xy1xy2xy3"},
    {u"var s = 'abcdef'; var t = s.substring(3); var u = t + 'x'; var v = t + 'y'; s + '|' + t + '|' + u + '|' + v",
     u"abcdef|def|defx|defy"},
    {u"var a = 'ab'; a += a; var k = a; a += a; k + ':' + a", u"abab:abababab"},
    {u"var p = 'q'; var r = p + ''; r += 'z'; var e = '' + p; e += 'w'; p + r + e", u"qqzqw"},
    {u"var m = ''; m += ''; m + '|' + m.length", u"|0"},
    {u"1 + 'a' + 2 + null + true + undefined + 0.5", u"1a2nulltrueundefined0.5"},
    {u"var n = 1; n += 2; n += 'x'; n += 3; n", u"3x3"},
    {u"var o = {toString: function () { return 'o' }}; var w = 'w'; w += o; w + o", u"woo"},
    {u"var out = ''; var keep = []; for (var i = 0; i < 3000; i++) { out += i % 10; if (i % 1000 == 0) keep.push(out) }"
     u" out.length + ':' + out.substring(2995) + ':' + keep[0] + ':' + keep[1].length + ':' + keep[2].substring(2000)",
     u"3000:56789:0:1001:0"},
};

// In the first row c, d and the new b all extend the same "xy", so only one of them can use the
// room behind it; the others must get their own copy or the digits would overwrite each other. In
// the loop row, keep holds out as it was after 1, 1001 and 2001 characters, and these must keep
// their lengths while out grows to 3000.
TEST_F(LibraryTest, ConcatenationNeverChangesAStringAlreadyRead) {
    ExpectTable(kConcatenation, std::size(kConcatenation));
}

// The longest string a block can hold (4 M characters) ends a doubling
// loop with a MemoryError the script can catch; the strings made before
// stay whole.
TEST_F(LibraryTest, ConcatenationBeyondTheLongestStringThrowsAMemoryError) {
    // The loop has no exit but the error. From 2 characters, 20 doublings give 2 * 2^20 = 2097152;
    // the next would need 4194304 and throws before s is assigned or n is raised, so both still
    // describe the last string that was made.
    ASSERT_EQ(RunSource(u"var s = 'ab'; var n = 0; try { for (;;) { s += s; n++ } } catch (e) { "
                        u"e.name + ':' + n + ':' + s.length + ':' + s.substring(2097150) }",
                        1000000),
              RunStatus::kValue);
    // The substring from 2097150 reads the last two characters, which shows that the end of the
    // long string is intact as well as its length.
    EXPECT_EQ(CompletionText(), u"MemoryError:20:2097152:ab");
}

TEST_F(LibraryTest, HtmlWrappers) {
    ExpectTable(kHtmlStrings, std::size(kHtmlStrings));
}

}  // namespace

}  // namespace velka
