#include <gtest/gtest.h>

#include <iterator>

#include "library_test_realm.h"

namespace velka {

namespace {

// Operations on two numbers run on a short path; with a string operand the
// operand is converted first, and a test runs on another path. Both must
// answer alike for every pair of awkward values (-0, NaN, the infinities,
// the 32-bit edges, shift counts of 32 and more); a few answers are
// checked outright below.
TEST_F(LibraryTest, NumberOperationsAnswerAsWithConvertedOperands) {
    const std::u16string source =
        u"var v = [0, -0, 1, -1, 2.5, -2.5, 7, -7, 2147483647, -2147483648, 4294967295, 4294967296,"
        u"  1e21, -1e-7, NaN, Infinity, -Infinity, 31, 32, 33];"
        u"function text(x) { return x === 0 && 1 / x < 0 ? '-0' : String(x) }"
        u"function same(x, y) { return x === y ? (x !== 0 || 1 / x === 1 / y) : (x !== x && y !== y) }"
        u"var bad = ''; var count = 0;"
        u"for (var i = 0; i < v.length; i++) for (var j = 0; j < v.length; j++) {"
        u"  var a = v[i], b = v[j], s = text(b);"
        u"  var fast = [a - b, a * b, a / b, a % b, a << b, a >> b, a >>> b, a & b, a | b, a ^ b,"
        u"              a < b, a <= b, a > b, a >= b, a == b, a != b];"
        u"  var slow = [a - s, a * s, a / s, a % s, a << s, a >> s, a >>> s, a & s, a | s, a ^ s,"
        u"              a < s, a <= s, a > s, a >= s, a == s, a != s];"
        u"  for (var k = 0; k < fast.length; k++) {"
        u"    count++;"
        u"    if (!same(fast[k], slow[k])) bad += text(a) + ' op' + k + ' ' + s + ': ' + text(fast[k]) + ' ' + text(slow[k]) + ';';"
        u"  }"
        u"}"
        u"bad + count";
    ASSERT_EQ(RunSource(source), RunStatus::kValue);
    EXPECT_EQ(CompletionText(), u"6400");
}

constexpr ProgramCase kNumberAnswers[] = {
    // Each operation on the same two variables.
    {u"var a = 7, b = 2, c = -7, d = 6, e = 3;"
     u"[a - b, a * b, a / b, a % b, a << b, c >> 1, c >>> 28, d & e, d | e, d ^ e, a < b, a <= b, a > b, a >= b].join(',')",
     u"5,14,3.5,1,28,-4,15,2,7,5,false,false,true,true"},
    // Signs of zero and the remainder's sign.
    {u"function t(x) { return x === 0 && 1 / x < 0 ? '-0' : String(x) } var z = 0, m = -1, n = -0;"
     u"[t(z * m), t(n - z), t(n + n), t(n + z), t(z / m), t(-5 % 3), t(5 % -3), t(-4 % 2), t(n % 5), t(5.5 % 2)].join(',')",
     u"-0,-0,-0,0,-0,-2,2,-0,-0,1.5"},
    // Shifts count modulo 32 and work on 32-bit integers.
    {u"var one = 1, big = 4294967297, m = -1, c = 33;"
     u"[one << 32, one << c, big | 0, m >>> 0, m >> 31, m >>> 31, 2147483648 | 0, big << 31, 2.9 | 0, -2.9 | 0].join(',')",
     u"1,2,1,4294967295,-1,1,-2147483648,-2147483648,2,-2"},
    // NaN compares false both ways, equality included; strict and loose
    // tests agree on numbers.
    {u"var x = NaN, y = 1, z = -0, w = 0;"
     u"[x < y, x >= y, x == x, x != x, x === x, x !== x, z == w, z === w, z < w, y / z < 0].join(',')",
     u"false,false,false,true,false,true,true,true,false,true"},
    // Compound assignments to elements and properties, and negation of
    // numbers and of other values.
    {u"var a = [1, 2, 3]; var o = {p: 1}; for (var i = 0; i < 3; i++) { a[i] += i; a[i] ^= 5; a[i] = -a[i]; o.p *= -2 }"
     u"var z = 0, s = '7', u;"
     u"a.join(',') + ':' + (1 / a[2]) + ':' + o.p + ':' + (1 / -z) + ':' + (-s) + ':' + (-u) + ':' + (-true)",
     u"-4,-6,0:-Infinity:-8:-Infinity:-7:NaN:-1"},
    // Sums stored into locals of the function and of the enclosing one.
    {u"function outer() { var n = 0, m = 1.5; function inc() { n += 2; n++; m = m + n; return n }"
     u"inc(); var k = inc(); k += 0.25; k++; return k + ':' + n + ':' + m } outer()",
     u"7.25:6:10.5"},
    // Increments past the exact integers stay doubles.
    {u"var a = 9007199254740991; a++; var b = a; b++; var c = 2147483647; c += 1; var d = -2147483648; d--;"
     u"[a, b, c, d, a === b].join(',')",
     u"9007199254740992,9007199254740992,2147483648,-2147483649,true"},
};

TEST_F(LibraryTest, NumberOperationAnswers) {
    ExpectTable(kNumberAnswers, std::size(kNumberAnswers));
}

// Tests and their jumps give the same answer whatever the budget at which
// the run stops and resumes.
TEST_F(LibraryTest, NumericLoopsGiveTheSameResultAtEveryBudget) {
    const std::u16string source =
        u"var s = 0, t = 1; for (var i = 0; i < 12; i++) { if (i % 3 == 0) continue; if (!(i & 1)) s += i << 2;"
        u"else s -= i >>> 1; while (t <= i * 4) t *= 1.5; } s + ':' + t";
    ExpectSameAtEveryBudget(source, u"86:57.6650390625", 50);
}

}  // namespace

}  // namespace velka
