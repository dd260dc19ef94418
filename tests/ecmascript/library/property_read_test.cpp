#include <gtest/gtest.h>

#include <iterator>

#include "library_test_realm.h"

namespace velka {

namespace {

// Named properties read by one instruction over and over: what changed on
// the object or its prototypes in between shows in the next read.
constexpr ProgramCase kPropertyReads[] = {
    // Inherited, shadowed by an own property, uncovered, changed on the
    // prototype, deleted from it.
    {u"function P() {} P.prototype.v = 'proto'; var o = new P(); function r(x) { return x.v }"
     u"var s = r(o) + ','; o.v = 'own'; s += r(o) + ','; delete o.v; s += r(o) + ',';"
     u"P.prototype.v = 'changed'; s += r(o) + ','; delete P.prototype.v; s + r(o)",
     u"proto,own,proto,changed,undefined"},
    // Objects of different prototypes and layouts through one read.
    {u"function A() { this.a = 1; this.v = 'A' } function B() { this.v = 'B'; this.b = 2 }"
     u"function C() {} C.prototype = new A(); var list = [new A(), new B(), new C(), {v: 'plain'}, {}];"
     u"var s = ''; for (var i = 0; i < list.length; i++) s += list[i].v + ';'; s",
     u"A;B;A;plain;undefined;"},
    // Names at other places of the table: moved by a delete, in a later
    // segment, in a table of the split layout.
    {u"function r(o) { return o.c } var o1 = {a: 1, b: 2, c: 3}, o2 = {c: 'c0', x: 0}; var s = r(o1) + r(o2) + r(o1);"
     u"delete o1.a; s += r(o1); var big = {}; for (var i = 0; i < 20; i++) big['p' + i] = i; big.c = 'big';"
     u"s + r(big) + r({a: 0, b: 0, d: 0, e: 0, f: 0, c: 'second'})",
     u"3c033bigsecond"},
    // Names of split tables found where a read or write found them before,
    // after names before them were deleted, in another split table, after
    // the name itself was deleted and added again.
    {u"function r(o) { return o.k } var a = {}, b = {}; for (var i = 0; i < 20; i++) { a['p' + i] = i; b['q' + i] = i }"
     u"a.k = 'a'; b.x = 0; b.k = 'b'; var s = r(a) + r(a) + r(b) + r(a); delete a.p3; s += r(a); delete a.k;"
     u"s += r(a); a.k = 'again'; s + r(a) + r(b)",
     u"aabaaundefinedagainb"},
    {u"function w(o, v) { o.k = v; return o.k } var t = {}; for (var i = 0; i < 20; i++) t['p' + i] = i; t.k = 0;"
     u"var s = w(t, 1) + ',' + w(t, 2); delete t.p0; s += ',' + w(t, 3); delete t.k;"
     u"s + ',' + w(t, 4) + ',' + t.k + ',' + t.p19",
     u"1,2,3,4,4,19"},
    // A built-in method of a string read by one instruction, replaced on
    // the prototype and put back.
    {u"var keep = String.prototype.charAt; function c(s) { return s.charAt(0) } var out = c('xy') + c('ab');"
     u"String.prototype.charAt = function () { return 'own' }; out += c('xy'); String.prototype.charAt = keep;"
     u"out + c('zy') + true.toString()",
     u"xaownztrue"},
    // Found two prototypes up, then shadowed on the way and uncovered.
    {u"function A() {} A.prototype.m = 'A'; function B() {} B.prototype = new A(); var b = new B();"
     u"function r(o) { return o.m } var s = r(b) + r(b); B.prototype.m = 'B'; s += r(b); b.m = 'own'; s += r(b);"
     u"delete B.prototype.m; delete b.m; s + r(b)",
     u"AABownA"},
    // A property added far down the chain after reads missed it.
    {u"var o = {}; function r() { return o.late } var s = String(r());"
     u"Object.prototype.late = 'found'; s += r(); delete Object.prototype.late; s + r()",
     u"undefinedfoundundefined"},
    // A script function's arguments object is made when it is read.
    {u"function f() { return f.arguments.length + ':' + f.arguments[1] } f(4, 5, 6) + ':' + f.length",
     u"3:5:0"},
    // Built-in functions and the global object (whose host answers).
    {u"this.g = 'global'; function r(o) { return o.g } String.fromCharCode.length + r(this) + String.fromCharCode(65)",
     u"1globalA"},
    // Strings and booleans read from their wrapper's prototype, which may
    // change; the wrapper's own length and value stay.
    {u"function r(b) { return b.extra } String.prototype.extra = 'e'; var s = r('ab');"
     u"delete String.prototype.extra; String.prototype.length = 9;"
     u"s + ':' + r('ab') + ':' + 'ab'.length + ':' + true.toString() + ':' + typeof 'ab'.valueOf",
     u"e:undefined:2:true:function"},
    // Bases that are no objects.
    {u"var s = 'abc'.length + ':' + typeof 'abc'.charAt + ':';"
     u"try { null.x } catch (e) { s += e.name } s",
     u"3:function:TypeError"},
};

TEST_F(LibraryTest, NamedPropertyReads) {
    ExpectTable(kPropertyReads, std::size(kPropertyReads));
}

// Elements appended past an array's end, in its small layout and beyond.
constexpr ProgramCase kArrayAppends[] = {
    {u"var a = []; for (var i = 0; i < 30; i++) a[i] = i * 2; a.length + ':' + a[12] + ':' + a[29] + ':' + a[30]",
     u"30:24:58:undefined"},
    // A hole, then a truncation and an append past the new end.
    {u"var a = [1]; a[20] = 5; var s = a.length + ':' + (a[19] === undefined) + ':';"
     u"a.length = 3; a[5] = 'x'; s + a.length + ':' + a[20] + ':' + a.join('-')",
     u"21:true:6:undefined:1-----x"},
    // 2^32 - 1 is a property above every element but leaves the length.
    {u"var a = []; a[4294967295] = 'top'; a[0] = 'y'; a[1] = 'z'; var k = '';"
     u"for (var p in a) k += p + ','; a.length + ':' + a[4294967295] + ':' + a[1] + ':' + k",
     u"2:top:z:0,1,4294967295,"},
    // push and pop across the change of layout, and a long literal.
    {u"var a = ['n']; a.name = 'named'; for (var i = 0; i < 14; i++) a.push(i);"
     u"var s = a.length + ':' + a.pop() + ':' + a.length + ':' + a[13] + ':' + a.name + ':';"
     u"var b = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]; s + b.length + b[15]",
     u"15:13:14:12:named:1615"},
};

TEST_F(LibraryTest, ArrayAppends) {
    ExpectTable(kArrayAppends, std::size(kArrayAppends));
}

// Reads of named properties give the same answers whatever the budget at
// which the run stops and resumes.
TEST_F(LibraryTest, PropertyReadsGiveTheSameResultAtEveryBudget) {
    const std::u16string source =
        u"function P() { this.own = 1 } P.prototype.step = 2; var o = new P(); var s = 0;"
        u"for (var i = 0; i < 10; i++) { s += o.own + o.step; if (i == 4) o.step = 5; }"
        u"s + ':' + o.missing";
    for (int32_t budget = 1; budget <= 40; ++budget) {
        ASSERT_EQ(RunSource(source, budget), RunStatus::kValue) << budget;
        EXPECT_EQ(CompletionText(), u"45:undefined") << budget;
    }
}

}  // namespace

}  // namespace velka
