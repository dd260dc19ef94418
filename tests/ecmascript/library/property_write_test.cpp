#include <gtest/gtest.h>

#include <iterator>

#include "library_test_realm.h"

namespace velka {

namespace {

// Named properties written by one instruction over and over: a present,
// writable own property is overwritten; everything else keeps its rules.
constexpr ProgramCase kPropertyWrites[] = {
    // Own properties overwritten; an inherited one shadowed by an own one,
    // the prototype's left as it was.
    {u"function P() { this.own = 1 } P.prototype.inh = 'p'; var o = new P();"
     u"for (var i = 0; i < 5; i++) { o.own = o.own + i; o.inh = 'o' + i; }"
     u"o.own + ':' + o.inh + ':' + P.prototype.inh + ':' + new P().inh",
     u"11:o4:p:p"},
    // ReadOnly properties keep their values; an array's length cuts it.
    {u"var r = /a/g; var f = function (a, b) {}; for (var i = 0; i < 3; i++) { f.length = 9; r.source = 'b'; r.global = i }"
     u"var a = [1, 2, 3, 4, 5]; for (var j = 4; j >= 2; j--) { a.length = j; a.x = 'x' + j }"
     u"r.source + r.global + ':' + f.length + ':' + a.length + ':' + a.x + ':' + a.join('')",
     u"atrue:2:2:x2:12"},
    // Writes through this: an object's, the global object's, and a
    // primitive's wrapper (made once for the call).
    {u"var g0 = this; function C() { this.n = 0 } C.prototype.inc = function () { this.n++; return this };"
     u"var c = new C(); c.inc().inc();"
     u"var t = (function () { return typeof this + ':' + (this == 's') + ':' + (this.x = 1) + ':' + this.x }).call('s');"
     u"c.n + ':' + t + ':' + (function () { return this === g0 })() + ':' + (function () { return this }).call(null).n0",
     u"2:object:true:1:1:true:undefined"},
    // One write to the same place of different objects: a ReadOnly one
    // there keeps its value; a moved name is found where it went.
    {u"function w(o) { o.length = 9; return o.length } var s = w({length: 1}) + ':' + w(function (a) {}) + ':';"
     u"function v(o, x) { o.b = x; return o.b } var p = {a: 1, b: 2}; s += v(p, 3); delete p.a; s += v(p, 4);"
     u"s + ':' + p.b + ':' + v({b: 0, a: 1}, 5) + (p.a === undefined)",
     u"9:1:34:4:5true"},
    // New properties added by the object's own put: in a constructor, on
    // an array, on a function; an array length that converts its value or
    // is no length.
    {u"function P(x, y) { this.x = x; this.y = y; this.z = x * y } var n = 0, p = new P(2, 3);"
     u"for (var k in p) n++; var a = [1, 2, 3]; a.extra = 'e'; P.tag = 't';"
     u"p.x + p.y + p.z + ':' + n + ':' + a.extra + a.length + ':' + P.tag",
     u"11:3:e3:t"},
    {u"var a = [1, 2, 3, 4]; a.length = {valueOf: function () { return 2 }}; var e;"
     u"try { a.length = -1 } catch (x) { e = x.name } a.join('') + ':' + a.length + ':' + e",
     u"12:2:RangeError"},
    // Primitive bases and the global object.
    {u"var str = 'abc'; for (var i = 0; i < 3; i++) { str.x = i; this.g = 'global' + i }"
     u"str.x + ':' + g + ':' + this.g",
     u"undefined:global2:global2"},
};

TEST_F(LibraryTest, NamedPropertyWrites) {
    ExpectTable(kPropertyWrites, std::size(kPropertyWrites));
}

// Writes of named properties give the same answers whatever the budget at
// which the run stops and resumes.
TEST_F(LibraryTest, PropertyWritesGiveTheSameResultAtEveryBudget) {
    ExpectSameAtEveryBudget(u"var o = {x: 0, y: 1}; for (var i = 0; i < 8; i++) { o.x = o.x + o.y; o.y = o.x - o.y }"
                            u"o.x + ':' + o.y",
                            u"21:13", 40);
    ExpectSameAtEveryBudget(u"function P(i) { this.a = i; this.b = i + 1 } var s = 0, l = [1, 2, 3];"
                            u"for (var i = 0; i < 4; i++) { var p = new P(i); p.c = p.a + p.b; s += p.c;"
                            u"l.length = {valueOf: function () { return 2 }} } s + ':' + l.length",
                            u"16:2", 60);
}

}  // namespace

}  // namespace velka
