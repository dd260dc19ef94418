#include <gtest/gtest.h>

#include <iterator>

#include "ecmascript/engine/script_engine_state.h"
#include "library_test_realm.h"

namespace velka {

namespace {

// Element reads and writes on arrays large enough to keep their elements
// apart from their names: runs of elements with no gap are looked up where
// they stand, and everything else must still answer as before.
constexpr ProgramCase kElementAccess[] = {
    // A run that starts above 0: below it, past it and inside it.
    {u"var a = new Array(40); for (var i = 5; i < 40; i++) a[i] = i * 2; var s = '';"
     u"for (var j = 0; j < 42; j++) s += (a[j] === undefined ? '-' : a[j] % 10);"
     u"s + ':' + a.length",
     u"-----02468024680246802468024680246802468--:40"},
    // Holes inside the run: a deleted element and one never written, with
    // the elements after them read and overwritten.
    {u"var a = []; for (var i = 0; i < 30; i++) a[i] = i; delete a[10]; a[40] = 'far';"
     u"for (var k = 0; k < 45; k++) if (a[k] !== undefined) a[k] = a[k] + 1;"
     u"a[9] + ':' + a[10] + ':' + a[11] + ':' + a[29] + ':' + a[39] + ':' + a[40] + ':' + a.length",
     u"10:undefined:12:30:undefined:far1:41"},
    // A hole reads the prototype's element, until the array has its own.
    {u"Array.prototype[3] = 'proto'; var a = []; for (var i = 0; i < 20; i++) if (i != 3) a[i] = i;"
     u"var s = a[3] + ':' + a[4] + ':'; a[3] = 'own'; s += a[3] + ':'; delete a[3];"
     u"s += a[3]; delete Array.prototype[3]; s + ':' + a[3]",
     u"proto:4:own:proto:undefined"},
    // The two highest keys: 2^32 - 2 is an element, 2^32 - 1 a property
    // that leaves the length, and that a shorter length keeps (in a large
    // array and in a small one).
    {u"var a = []; for (var i = 0; i < 16; i++) a[i] = i; a[4294967294] = 'last'; a[4294967295] = 'name';"
     u"var s = a.length + ':' + a[4294967294] + ':' + a[4294967295] + ':' + a[15] + ':' + a[16] + ':';"
     u"a.length = 8; var b = [1, 2]; b[4294967295] = 'kept'; b.length = 1;"
     u"s + a.length + ':' + a[4294967294] + ':' + a[4294967295] + ':' + a[7] + ':' + a[8] + ':' + b[4294967295] + b.length",
     u"4294967295:last:name:15:undefined:8:undefined:name:7:undefined:kept1"},
    // The length cut while a loop walks the array.
    {u"var a = []; for (var i = 0; i < 30; i++) a[i] = i; var s = 0; var n = 0;"
     u"for (var j = 0; j < a.length; j++) { if (j == 20) a.length = 12; s += a[j]; n++ }"
     u"s + ':' + n + ':' + a.length + ':' + a[11] + ':' + a[12]",
     u"NaN:21:12:11:undefined"},
    // Keys that are no indices, or only look like one: -0 reads 0, the
    // others are names.
    {u"var a = []; for (var i = 0; i < 20; i++) a[i] = 'e' + i; a[1.5] = 'half'; a[NaN] = 'nan'; a[-1] = 'minus';"
     u"var z = -0; a[z] + ':' + a[1.5] + ':' + a['1.5'] + ':' + a[0 / 0] + ':' + a[-1] + ':' + a['01'] + ':' + a.length",
     u"e0:half:half:nan:minus:undefined:20"},
    // Values of every kind stored and read back through the same loop.
    {u"var a = []; for (var i = 0; i < 24; i++) a[i] = 0; var v = [1.5, 'two', null, undefined, true, {x: 3}, -0];"
     u"for (var r = 0; r < 3; r++) for (var j = 0; j < 24; j++) a[j] = v[(j + r) % 7];"
     u"var s = ''; for (var k = 0; k < 8; k++) s += (typeof a[k]) + ','; s + (1 / a[4])",
     u"object,undefined,boolean,object,number,number,string,object,-Infinity"},
    // Elements written out of order: from the end down, into the holes left,
    // past the end and back below it; then an array emptied and refilled
    // from the top.
    {u"var a = new Array(20); for (var i = 19; i >= 0; i -= 2) a[i] = i; for (var j = 0; j < 20; j += 2) a[j] = -j;"
     u"a[25] = 'x'; a[22] = 'y'; var s = a.join(',') + ':' + a.length + ':';"
     u"var b = []; for (var k = 0; k < 40; k++) b.push(k); b.length = 0; for (var m = 3; m >= 0; m--) b[m * 5] = m;"
     u"s + b.join('.') + ':' + b.length",
     u"0,1,-2,3,-4,5,-6,7,-8,9,-10,11,-12,13,-14,15,-16,17,-18,19,,,y,,,x:26:0.....1.....2.....3:16"},
    // Array literals with holes, nested values and more elements than the
    // small layout holds; an object literal's index keys.
    {u"var a = [1, , 3, , ]; var b = ['a', [2, 3], {x: 4}, , 'e', 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17];"
     u"var o = {0: 'zero', 1: 'one', length: 2};"
     u"a.length + ':' + (1 in a) + ':' + a[2] + ':' + b.length + ':' + b[1][1] + ':' + b[2].x + ':' + (3 in b) + ':'"
     u"+ b[16] + ':' + b.join('|') + ':' + o[0] + o[1] + o.length",
     u"4:false:3:17:3:4:false:17:a|2,3|[object Object]||e|6|7|8|9|10|11|12|13|14|15|16|17:zeroone2"},
    // An arguments object is no array: its element reads keep its own rules.
    {u"function f() { var r = 0; for (var j = 0; j < arguments.length; j++) r += arguments[j]; return r }"
     u"f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15) + ':' + f()",
     u"120:0"},
};

TEST_F(LibraryTest, ElementAccessOnLargeArrays) {
    ExpectTable(kElementAccess, std::size(kElementAccess));
}

// A value loaded from a variable goes straight to the operation when the
// conversion before it would leave it as it is; every other value is still
// converted, in order.
constexpr ProgramCase kLoadedOperands[] = {
    {u"var log = ''; var o = { valueOf: function () { log += 'o'; return 4 } };"
     u"var p = { valueOf: function () { log += 'p'; return 'x' } };"
     u"function f(a, b, c) { return [a - b, a < b, b + c, a * 2, c + a, a[1]] } f(o, p, 3).join(',') + ':' + log",
     u"NaN,false,x3,8,7,:opoppoo"},
    {u"function f(a, b) { return (a < b) + ',' + (a + b) + ',' + (a - b) + ',' + (b <= a) }"
     u"[f('10', '9'), f(true, 2), f(undefined, 1), f(null, -0), f(NaN, NaN)].join(' ')",
     u"true,109,1,false true,3,-1,false false,NaN,NaN,false false,0,0,true false,NaN,NaN,false"},
    {u"function f(a) { var k = a; var r = [1, 2, 3]; return r[k] + ',' + r[k - 1] } f(1) + ':' + f('2') + ':' + f(-0)",
     u"2,1:3,2:1,undefined"},
};

// Keys loaded from variables: an index reads the element at once, every
// other number is a name, and bases that are no arrays keep their rules.
constexpr ProgramCase kLoadedKeys[] = {
    {u"function g(k) { var a = [10, 20, 30]; a[1.5] = 'h'; a[-1] = 'm'; a[4294967295] = 't'; a.NaN = 'n'; return a[k] }"
     u"[g(0), g(2), g(3), g(1.5), g(-1), g(4294967295), g(4294967296), g(NaN), g(-0), g('1'), g(true)].join(',')",
     u"10,30,,h,m,t,,n,10,20,"},
    {u"function h(o, k) { return o[k] } var s = 'str'; [h(s, 0), h({0: 'z'}, 0), h([5, 6], 1), h(s, 'length')].join(',')",
     u",z,6,3"},
};

TEST_F(LibraryTest, ElementReadsWithLoadedKeys) {
    ExpectTable(kLoadedKeys, std::size(kLoadedKeys));
}

TEST_F(LibraryTest, LoadedOperandsAreConvertedWhenTheyMustBe) {
    ExpectTable(kLoadedOperands, std::size(kLoadedOperands));
}

// Elements put while collections run (arrays growing, literals filled):
// every new object and string put lives on with its value.
TEST_F(LibraryTest, ElementsPutDuringCollectionsLiveOn) {
    const std::u16string source =
        u"var keep = [];"
        u"for (var i = 0; i < 400; i++) {"
        u"  var a = [];"
        u"  for (var j = 0; j < 20; j++) a[j] = {v: i + j, s: 'x' + j};"
        u"  keep[i] = [a, {v: i}, [i, {v: -i}], 'y' + i];"
        u"}"
        u"var bad = 0;"
        u"for (var k = 0; k < keep.length; k++) {"
        u"  var e = keep[k];"
        u"  for (var m = 0; m < 20; m++) if (e[0][m].v !== k + m || e[0][m].s !== 'x' + m) bad++;"
        u"  if (e[1].v !== k || e[2][0] !== k || e[2][1].v !== -k || e[3] !== 'y' + k) bad++;"
        u"}"
        u"bad + ':' + keep.length";
    uint32_t collections = EngineState().heap.statistics.collections;
    ASSERT_EQ(RunSource(source), RunStatus::kValue);
    EXPECT_EQ(CompletionText(), u"0:400");
    EXPECT_GE(EngineState().heap.statistics.collections, collections + 3);
}

// Element loops give the same answer whatever the budget at which the run
// stops and resumes.
TEST_F(LibraryTest, ElementLoopsGiveTheSameResultAtEveryBudget) {
    const std::u16string source =
        u"var a = new Array(30); for (var i = 2; i < 30; i++) a[i] = true; var n = 0;"
        u"for (var j = 2; j < 30; j++) if (a[j]) { n++; for (var k = j + j; k < 30; k += j) a[k] = false; }"
        u"delete a[29]; a.length = 25; n + ':' + a[24] + ':' + a[29] + ':' + a.length";
    ExpectSameAtEveryBudget(source, u"10:false:undefined:25", 60);
}

}  // namespace

}  // namespace velka
