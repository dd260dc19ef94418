/*
 * Runs one table of script programs twice, first with the fast loop and then in step-only mode,
 * and expects the same results from both. The mode is interpreter-wide state set from the test
 * body, so the fixture puts it back afterwards.
 */
#include <gtest/gtest.h>

#include "ecmascript/interpreter/step_only_mode.h"
#include "step_only_environment.h"
#include "test_realm.h"

namespace velka {

namespace {

class StepOnlyModeTest : public RealmTest {
protected:
    // The test body ends with step-only mode switched on; without this reset, later tests in the
    // process would inherit it.
    void TearDown() override {
        SetInterpreterStepOnly(StepOnlyRequested());
        RealmTest::TearDown();
    }
};

// Programs made of the instructions the fast loop runs itself, on the
// operands it takes and on those it leaves to the step.
constexpr ProgramCase kFastInstructions[] = {
    {u"var s = 0; for (var i = 0; i < 10; i++) s += i * 2 - 1; s", u"80"},
    {u"var a = [1, 2, 3]; a[1] = a[0] + a[2]; a[3] = 'x'; a[0] + ',' + a[1] + ',' + a[3]", u"1,4,x"},
    {u"var o = {p: 1}; o.p = o.p + 1; o.q = 2; o.p + o.q", u"4"},
    {u"(function (x, y) { return x % y + (x << 2) + (x >>> 1) + (x & y | y ^ 1); })(7, 3)", u"35"},
    {u"var n = 5; -n + (n > 4) + (n <= 5) + (n == '5') + (n === 5) + (n != 4)", u"0"},
    {u"'a' + 1 + null + true + undefined", u"a1nulltrueundefined"},
    {u"var t = 0; if (!t) t = 1.5; t + 0.25", u"1.75"},
    {u"function f(n) { return n < 2 ? n : f(n - 1) + f(n - 2); } f(12)", u"144"},
    {u"var x = {valueOf: function () { return 3; }}; x * 2 + (x < 4)", u"7"},
    {u"'abc'.length + 'x'", u"3x"},
    {u"var s = 'abcd', a = {length: 2}, n = 0; for (var i = 0; i < s.length; i++) n += a.length; n + s.length", u"12"},
    {u"var o = {p: 1}; var d = delete o.p; d + ',' + ('p' in o)", u"true,false"},
    {u"var x = 5, y = 2.7, z = -1; ~x + ~y + ~z + ~'3' + ~4294967296", u"-14"},
    {u"var g = this; function sq(n) { return this === g ? n * n : -1; } function t(f) { return f(2) + f(3); } t(sq)",
     u"13"},
};

TEST_F(StepOnlyModeTest, FastAndStepOnlyRunsGiveTheSameResults) {
    for (bool step_only : {false, true}) {
        SCOPED_TRACE(step_only ? "step only" : "fast loop");
        SetInterpreterStepOnly(step_only);
        // Both passes compare against the same literal results, so a mistake shared by both modes
        // is caught too. For example, the bitwise row with 7 and 3 gives 1 + 28 + 3 + 3 = 35.
        ExpectTable(kFastInstructions, std::size(kFastInstructions));
    }
}

}  // namespace

}  // namespace velka
