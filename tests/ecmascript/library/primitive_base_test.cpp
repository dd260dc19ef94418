#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/runtime/context_run.h"
#include "library_test_realm.h"

namespace velka {

namespace {

// Property reads and method calls on strings and booleans answer as their
// wrapper objects do, though the reads make no wrapper. The programs share
// one realm: each adds properties of its own names.
constexpr ProgramCase kPrimitiveBases[] = {
    {u"'abc'.length + 'abc'['length']", u"6"},
    {u"'abc'.charAt(1) + 'abc'.charCodeAt(2)", u"b99"},
    {u"'ab'.missing", u"undefined"},
    {u"'abc'[1]", u"undefined"},
    {u"String.prototype.x = 5; 'a'.x + 'a'['x']", u"10"},
    {u"Object.prototype.q = 4; 's'.q + true.q", u"8"},
    {u"true.toString() + typeof false.valueOf()", u"trueboolean"},
    // A method defined in script gets a wrapper, a new one each call.
    {u"String.prototype.self = function () { return this }; var w = 'ab'.self(); typeof w + w.length",
     u"object2"},
    {u"String.prototype.self = function () { return this }; 'ab'.self() === 'ab'.self()", u"false"},
    // Within one call every read of this gives the same wrapper, eval's
    // and a callee's included.
    {u"String.prototype.same = function () { var a = this; return (a === this) + typeof this + this.length };"
     u"'abc'.same()",
     u"trueobject3"},
    {u"String.prototype.put = function () { this.x = 3; return this.x + eval('this.x') }; 'ab'.put()", u"6"},
    {u"String.prototype.pass = function () { return (function (o) { return o == 'q' && o !== 'q' })(this) };"
     u"'q'.pass()",
     u"true"},
    {u"Boolean.prototype.plain = function (a) { return a + 1 }; true.plain(1)", u"2"},
    // A built-in method reads the primitive itself; one that answers its
    // this still answers a wrapper.
    {u"'ab'.toString() + 'ab'.valueOf() + 'ab'.indexOf('b')", u"abab1"},
    {u"String.prototype.me = Object.prototype.valueOf; var m = 'zz'.me(); typeof m + m.length + (m == 'zz')",
     u"object2true"},
    // Writes go to a wrapper that is dropped at once.
    {u"var s = 'ab'; s.w1 = 1; typeof s.w1", u"undefined"},
    {u"var s = 'ab'; s.w2 += 1; s['w3'] = 2; s.w3++; typeof s.w2 + typeof s.w3", u"undefinedundefined"},
    {u"var s = 'ab'; s.length = 7; s.length++; s.length", u"2"},
    // With, for-in and destructuring still see the wrapper object.
    {u"var r; with ('xyz') r = length; r", u"3"},
    {u"String.prototype.e = 1; var n = ''; for (var k in 'ab') if (k == 'e') n += k; n", u"e"},
    {u"var w; [w] = 'q'; String(w)", u"undefined"},
    {u"try { var u; u.x } catch (e) { e.name }", u"TypeError"},
    {u"try { 'a'.nothing() } catch (e) { e.name }", u"TypeError"},
};

TEST_F(LibraryTest, PrimitiveBasesReadAsTheirWrappers) {
    ExpectTable(kPrimitiveBases, std::size(kPrimitiveBases));
}

// A script method called on a string gets the wrapper of the caller's
// realm, also when it was made in another realm; a method that never reads
// its this makes no wrapper at all.
TEST_F(LibraryTest, ScriptMethodsOfAPrimitiveGetTheCallersWrapper) {
    ScriptGlobalObject* other = NewTestRealm();
    GcProtect(other);
    InstallObjectLibraries(other);
    ASSERT_EQ(PutNamed(global_, "OtherFunction",
                       ScriptValue::Object(other->constructors[static_cast<int>(StandardClass::kFunction)]), global_,
                       0),
              PutAnswer::kDone);
    ASSERT_EQ(RunSource(u"String.prototype.mine = function () { return this.constructor };"
                        u"String.prototype.theirs = OtherFunction('return this.constructor');"
                        u"('a'.mine() === String) + ',' + ('a'.theirs() === String)"),
              RunStatus::kValue);
    EXPECT_EQ(CompletionText(), u"true,true");
    GcUnprotect(other);

    ASSERT_EQ(RunSource(u"String.prototype.plain = function (a) { return a + 1 }; var n = 0"), RunStatus::kValue);
    const GcHeap& heap = EngineState().heap;
    const size_t before = heap.bytes_in_use;
    const uint32_t collections = heap.statistics.collections;
    ASSERT_EQ(RunSource(u"for (var i = 0; i < 1000; i++) n += 'ab'.plain(i); n"), RunStatus::kValue);
    EXPECT_EQ(CompletionText(), u"500500");
    // The loop's own program and its constants stay far below a thousand
    // wrappers.
    ASSERT_EQ(heap.statistics.collections, collections);
    EXPECT_LT(heap.bytes_in_use - before, 1000 * sizeof(ScriptObject) / 4);
}

// A call that answers at once finishes inside the calling step; with too
// little budget left it goes through the run loop. Both give the same
// result at every budget, and an exception thrown by a built-in function
// still reaches the script's handler.
TEST_F(LibraryTest, CallsAnsweredAtOnceGiveTheSameResultAtEveryBudget) {
    const std::u16string source =
        u"var s = 0; for (var i = 0; i < 30; i++) s += 'abc'.charCodeAt(i % 3) + [i].concat(i).length;"
        u"try { String.prototype.toString.call({}) } catch (e) { s += e.name } s";
    for (int32_t budget = 1; budget <= 12; ++budget) {
        int runs = 0;
        ASSERT_EQ(RunSource(source, budget, &runs), RunStatus::kValue) << budget;
        EXPECT_EQ(CompletionText(), u"3000TypeError") << budget;
        EXPECT_EQ(context_->this_values.count, 1);
        EXPECT_EQ(context_->scope_chains.count, 1);
    }
}

// Numeric loops, array elements and tests that feed jumps run the same
// whatever the budget at which the run stops and resumes.
TEST_F(LibraryTest, LoopsGiveTheSameResultAtEveryBudget) {
    const std::u16string source =
        u"var a = [3, 1, 2]; var s = 0; var t = '';"
        u"for (var i = 0; i < 12; i++) {"
        u"  var k = i % 3; a[k] = a[k] * 2 - i; s += a[k] | 1;"
        u"  if (s > 40 == (i & 1) < 1) t += 'x'; else t += i !== 5 ? 'y' : 'z';"
        u"  var j = 3; while (j-- > 0 && a[j] != s) s ^= j << 2;"
        u"}"
        u"s + t + a.length + a[0] + 'ab'.charAt(1)";
    for (int32_t budget = 1; budget <= 40; ++budget) {
        ASSERT_EQ(RunSource(source, budget), RunStatus::kValue) << budget;
        EXPECT_EQ(CompletionText(), u"-60yxyxyxyxyxyx315b") << budget;
    }
}

}  // namespace

}  // namespace velka
