#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "ecmascript/builtins/math/math_object.h"
#include "ecmascript/runtime/context_run.h"
#include "ecmascript/values/name_table.h"
#include "library_test_realm.h"

namespace velka {

namespace {

// The String and Math libraries, whose commonest methods have quick forms.
class QuickCallTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        ScriptObject* math = NewMathObject(global_, StandardPrototype(global_, StandardClass::kObject));
        global_->PutName(InternAsciiName("Math"), ScriptValue::Object(math), global_, kAttributeDontEnum);
    }
};

// A built-in function with a quick form answers the same whether the quick
// form takes the call (a string this, number arguments) or the routine
// does (anything to convert, an object this, a call through call or new).
constexpr ProgramCase kQuickForms[] = {
    {u"'abc'.charCodeAt(1) + ',' + 'abc'.charCodeAt() + ',' + 'abc'.charCodeAt(undefined)", u"98,97,97"},
    {u"'abc'.charCodeAt('2') + ',' + 'abc'.charCodeAt(null) + ',' + 'abc'.charCodeAt(true)", u"99,97,98"},
    {u"var p = [3, -1, 1.9, 0 / 0, 1 / 0, 4294967297], r = []; for (var i = 0; i < 6; i++) r[i] = 'abc'.charCodeAt(p[i]);"
     u"r.join()",
     u"NaN,NaN,98,97,NaN,NaN"},
    {u"'abc'.charAt(5) === '' && 'abc'.charAt(-0.5) === 'a' && 'abc'.charAt(2.5)", u"c"},
    {u"new String('xy').charCodeAt(1) + ',' + String.prototype.charCodeAt.call(12, 1)", u"121,50"},
    {u"var o = {valueOf: function () { return 1 }}; 'abc'.charAt(o) + 'abc'.charCodeAt(o)", u"b98"},
    {u"var c = 'abc'.charAt; c.call('xyz', 2) + c.apply('uvw', [0])", u"zu"},
    {u"String.fromCharCode() === '' && String.fromCharCode(72, 105) + String.fromCharCode(65)", u"HiA"},
    {u"String.fromCharCode('66', 65.7, 65536 + 67) + String.fromCharCode({valueOf: function () { return 68 }})",
     u"BACD"},
    {u"Math.max() + ',' + Math.min() + ',' + Math.max(1, 3, 2) + ',' + Math.max(1, 0 / 0) + ',' + Math.min(4, -2)",
     u"-Infinity,Infinity,3,NaN,-2"},
    {u"Math.max('4', 2) + Math.abs(-2) + ',' + Math.abs() + ',' + Math.pow(2, 10) + ',' + Math.pow(2)",
     u"6,NaN,1024,NaN"},
    {u"Math.floor({valueOf: function () { return 2.5 }}) + Math.sqrt(true) + Math.floor(-0.5)", u"2"},
    {u"var f = Math.floor; f(7.5) + Math.floor.call(null, 1.5)", u"8"},
    {u"try { new Math.abs(1) } catch (e) { e.name }", u"TypeError"},
    {u"try { new String.fromCharCode(65) } catch (e) { e.name }", u"TypeError"},
    {u"var n = 0; var o = {valueOf: function () { n++; return 3 }}; Math.max(o, o) + n", u"5"},
};

TEST_F(QuickCallTest, QuickFormsAnswerAsTheRoutines) {
    ExpectTable(kQuickForms, std::size(kQuickForms));
}

// A call that its quick form answers counts the steps of one the routine
// answers at once: the same program with arguments that the routine must
// convert (natively, without script code) runs in as many slices at every
// budget, to the same answer, and leaves the this stack and scope chains
// as they were.
TEST_F(QuickCallTest, QuickCallsCountTheStepsOfTheRoutines) {
    const std::u16string quick =
        u"var s = ''; for (var i = 0; i < 12; i++)"
        u"  s += String.fromCharCode(65 + Math.floor(i / 2.5)) + 'xyz'.charAt(i % 3) + 'q'.charCodeAt(0) % 7; s";
    const std::u16string converted =
        u"var s = ''; for (var i = 0; i < 12; i++)"
        u"  s += String.fromCharCode('' + (65 + Math.floor('' + i / 2.5))) + 'xyz'.charAt('' + i % 3)"
        u"    + 'q'.charCodeAt('0') % 7; s";
    const std::u16string expected = u"Ax1Ay1Az1Bx1By1Cz1Cx1Cy1Dz1Dx1Ey1Ez1";
    for (int32_t budget = 1; budget <= 30; ++budget) {
        int quick_runs = 0;
        ASSERT_EQ(RunSource(quick, budget, &quick_runs), RunStatus::kValue) << budget;
        EXPECT_EQ(CompletionText(), expected) << budget;
        EXPECT_EQ(context_->this_values.count, 1);
        EXPECT_EQ(context_->scope_chains.count, 1);
        int converted_runs = 0;
        ASSERT_EQ(RunSource(converted, budget, &converted_runs), RunStatus::kValue) << budget;
        EXPECT_EQ(CompletionText(), expected) << budget;
        EXPECT_EQ(quick_runs, converted_runs) << budget;
    }
}

}  // namespace

}  // namespace velka
